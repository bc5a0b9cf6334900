#include "clsSectionEdit.h"

#include "KitSession.h"
#include "frmSectionEdit.h"

namespace zd::kitlib {

bool clsSectionEdit::Show()
{
    KitSession session(m_strUserName);
    frmSectionEdit form(session, m_pParent);
    form.m_iSectID = m_iSectID;
    form.m_bAddNew = m_bAddNew;
    form.m_bCancel = m_bCancel;
    form.load();
    form.exec();
    m_iSectID = form.m_iSectID;
    m_bAddNew = form.m_bAddNew;
    m_bCancel = form.m_bCancel;
    return false;
}

} // namespace zd::kitlib

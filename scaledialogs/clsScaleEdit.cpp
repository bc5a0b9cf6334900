#include "clsScaleEdit.h"

#include "KitSession.h"
#include "frmScaleEdit.h"

namespace zd::kitlib {

bool clsScaleEdit::Show()
{
    KitSession session(m_strUserName);
    frmScaleEdit form(session, m_pParent);
    form.m_strIP = m_strIP;
    form.m_bAddNew = m_bAddNew;
    form.m_bCancel = m_bCancel;
    form.load();
    form.exec();
    m_strIP = form.m_strIP;
    m_bAddNew = form.m_bAddNew;
    m_bCancel = form.m_bCancel;
    return false;
}

} // namespace zd::kitlib

/*
 * Passes its section number and flags through ShowEditor, which overwrites them on return.
 */
#include "clsSectionEdit.h"

#include "ShowEditor.h"
#include "frmSectionEdit.h"

namespace zd::kitlib {

bool clsSectionEdit::Show()
{
    ShowEditor(m_strUserName, m_pParent, m_iSectID, &frmSectionEdit::m_iSectID, m_bAddNew, m_bCancel);
    return false;
}

} // namespace zd::kitlib

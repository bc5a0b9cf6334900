/*
 * Lends its members to ShowEditor, which writes the address and flags back.
 */
#include "clsScaleEdit.h"

#include "ShowEditor.h"
#include "frmScaleEdit.h"

namespace zd::kitlib {

bool clsScaleEdit::Show()
{
    ShowEditor(m_strUserName, m_pParent, m_strIP, &frmScaleEdit::m_strIP, m_bAddNew, m_bCancel);
    return false;
}

} // namespace zd::kitlib

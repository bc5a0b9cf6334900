#include "clsScaleSelect.h"

#include "KitSession.h"
#include "frmScaleSelect.h"

namespace zd::kitlib {

bool clsScaleSelect::Show()
{
    KitSession session(m_strUserName);
    frmScaleSelect form(session, m_pParent);
    form.m_iDeptID = m_iDeptID;
    form.m_strScales = m_strScales;
    form.m_bMultiSelect = m_bMultiSelect;
    form.m_strProbeProgram = m_strProbeProgram;
    form.m_startUnticked = m_startUnticked;
    // A database that cannot be read has been reported; no window opens
    // and the call ends as cancelled.
    if (form.load())
        form.exec();
    m_iDeptID = form.m_iDeptID;
    m_strScales = form.m_strScales;
    m_bMultiSelect = form.m_bMultiSelect;
    m_bCancel = form.m_bCancel;
    return false;
}

} // namespace zd::kitlib

/*
 * Runs the configuration window on its own session, skipping exec when load fails.
 */
#include "clsScaleConfig.h"

#include "KitSession.h"
#include "frmScaleConfig.h"

namespace zd::kitlib {

bool clsScaleConfig::Show()
{
    KitSession session(m_strUserName);
    frmScaleConfig form(session, m_pParent);
    if (form.load())
        form.exec();
    return false;
}

} // namespace zd::kitlib

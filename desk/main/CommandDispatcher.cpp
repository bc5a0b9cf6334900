/*
 * Routes user-tool ids to their own handler and leaves the rest to the shared router.
 */
#include "desk/main/CommandDispatcher.h"

#include "desk/main/CommandCatalog.h"
#include "desk/main/CommandIds.h"

namespace zd::desk {

CommandDispatcher::CommandDispatcher(ErrorReporter* reporter)
    : zd::CommandRouter(reporter, &CommandCatalog::isPopup)
{
}

bool CommandDispatcher::Execute(int id)
{
    if (CommandCatalog::isUserTool(id)) {
        if (!m_userTool)
            return false;
        // Tool numbers count from the base: id 170 runs tool 3.
        return guarded(id, [&] { m_userTool(id - cmd::UserToolBase); });
    }
    return zd::CommandRouter::Execute(id);
}

} // namespace zd::desk

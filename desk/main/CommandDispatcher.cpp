#include "desk/main/CommandDispatcher.h"

#include "common/ErrorReporter.h"
#include "desk/main/CommandCatalog.h"
#include "desk/main/CommandIds.h"

#include <exception>

namespace zd::desk {

CommandDispatcher::CommandDispatcher(ErrorReporter* reporter) : m_reporter(reporter) {}

void CommandDispatcher::setHandler(int id, Handler handler)
{
    m_handlers[id] = std::move(handler);
}

bool CommandDispatcher::guarded(int id, const Handler& run)
{
    // A failure inside a command must not take the program down: it is
    // reported and the window goes on.
    try {
        run();
        return true;
    } catch (const std::exception& e) {
        if (m_reporter)
            m_reporter->report(QStringLiteral("CommandBars_Execute (%1)").arg(id), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        if (m_reporter)
            m_reporter->report(QStringLiteral("CommandBars_Execute (%1)").arg(id), QStringLiteral("unknown failure"));
    }
    return false;
}

bool CommandDispatcher::Execute(int id)
{
    if (CommandCatalog::isUserTool(id)) {
        if (!m_userTool)
            return false;
        return guarded(id, [&] { m_userTool(id - cmd::UserToolBase); });
    }
    if (m_contextUpdate)
        guarded(id, m_contextUpdate);
    if (CommandCatalog::isPopup(id))
        return false;
    const auto it = m_handlers.find(id);
    if (it == m_handlers.end() || !it->second)
        return false;
    return guarded(id, it->second);
}

} // namespace zd::desk

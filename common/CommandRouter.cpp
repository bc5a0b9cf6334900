/*
 * Carries a command id through the context update, the pop-up test and the handler lookup, running
 * the update and the handler through guarded(), which turns an exception into a report and false.
 */
#include "common/CommandRouter.h"

#include "common/ErrorReporter.h"

#include <exception>

namespace zd {

CommandRouter::CommandRouter(ErrorReporter* reporter, std::function<bool(int)> isPopup)
    : m_reporter(reporter), m_isPopup(std::move(isPopup))
{
}

void CommandRouter::setHandler(int id, Handler handler)
{
    m_handlers[id] = std::move(handler);
}

bool CommandRouter::guarded(int id, const Handler& run)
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

bool CommandRouter::Execute(int id)
{
    // The result is ignored: a failing update is reported under this id and the handler still
    // runs.
    if (m_contextUpdate)
        guarded(id, m_contextUpdate);
    if (m_isPopup && m_isPopup(id))
        return false;
    const auto it = m_handlers.find(id);
    // An empty function can be registered too, and calling it would throw.
    if (it == m_handlers.end() || !it->second)
        return false;
    return guarded(id, it->second);
}

} // namespace zd

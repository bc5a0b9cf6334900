#pragma once
// The one handler of every command of the main window. It reads the
// command's id and runs what belongs to it: a user tool for the ids 167 to
// 360, otherwise the handler registered for the id after the selection
// context has been worked out. An id without a handler does nothing.
//
// A handler that fails is reported and ends only its own command.
#include <QString>

#include <functional>
#include <map>

namespace zd {
class ErrorReporter;
}

namespace zd::desk {

class CommandDispatcher {
public:
    using Handler = std::function<void()>;
    using UserToolHandler = std::function<void(int toolNumber)>;

    explicit CommandDispatcher(ErrorReporter* reporter = nullptr);

    void setHandler(int id, Handler handler);
    bool hasHandler(int id) const { return m_handlers.count(id) != 0; }
    // Runs before every fixed command, to take the store tree's selection.
    void setContextUpdate(Handler update) { m_contextUpdate = std::move(update); }
    void setUserToolHandler(UserToolHandler handler) { m_userTool = std::move(handler); }

    // Returns true when the id ran a handler.
    bool Execute(int id);

private:
    bool guarded(int id, const Handler& run);

    ErrorReporter* m_reporter;
    std::map<int, Handler> m_handlers;
    Handler m_contextUpdate;
    UserToolHandler m_userTool;
};

} // namespace zd::desk

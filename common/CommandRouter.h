#pragma once
// The one handler of every command of a main window. It reads the command's
// id and runs the handler registered for it, after the window has worked out
// its selection context. Pop-ups and ids without a handler do nothing.
//
// A handler that fails is reported and ends only its own command: the
// window goes on.
#include <QString>

#include <functional>
#include <map>

namespace zd {

class ErrorReporter;

class CommandRouter {
public:
    using Handler = std::function<void()>;

    // isPopup names the ids that only open a menu.
    explicit CommandRouter(ErrorReporter* reporter = nullptr, std::function<bool(int id)> isPopup = {});
    virtual ~CommandRouter() = default;

    void setHandler(int id, Handler handler);
    bool hasHandler(int id) const { return m_handlers.count(id) != 0; }
    // Runs before every command, to take the window's selection.
    void setContextUpdate(Handler update) { m_contextUpdate = std::move(update); }

    // Returns true when the id ran a handler to its end.
    virtual bool Execute(int id);

protected:
    // Runs one handler, reporting what it throws under the command's id.
    bool guarded(int id, const Handler& run);

private:
    ErrorReporter* m_reporter;
    std::function<bool(int)> m_isPopup;
    std::map<int, Handler> m_handlers;
    Handler m_contextUpdate;
};

} // namespace zd

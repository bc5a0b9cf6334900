#pragma once
// The one handler of every command of the main window: the shared
// dispatcher, which runs the handler registered for an id after the
// selection context has been worked out, and before it the user tools: the
// ids 167 to 360 run their tool. An id without a handler does nothing.
//
// A handler that fails is reported and ends only its own command.
#include "common/CommandRouter.h"

#include <functional>

namespace zd {
class ErrorReporter;
}

namespace zd::desk {

class CommandDispatcher : public zd::CommandRouter {
public:
    using UserToolHandler = std::function<void(int toolNumber)>;

    explicit CommandDispatcher(ErrorReporter* reporter = nullptr);

    void setUserToolHandler(UserToolHandler handler) { m_userTool = std::move(handler); }

    bool Execute(int id) override;

private:
    UserToolHandler m_userTool;
};

} // namespace zd::desk

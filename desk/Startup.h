#pragma once
// The start-up of the main program: one copy per user session, the login,
// the initialisation of folders, settings, databases, field table, lists,
// settings backup and code-page tables, the administrator test, the day's
// log begun anew with the login line, and the main window.
//
//     Startup startup(Startup::libraryLogin(), Startup::mainWindowFactory());
//     if (!startup.Main())
//         return 0;            // ended quietly: already running, cancelled, failed
//     return app.exec();       // runs while the main window is open
#include "desk/Program.h"
#include "common/SingleInstance.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace zd::desk {

class Startup {
public:
    // Asks for a login and gives the user name; empty when cancelled.
    using LoginFunction = std::function<QString()>;
    // Makes the main window from the program-wide values; Main shows it.
    using MainWindowFactory = std::function<std::unique_ptr<QWidget>(Program&)>;

    // The lock name of the single-instance test in the user's runtime folder.
    static constexpr const char* kInstanceLock = "Zoltdesk.lock";

    Startup(LoginFunction login, MainWindowFactory makeMainWindow);
    ~Startup();

    // The login dialog of the login library.
    static LoginFunction libraryLogin();
    // The program's main window, loaded and ready to show.
    static MainWindowFactory mainWindowFactory();

    // Runs the start-up. True when the main window is shown; false when the
    // program should end (another copy runs, the login was cancelled, or a
    // step failed after reporting its error).
    bool Main();

    // Folders, settings, connections, field table, lists, settings backup and
    // code-page tables, in this order; false as soon as a step fails.
    bool InitApplication();

    Program& program() { return *m_program; }
    QWidget* mainWindow() const { return m_mainWindow.get(); }

    // Commands whose icons tag the main image list.
    static const QList<int>& imageCommandList();

private:
    LoginFunction m_login;
    MainWindowFactory m_makeMainWindow;
    SingleInstance m_instance;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<QWidget> m_mainWindow;
};

} // namespace zd::desk

#pragma once
// The start of the report program: one copy per user session (a second
// start ends without a word), the program-wide values and the two
// databases, then the main window, shown without waiting.
//
//     ReportStartup startup(makeEditing);
//     if (!startup.Main())
//         return 0;        // already running, or a database would not open (reported)
//     return app.exec();   // runs while the main window is open
#include "common/SingleInstance.h"
#include "reports/ReportEditing.h"
#include "reports/ReportProgram.h"
#include "reports/frmMain.h"

#include <functional>
#include <memory>

namespace zd::report {

class ReportStartup {
public:
    // Gives the report editing (wizards, preview and print) for the main
    // window; without one those commands stay disabled.
    using EditingFactory = std::function<std::unique_ptr<ReportEditing>(ReportProgram&)>;

    explicit ReportStartup(EditingFactory makeEditing = {});
    ~ReportStartup();

    // True when the main window is shown.
    bool Main();

    ReportProgram& program() { return m_program; }
    frmMain* mainWindow() const { return m_window.get(); }

private:
    EditingFactory m_makeEditing;
    SingleInstance m_instance;
    ReportProgram m_program;
    std::unique_ptr<ReportEditing> m_editing;
    std::unique_ptr<frmMain> m_window;
};

} // namespace zd::report

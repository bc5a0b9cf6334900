// The commands of the main window that open its settings and information
// windows and start other programs: options (108), about (363), users and
// rights (634), the user-tool editor (166), the suite's programs of the Tool
// menu (105, 106, 145 to 165, 632) and the user's tools (168 to 360).
#include "desk/main/MainWindow.h"

#include "common/ErrorReporter.h"
#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "desk/Program.h"
#include "desk/admin/frmPermission.h"
#include "desk/main/CommandBars.h"
#include "desk/main/frmAbout.h"
#include "desk/options/frmOption.h"
#include "desk/tools/ProgramStarter.h"
#include "desk/tools/UserTools.h"
#include "desk/tools/frmToolConfig.h"

namespace zd::desk {

void MainWindow::Options()
{
    frmOption dialog(m_program, formLook(), this);
    dialog.exec();
    if (!dialog.m_bCancel)
        RefreshPLUList();
}

void MainWindow::About()
{
    if (!m_program.texts)
        return;
    frmAbout dialog(*m_program.texts, m_program.settingsPath, formLook(), this);
    dialog.exec();
}

void MainWindow::Permission()
{
    // The entry is offered to administrators alone; a call that reaches the
    // command otherwise changes nothing.
    if (!m_program.administrator)
        return;
    frmPermission dialog(m_program, m_bars->menuControls(), formLook(), this);
    dialog.exec();
}

void MainWindow::ToolConfig()
{
    if (!m_program.administrator || !m_program.texts)
        return;
    if (!m_toolConfig) {
        m_toolConfig = new frmToolConfig(m_program.settingsPath, *m_program.texts, m_program.reporter, formLook(), this);
        m_toolConfig->saved = [this] { BuildToolMenu(); };
    }
    m_toolConfig->show();
    m_toolConfig->raise();
    m_toolConfig->activateWindow();
}

frmToolConfig* MainWindow::toolConfig() const
{
    return m_toolConfig.data();
}

void MainWindow::StartFixedTool(int id)
{
    for (const FixedTool& tool : CommandCatalog::fixedTools()) {
        if (tool.id != id)
            continue;
        if (tool.administratorOnly && !m_program.administrator)
            return;
        runStartRequest(ProgramStarter::fixedTool(tool, m_program.programFolder, m_program.rootFolder));
        return;
    }
}

void MainWindow::StartUserTool(int toolNumber)
{
    // Sections above the count are no tools.
    if (toolNumber < 1 || toolNumber > UserTools::ToolsCount(m_program.settingsPath))
        return;
    const ToolEntry tool = UserTools::LoadToolMenuEntries(m_program.settingsPath, toolNumber);
    const auto request = ProgramStarter::userTool(tool);
    if (!request) {
        m_program.reporter.report(QStringLiteral("StartUserTool (%1)").arg(toolNumber),
                                  frmMainText(QStringLiteral("msgProgramMissing")).arg(tool.cmdLine));
        return;
    }
    runStartRequest(*request);
}

void MainWindow::runStartRequest(const StartRequest& request)
{
    QString error;
    const bool started = startProgram ? startProgram(request, &error) : ProgramStarter::start(request, &error);
    if (started)
        return;
    const QString text = ProgramStarter::present(request)
                             ? frmMainText(QStringLiteral("msgProgramNotStarted")).arg(request.path, error)
                             : frmMainText(QStringLiteral("msgProgramMissing")).arg(request.path);
    m_program.reporter.report(QStringLiteral("StartProgram (%1)").arg(request.path), text);
}

} // namespace zd::desk

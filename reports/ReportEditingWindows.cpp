/*
 * Carries out the main window's editing commands by handing them to the two wizards and the report
 * builder. The report wizard and the builder work on the same m_draft, so each run starts with
 * whatever the one before left there. The builder is given a WindowOutput, which opens the
 * preview, prints, shows messages over the owner window and passes failures to the program's
 * reporter.
 */
#include "reports/ReportEditingWindows.h"

#include "common/BandedReport.h"
#include "common/LanguageTexts.h"
#include "common/MessageBoxes.h"
#include "common/windows/ReportOutputDialogs.h"
#include "common/windows/ReportPrinting.h"
#include "common/windows/frmReportPreview.h"
#include "reports/ReportProgram.h"
#include "reports/ReportWizard.h"
#include "reports/frmMain.h"

namespace zd::report {

// Shows a built report over the main window and tells its messages there.
class ReportEditingWindows::WindowOutput : public ReportOutput {
public:
    WindowOutput(ReportProgram& program, ReportOutputDialogs& dialogs, const LanguageTexts* texts)
        : m_program(program), m_dialogs(dialogs), m_texts(texts)
    {
    }

    // The output outlives a single command while the window comes with each one, so the owner is
    // set anew before each report.
    void setOwner(QWidget* owner) { m_owner = owner; }

    void Preview(BandedReport& report) override
    {
        frmReportPreview preview(report, {m_texts, &m_dialogs, &m_program.reporter}, m_owner);
        preview.exec();
    }

    bool Print(BandedReport& report) override
    {
        ReportPrinting printing(m_dialogs, m_texts);
        // Every result except Failed counts as success here; only a failure is reported, with the
        // printing's own message.
        if (printing.print(report, m_owner) != ReportPrinting::Result::Failed)
            return true;
        m_program.reporter.report(QStringLiteral("ShowReport"), printing.lastError());
        return false;
    }

    void ShowMessage(const QString& title, const QString& text) override
    {
        MessageBoxes::show(m_owner, title, text, QMessageBox::Ok, QMessageBox::Critical);
    }

    void ReportFailure(const QString& source, const QString& description) override
    {
        m_program.reporter.report(source, description);
    }

private:
    ReportProgram& m_program;
    ReportOutputDialogs& m_dialogs;
    const LanguageTexts* m_texts;
    QWidget* m_owner = nullptr;
};

// The texts and dialogs must exist before the output, which keeps pointers or references to both.
// Dialogs passed in stay the caller's and must outlive this object.
ReportEditingWindows::ReportEditingWindows(ReportProgram& program, ReportOutputDialogs* dialogs)
    : m_program(program), m_dialogs(dialogs)
{
    // The shared windows keep their texts under the main program's name.
    m_sharedTexts = std::make_unique<LanguageTexts>(program.languageDb, QString::fromLatin1(ReportProgram::kGlobalComponent),
                                                    program.language);
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<ReportOutputDialogs>();
        m_dialogs = m_ownDialogs.get();
    }
    m_output = std::make_unique<WindowOutput>(program, *m_dialogs, m_sharedTexts.get());
}

// Defined here because the unique_ptr members need the complete types, WindowOutput among them, to
// delete them.
ReportEditingWindows::~ReportEditingWindows() = default;

void ReportEditingWindows::NewReport(frmMain& window)
{
    ReportWizard(window, m_draft).Run(true);
}

void ReportEditingWindows::EditReport(frmMain& window)
{
    ReportWizard(window, m_draft).Run(false);
}

void ReportEditingWindows::NewGroup(frmMain& window)
{
    ReportGroupWizard(window).Run(true);
}

void ReportEditingWindows::RenameGroup(frmMain& window)
{
    ReportGroupWizard(window).Run(false);
}

void ReportEditingWindows::ShowReport(frmMain& window, const QString& reportName, bool print)
{
    // Built at the first report and then kept, so later reports reuse the same builder and its
    // layout. It holds references to m_draft and the output, both declared before it and so
    // destroyed after it.
    if (!m_builder)
        m_builder = std::make_unique<ReportBuilder>(m_program, m_draft, *m_output);
    m_output->setOwner(&window);
    m_builder->ShowReport(reportName, print);
}

} // namespace zd::report

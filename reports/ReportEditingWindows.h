#pragma once
// The report program's editing through its windows: the report wizard (new
// and edit), the group wizard (new and rename), and the report builder
// with the shared report preview and printing. It holds the program's one
// ReportDraft and the builder's layout for the whole run.
#include "reports/ReportBuilder.h"
#include "reports/ReportDraft.h"
#include "reports/ReportEditing.h"

#include <memory>

namespace zd {
class LanguageTexts;
class ReportOutputDialogs;
}

namespace zd::report {

class ReportEditingWindows : public ReportEditing {
public:
    // dialogs: the print and PDF dialogs; the real ones when not given.
    explicit ReportEditingWindows(ReportProgram& program, ReportOutputDialogs* dialogs = nullptr);
    ~ReportEditingWindows() override;

    void NewReport(frmMain& window) override;
    void EditReport(frmMain& window) override;
    void NewGroup(frmMain& window) override;
    void RenameGroup(frmMain& window) override;
    void ShowReport(frmMain& window, const QString& reportName, bool print) override;

    ReportDraft& draft() { return m_draft; }
    // The builder of the last report (nullptr before the first).
    const ReportBuilder* builder() const { return m_builder.get(); }

private:
    class WindowOutput;

    ReportProgram& m_program;
    ReportDraft m_draft;
    std::unique_ptr<LanguageTexts> m_sharedTexts;
    std::unique_ptr<ReportOutputDialogs> m_ownDialogs;
    ReportOutputDialogs* m_dialogs;
    std::unique_ptr<WindowOutput> m_output;
    std::unique_ptr<ReportBuilder> m_builder;
};

} // namespace zd::report

#pragma once
// Runs the report wizard over the main window: opens each step's window in
// turn, one at a time, and goes on by the move the window closed with, until
// the definition is stored or the user cancels. Only the finish step
// writes: the definition is inserted or updated, and its node is put into
// the tree (or renamed) and described.
#include "reports/ReportWizardFlow.h"

namespace zd::report {

class ReportDraft;
class frmMain;

class ReportWizard {
public:
    ReportWizard(frmMain& window, ReportDraft& draft);

    // isNew: a new report in the selected group; otherwise the selected report.
    void Run(bool isNew);

    // Stores the draft and places its node; false (reported, tree unchanged)
    // when the statement fails.
    bool Finish();

private:
    ReportWizardFlow::Move runStep(ReportWizardFlow::Step step);

    frmMain& m_window;
    ReportDraft& m_draft;
    WizardNode m_node;
};

// Runs the group wizard: the name, then the confirmation that stores it.
class ReportGroupWizard {
public:
    explicit ReportGroupWizard(frmMain& window);

    // isNew: a new group under the root; otherwise renames the selected group.
    void Run(bool isNew);

    // Stores the group under the name typed and updates the tree; false
    // (reported, tree unchanged) when the statement fails.
    bool Finish(const QString& typed);

private:
    frmMain& m_window;
    QString m_current;
};

} // namespace zd::report

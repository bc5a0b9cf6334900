/*
 * Drives the two wizards as loops over modal windows. Each window is opened, closes with a move,
 * and that move selects the next window. What must survive from one window to the next lives
 * outside them: in the draft for reports, in a local text for groups. The store is written from
 * Finish, which the last window receives as a callback, and the tree is changed only after the
 * database has accepted the change.
 */
#include "reports/ReportWizard.h"

#include "reports/ReportDraft.h"
#include "reports/ReportDraftStore.h"
#include "reports/ReportProgram.h"
#include "reports/ReportTreeView.h"
#include "reports/frmMain.h"
#include "reports/frmReportGroupStep1.h"
#include "reports/frmReportGroupStep2.h"
#include "reports/frmReportStep1.h"
#include "reports/frmReportStep2.h"
#include "reports/frmReportStep3.h"
#include "reports/frmReportStep5.h"
#include "reports/frmReportStep6.h"

#include <QLineEdit>
#include <QTreeWidgetItem>

#include <memory>

namespace zd::report {

using Step = ReportWizardFlow::Step;
using Move = ReportWizardFlow::Move;

namespace {
// Copies the texts instead of keeping the item, so the result stays valid when the tree changes.
// Without a selection the kind is None and both texts are empty.
WizardNode nodeOf(frmMain& window)
{
    WizardNode node;
    if (QTreeWidgetItem* selected = window.selectedNode()) {
        node.text = selected->text(0);
        node.kind = ReportTreeView::kindOf(selected);
        if (selected->parent())
            node.parentText = selected->parent()->text(0);
    }
    return node;
}
} // namespace

ReportWizard::ReportWizard(frmMain& window, ReportDraft& draft) : m_window(window), m_draft(draft) {}

void ReportWizard::Run(bool isNew)
{
    // Taken once at the start. Finish later uses this text as the old name of the report to
    // update.
    m_node = nodeOf(m_window);
    m_draft.IsNewReport = isNew;
    m_draft.KeepStep1Values = false;
    Step step = Step::TypeAndName;
    while (step != Step::Done) {
        const Move move = runStep(step);
        // Back from the columns comes to step 1 with what its Next accepted.
        m_draft.KeepStep1Values = step == Step::Columns && move == Move::Back;
        // The type is read after the window has closed, so a type just chosen in step 1 already
        // decides whether the date step follows.
        step = ReportWizardFlow::after(step, move, m_draft.ReportType);
    }
}

// Builds a fresh window each time and destroys it on return, so a step shown again has to fill
// itself from the draft.
Move ReportWizard::runStep(Step step)
{
    ReportProgram& program = m_window.program();
    std::unique_ptr<WizardWindow> w;
    switch (step) {
    case Step::TypeAndName: w = std::make_unique<frmReportStep1>(program, m_draft, m_node, &m_window); break;
    case Step::Columns: w = std::make_unique<frmReportStep2>(program, m_draft, &m_window); break;
    case Step::GroupAndOrder: w = std::make_unique<frmReportStep3>(program, m_draft, &m_window); break;
    case Step::DateRange: w = std::make_unique<frmReportStep5>(program, m_draft, &m_window); break;
    case Step::Finish:
        w = std::make_unique<frmReportStep6>(program, m_draft.ReportName, [this] { return Finish(); }, &m_window);
        break;
    // Run ends its loop before it gets here; the case completes the switch and leaves w empty, so
    // it must return before exec().
    case Step::Done: return Move::Cancel;
    }
    w->exec();
    return w->move();
}

bool ReportWizard::Finish()
{
    ReportProgram& program = m_window.program();
    ReportDraftStore store(program.mainDb);
    // An update finds its row by the name the report had when the wizard started, as the draft may
    // already hold a new one.
    const bool stored = m_draft.IsNewReport ? store.InsertReport(m_draft) : store.UpdateReport(m_draft, m_node.text);
    if (!stored) {
        program.reporter.report(QStringLiteral("frmReportStep6"), store.lastError());
        return false;
    }
    ReportTreeView* tree = m_window.reportTree();
    QTreeWidgetItem* selected = m_window.selectedNode();
    if (!m_draft.IsNewReport) {
        if (selected)
            selected->setText(0, m_draft.ReportName);
    } else if (selected) {
        // A new report started on a report node becomes its sibling. On the root there is no
        // parent, so AddReportNode gives nullptr and SelectNode does nothing.
        QTreeWidgetItem* group = ReportTreeView::kindOf(selected) == NodeKind::Group ? selected : selected->parent();
        tree->SelectNode(tree->AddReportNode(group, m_draft.ReportName));
    }
    m_window.SetPicReportDisp();
    return true;
}

// ----------------------------------------------------------------- groups

ReportGroupWizard::ReportGroupWizard(frmMain& window) : m_window(window) {}

void ReportGroupWizard::Run(bool isNew)
{
    // An empty m_current stands for a new group, and Finish decides between create and rename by
    // it.
    m_current = isNew ? QString() : nodeOf(m_window).text;
    ReportProgram& program = m_window.program();
    // Back from the confirmation shows the name as it was typed.
    QString typed = m_current;
    // Only Back from the confirmation leads round again; any other move there ends the wizard.
    for (;;) {
        frmReportGroupStep1 first(program, m_current, typed, &m_window);
        first.exec();
        if (first.move() != Move::Next)
            return;
        typed = first.nameBox()->text();
        // The callback holds its own copy of the typed text. The text is normalised only in
        // Finish, so Back shows it unchanged.
        frmReportGroupStep2 second(program, typed, [this, typed] { return Finish(typed); },
                                   &m_window);
        second.exec();
        if (second.move() != Move::Back)
            return;
    }
}

bool ReportGroupWizard::Finish(const QString& typed)
{
    ReportProgram& program = m_window.program();
    const QString name = ReportDraft::NormalisedName(typed);
    ReportDraftStore store(program.mainDb);
    ReportTreeView* tree = m_window.reportTree();
    if (m_current.isEmpty()) {
        if (!store.CreateGroup(name)) {
            program.reporter.report(QStringLiteral("frmReportGroupStep2"), store.lastError());
            return false;
        }
        tree->SelectNode(tree->AddGroupNode(name));
    } else if (name != m_current) {
        // Reached only when the normalised name differs from the old one. With the same name
        // nothing is written and the result is still true.
        if (!store.RenameGroup(m_current, name)) {
            program.reporter.report(QStringLiteral("frmReportGroupStep2"), store.lastError());
            return false;
        }
        if (QTreeWidgetItem* selected = m_window.selectedNode())
            selected->setText(0, name);
    }
    m_window.SetPicReportDisp();
    return true;
}

} // namespace zd::report

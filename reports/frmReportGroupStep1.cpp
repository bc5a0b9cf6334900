/*
 * Asks for the name of a report group and lets the wizard go on only when the naming check accepts
 * it. The constructor lays out the texts, the name box and the two buttons, then puts in the name
 * it was given. Next hands the box's text and the current group name to ReportGroupNaming::Check,
 * and either closes with Move::Next or keeps the window open and deals with the refusal.
 */
#include "reports/frmReportGroupStep1.h"

#include "controls/Glosspush.h"
#include "reports/ReportDraftStore.h"
#include "reports/ReportGroupNaming.h"
#include "reports/ReportProgram.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zd::report {

frmReportGroupStep1::frmReportGroupStep1(ReportProgram& program, const QString& current, const QString& typed,
                                         QWidget* parent)
    : WizardWindow(program, QStringLiteral("frmReportGroupStep1"), 7455, 7065, parent), m_current(current)
{
    const bool creating = current.isEmpty();
    // Lines 1 to 3 say what creating asks, lines 4 to 6 what renaming asks.
    const char* lines[3] = {"This Wizard will help you create a new Report Group.",
                            "Please  enter the report group name", "Click the Next button to continue."};
    for (int i = 0; i < 3; ++i) {
        // Both sets of lines are built and one is hidden: i = 0 makes lblLine1 and lblLine4 from
        // the same text, and an empty current shows the first.
        addLine(QStringLiteral("lblLine%1").arg(i + 1), QString::fromLatin1(lines[i]))->setVisible(creating);
        addLine(QStringLiteral("lblLine%1").arg(i + 4), QString::fromLatin1(lines[i]))->setVisible(!creating);
    }
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Group Name:"), this);
    label->setObjectName(QStringLiteral("lblGroupName"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtGroupName"));
    // The box cuts text to 30 characters, whether typed or put in by setText.
    m_name->setMaxLength(30);
    label->setBuddy(m_name);
    row->addWidget(label);
    row->addWidget(m_name, 1);
    body()->addLayout(row);
    body()->addStretch();

    Glosspush* next = addButton(QStringLiteral("cmdNext"), QStringLiteral("Next"), true);
    Glosspush* cancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    connect(next, &Glosspush::clicked, this, &frmReportGroupStep1::Next);
    connect(cancel, &Glosspush::clicked, this, [this] { close(Move::Cancel); });
    m_name->setText(typed);
    finishLoad();
    m_name->setFocus();
}

// The store has to outlive the check, because lastError is read from it when the check fails.
// Every refusal ends with the focus back in the name box.
void frmReportGroupStep1::Next()
{
    ReportDraftStore store(m_program.mainDb);
    switch (ReportGroupNaming::Check(m_name->text(), m_current, store)) {
    case ReportGroupNaming::Result::Accepted:
        close(Move::Next);
        return;
    case ReportGroupNaming::Result::NameEmpty:
        message("msgGroupNameNullError", "msgGroupNameNullErrorTitle", QMessageBox::Critical);
        break;
    case ReportGroupNaming::Result::NameExists:
        message("msgGroupNameExistsError", "msgGroupNameExistsErrorTitle", QMessageBox::NoIcon);
        // Selected whole, so that typing replaces the name already in use.
        m_name->selectAll();
        break;
    case ReportGroupNaming::Result::Failed:
        m_program.reporter.report(QStringLiteral("frmReportGroupStep1"), store.lastError());
        break;
    }
    m_name->setFocus();
}

} // namespace zd::report

/*
 * Lets the user pick one of eight report types and enter the report's name, working on a draft
 * owned by the caller. The constructor builds the controls first and then fills them from
 * ReportTypeNameStep::Load. Next passes the name and the chosen type to ReportTypeNameStep::Next
 * together with the draft, and its result decides whether the window closes or stays open with the
 * focus on what needs correcting. The type is a plain number from 0 to 7, the index of its radio
 * button.
 */
#include "reports/frmReportStep1.h"

#include "controls/Glosspush.h"
#include "reports/ReportDraft.h"
#include "reports/ReportDraftStore.h"
#include "reports/ReportProgram.h"
#include "reports/ReportStore.h"
#include "reports/ReportTypeNameStep.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace zd::report {

// The draft is kept by reference and must outlive the window, while the node is copied.
frmReportStep1::frmReportStep1(ReportProgram& program, ReportDraft& draft, const WizardNode& node, QWidget* parent)
    : WizardWindow(program, QStringLiteral("frmReportStep1"), 7455, 7065, parent), m_draft(draft), m_node(node)
{
    const bool creating = draft.IsNewReport;
    // Lines 1 to 3 say what creating asks, lines 4 to 6 what editing asks.
    const char* lines[3] = {"This Wizard will help you create a new Report.",
                            "Please Select the report type and enter the report name",
                            "Click the Next button to continue."};
    for (int i = 0; i < 3; ++i) {
        addLine(QStringLiteral("lblLine%1").arg(i + 1), QString::fromLatin1(lines[i]))->setVisible(creating);
        addLine(QStringLiteral("lblLine%1").arg(i + 4), QString::fromLatin1(lines[i]))->setVisible(!creating);
    }

    auto* frame = new QGroupBox(QStringLiteral("Report Type"), this);
    frame->setObjectName(QStringLiteral("FramReportType"));
    auto* grid = new QVBoxLayout(frame);
    // The position in this table is the type number used by view.type, option() and chosenType(),
    // so a reordered row would change what a choice means. OptClerkTotal stands at 3, for example,
    // and checking it makes chosenType() return 3.
    const char* options[8][2] = {{"OptPLUTotal", "PLU Total Report"},
                                 {"OptMGTotal", "Main GroupTotal Report"},
                                 {"OptDeptTotal", "Department Total Report"},
                                 {"OptClerkTotal", "Clerk Total Report"},
                                 {"OptRTRecieptDetail", "Real Time Receipt Detail Report"},
                                 {"OptRTRecieptTotal", "Real Time Receipt Total Report"},
                                 {"OptPLUData", "PLU Data Report"},
                                 {"optPLUTTran", "PLU Totdal Transcation Report"}};
    for (int t = 0; t < 8; ++t) {
        // The buttons share the frame as their parent, which makes Qt keep them exclusive:
        // checking one unchecks the other.
        m_options[t] = new QRadioButton(QString::fromLatin1(options[t][1]), frame);
        m_options[t]->setObjectName(QString::fromLatin1(options[t][0]));
        grid->addWidget(m_options[t]);
    }
    body()->addWidget(frame);

    auto* nameRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Report Name:"), this);
    label->setObjectName(QStringLiteral("lblReportName"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtReportName"));
    m_name->setMaxLength(30);
    label->setBuddy(m_name);
    nameRow->addWidget(label);
    nameRow->addWidget(m_name, 1);
    body()->addLayout(nameRow);
    body()->addStretch();

    Glosspush* next = addButton(QStringLiteral("cmdNext"), QStringLiteral("Next"), true);
    Glosspush* cancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    connect(next, &Glosspush::clicked, this, &frmReportStep1::Next);
    connect(cancel, &Glosspush::clicked, this, [this] { close(Move::Cancel); });

    ReportStore store(program.mainDb);
    // Today's date is passed in here rather than read by the step itself.
    const ReportTypeNameStep::View view = ReportTypeNameStep::Load(draft, node, store, QDate::currentDate());
    // A failed read is reported but does not stop the window: type and name are still taken from
    // the view.
    if (view.failed)
        program.reporter.report(QStringLiteral("frmReportStep1"), store.lastError());
    // A negative type means that none is preselected; testing it first keeps it from being used as
    // an index.
    if (view.type >= 0)
        m_options[view.type]->setChecked(true);
    m_name->setText(view.name);
    finishLoad();
    // The type first, then the name.
    if (view.type >= 0)
        m_options[view.type]->setFocus();
    else
        m_options[0]->setFocus();
}

// Returns the index of the checked button, so 0 is a real type and only -1 stands for no choice.
int frmReportStep1::chosenType() const
{
    for (int t = 0; t < 8; ++t) {
        if (m_options[t]->isChecked())
            return t;
    }
    return -1;
}

// Only Accepted closes the window. The -1 of chosenType() is passed on as it is, so the missing
// type is judged by the step and comes back as NoType. The store stays alive past the call because
// Failed reads its lastError.
void frmReportStep1::Next()
{
    ReportDraftStore store(m_program.mainDb);
    using R = ReportTypeNameStep::Result;
    switch (ReportTypeNameStep::Next(m_draft, m_name->text(), chosenType(), m_node, store,
                                     m_program.availableFields)) {
    case R::Accepted:
        close(Move::Next);
        return;
    case R::NameEmpty:
        message("msgReportNameNullError", "msgReportNameNullErrorTitle", QMessageBox::Critical);
        m_name->setFocus();
        return;
    case R::NameExists:
        message("msgReportNameExistsError", "msgReportNameExistsErrorTitle", QMessageBox::NoIcon);
        m_name->setFocus();
        // The name stays in the box but selected, so that typing replaces it.
        m_name->selectAll();
        return;
    case R::NoType:
        message("msgReportTypeNullError", "msgReportTypeNullErrorTitle", QMessageBox::Critical);
        m_options[0]->setFocus();
        return;
    case R::Failed:
        m_program.reporter.report(QStringLiteral("frmReportStep1"), store.lastError());
        return;
    }
}

} // namespace zd::report

/*
 * Names the finished report and runs the save function it was given when the user presses Finish.
 * The window closes with Move::Finished only if that function returns true; Back and Cancel close
 * it without saving.
 */
#include "reports/frmReportStep6.h"

#include "controls/Glosspush.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zd::report {

frmReportStep6::frmReportStep6(ReportProgram& program, const QString& reportName, std::function<bool()> save,
                               QWidget* parent)
    : WizardWindow(program, QStringLiteral("frmReportStep6"), 7455, 7065, parent), m_save(std::move(save))
{
    setWindowTitle(QStringLiteral("Zoltcore Report"));
    addLine(QStringLiteral("lblLine1"), QStringLiteral("You have successfully created/modified the report"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblReportName"));
    m_name->setWordWrap(true);
    body()->addWidget(m_name);
    auto* second = new QLabel(QStringLiteral("Click Finish button to save"), this);
    second->setObjectName(QStringLiteral("lblLine2"));
    body()->addWidget(second);
    body()->addStretch();

    Glosspush* back = addButton(QStringLiteral("cmdBack"), QStringLiteral("Back"));
    Glosspush* finish = addButton(QStringLiteral("cmdFinish"), QStringLiteral("Finish"), true);
    Glosspush* cancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    connect(back, &Glosspush::clicked, this, [this] { close(Move::Back); });
    connect(finish, &Glosspush::clicked, this, &frmReportStep6::Finish);
    connect(cancel, &Glosspush::clicked, this, [this] { close(Move::Cancel); });
    finishLoad();
    // The name is the report's own, not a text of the language table.
    m_name->setText(reportName);
    // font() gives a read-only reference, so the bold flag is set on a copy that is then handed
    // back to the label.
    QFont nameFont = m_name->font();
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    finish->setFocus();
}

void frmReportStep6::Finish()
{
    // An empty save function counts as a failed save. In both cases the window stays open, and the
    // user can press Finish again, go back or cancel.
    if (m_save && m_save())
        close(Move::Finished);
}

} // namespace zd::report

/*
 * Shows the group name for confirmation and has the group stored through the callback the caller
 * gives. The window stores nothing by itself: Finish runs the callback and closes with
 * Move::Finished only when it succeeds, while Back and Cancel close without calling it.
 */
#include "reports/frmReportGroupStep2.h"

#include "controls/Glosspush.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zd::report {

frmReportGroupStep2::frmReportGroupStep2(ReportProgram& program, const QString& groupName,
                                         std::function<bool()> save, QWidget* parent)
    : WizardWindow(program, QStringLiteral("frmReportGroupStep2"), 7455, 7065, parent), m_save(std::move(save))
{
    setWindowTitle(QStringLiteral("Zoltcore Report"));
    addLine(QStringLiteral("lblLine1"), QStringLiteral("You have successful create/modify the group"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblGroupName"));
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
    connect(finish, &Glosspush::clicked, this, &frmReportGroupStep2::Finish);
    connect(cancel, &Glosspush::clicked, this, [this] { close(Move::Cancel); });
    finishLoad();
    // The name as typed, not a text of the language table.
    m_name->setText(groupName);
    // The label's own font is copied and changed, so family and size stay as they were and only
    // the weight differs.
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    finish->setFocus();
}

// An empty callback, or one that returns false, leaves the window open, so the user can press
// Finish again, go back or cancel.
void frmReportGroupStep2::Finish()
{
    if (m_save && m_save())
        close(Move::Finished);
}

} // namespace zd::report

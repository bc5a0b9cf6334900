/*
 * Lays out the closing step of a wizard and runs the save function it was given when Finish is
 * clicked. Back and Cancel only end the window with their move; Finish does so after a successful
 * save.
 */
#include "reports/WizardFinishWindow.h"

#include "controls/Glosspush.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zd::report {

WizardFinishWindow::WizardFinishWindow(ReportProgram& program, const QString& formName, const QString& designLine,
                                       const QString& nameControl, const QString& name, std::function<bool()> save,
                                       QWidget* parent)
    : WizardWindow(program, formName, 7455, 7065, parent), m_save(std::move(save))
{
    setWindowTitle(QStringLiteral("Zoltcore Report"));
    addLine(QStringLiteral("lblLine1"), designLine);
    m_name = new QLabel(this);
    m_name->setObjectName(nameControl);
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
    connect(finish, &Glosspush::clicked, this, &WizardFinishWindow::Finish);
    connect(cancel, &Glosspush::clicked, this, [this] { close(Move::Cancel); });
    // Runs once all labels and buttons exist, because texts are looked up by object name and the
    // fixed size is worked out from the contents.
    finishLoad();
    // The name as the user gave it, not a text of the language table.
    m_name->setText(name);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    finish->setFocus();
}

// A window built without a save function stays open as well; testing it first also avoids the
// exception that calling an empty std::function throws.
void WizardFinishWindow::Finish()
{
    if (m_save && m_save())
        close(Move::Finished);
}

} // namespace zd::report

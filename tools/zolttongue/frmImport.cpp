/*
 * A dialog copies translations from one language database into another, with LanguageImport doing
 * the database work and the window only gathering the two file names and showing progress. The
 * constructor builds the widgets, translates them and then fills both boxes. Input() runs the
 * import synchronously on the GUI thread, and its progress callback pumps the event loop, so
 * clicks and close requests can arrive in the middle of a run. The m_running flag guards against
 * that: Input() refuses to start twice and reject() refuses to close while it is set.
 */
#include "tools/zolttongue/frmImport.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/Named.h"
#include "common/WindowPlacement.h"
#include "tools/zolttongue/ZolttongueSession.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zd::tongue {
namespace {

} // namespace

frmImport::frmImport(ZolttongueSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_import(session)
{
    setObjectName(QStringLiteral("frmImport"));
    // The dialog opens in the folder of the name now in the box, so a second Browse starts where
    // the first one ended.
    chooseFile = [](QWidget* owner, const QString& current) {
        return QFileDialog::getOpenFileName(owner, QString(), QFileInfo(current).absolutePath(),
                                            QStringLiteral("Language database (*.mdb);;All Files (*)"));
    };
    build();

    FormLook look;
    look.backColor = palette().color(QPalette::Window);
    FormTranslator::SetFormLangString(this, m_session.texts(), look);
    txtOriginalDBFileNM->setText(m_import.SavedSource());
    txtTargetlDBFileNM->setText(m_import.DefaultTarget());
}

void frmImport::build()
{
    lblOriginalDBFileNM = named(new QLabel(this), "lblOriginalDBFileNM");
    txtOriginalDBFileNM = named(new QLineEdit(this), "txtOriginalDBFileNM");
    cmdBrowseOriginalDB = named(new QPushButton(this), "cmdBrowseOriginalDB");
    lblTargetlDBFileNM = named(new QLabel(this), "lblTargetlDBFileNM");
    txtTargetlDBFileNM = named(new QLineEdit(this), "txtTargetlDBFileNM");
    lblInputTip = named(new QLabel(this), "lblInputTip");
    lblInputTip->setWordWrap(true);
    cmdInputToTG = named(new QPushButton(this), "cmdInputToTG");
    cmdExit = named(new QPushButton(this), "cmdExit");
    lblStatus = named(new QLabel(this), "lblStatus");
    lblStatus->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lblStatus->setTextFormat(Qt::PlainText);
    // The line has this height even when empty, so the window doesn't jump when the first status
    // arrives; a font 16 pixels high gives 24.
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().height() + 8);
    // A long row must not widen the window.
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblOriginalDBFileNM->setBuddy(txtOriginalDBFileNM);
    lblTargetlDBFileNM->setBuddy(txtTargetlDBFileNM);
    for (QLineEdit* box : {txtOriginalDBFileNM, txtTargetlDBFileNM})
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 56);

    auto* files = new QGridLayout;
    files->addWidget(lblOriginalDBFileNM, 0, 0, 1, 2);
    files->addWidget(txtOriginalDBFileNM, 1, 0);
    files->addWidget(cmdBrowseOriginalDB, 1, 1);
    files->addWidget(lblTargetlDBFileNM, 2, 0, 1, 2);
    files->addWidget(txtTargetlDBFileNM, 3, 0);
    files->setColumnStretch(0, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdInputToTG);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(lblInputTip);
    layout->addLayout(buttons);
    layout->addWidget(lblStatus);

    // Enter in either box starts the import. The other two buttons give up autoDefault, or they
    // would become the Enter button as soon as they had the focus.
    cmdInputToTG->setDefault(true);
    cmdInputToTG->setAutoDefault(true);
    cmdBrowseOriginalDB->setAutoDefault(false);
    cmdExit->setAutoDefault(false);
    connect(cmdBrowseOriginalDB, &QPushButton::clicked, this, &frmImport::Browse);
    connect(cmdInputToTG, &QPushButton::clicked, this, [this] { Input(); });
    // Exit goes through reject(), as Escape and the title bar's close button do, so one check of
    // m_running covers all three.
    connect(cmdExit, &QPushButton::clicked, this, &frmImport::reject);
    FocusOrder::byLayout(this);
}

void frmImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    WindowPlacement::centreOver(this);
}

void frmImport::Browse()
{
    const QString chosen = chooseFile(this, txtOriginalDBFileNM->text());
    if (!chosen.isEmpty())
        txtOriginalDBFileNM->setText(chosen);
}

ImportResult frmImport::Input()
{
    // The progress callback runs the event loop, so a call can come in while the first is still on
    // the stack. It gets a default ImportResult and touches neither the widgets nor the running
    // import.
    if (m_running)
        return {};
    m_running = true;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdInputToTG, cmdExit, cmdBrowseOriginalDB,
                                                      txtOriginalDBFileNM, txtTargetlDBFileNM})
        w->setEnabled(false);
    lblStatus->clear();
    // A failure on the way and what it means for the import are one box.
    ErrorReporter::OneBox failures(m_import.NothingImportedText(), this);
    // Run() returns only when the import has ended. With 25 translations the callback sets the
    // text 25 times but lets events through only at 10 and 20.
    const ImportResult result = m_import.Run(
        txtOriginalDBFileNM->text(), txtTargetlDBFileNM->text(), [this](int translations, const QString& status) {
            lblStatus->setText(status);
            // The window repaints and stays responsive every ten rows.
            if (translations % 10 == 0)
                QCoreApplication::processEvents();
        });
    // This comes before the buttons are enabled and m_running is cleared, so the window still
    // counts as running while the failure is reported.
    failures.show();
    // Done replaces the last row's text with the count. Failed wipes it, since a row named there
    // would look imported. An import that didn't run leaves the line as empty as it was made
    // above.
    if (result.outcome == ImportResult::Outcome::Done)
        lblStatus->setText(m_import.ResultText(result));
    else if (result.outcome == ImportResult::Outcome::Failed)
        lblStatus->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdInputToTG, cmdExit, cmdBrowseOriginalDB,
                                                      txtOriginalDBFileNM, txtTargetlDBFileNM})
        w->setEnabled(true);
    m_running = false;
    return result;
}

void frmImport::reject()
{
    // Closing during an import would leave it half done: the import ends first.
    if (!m_running)
        QDialog::reject();
}

} // namespace zd::tongue

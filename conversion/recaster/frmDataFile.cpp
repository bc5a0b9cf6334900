/*
 * Lets the user type or choose two import file names and stores them in the conversion settings
 * file. The constructor builds the controls, translates them and fills both fields from that file;
 * afterwards the text fields alone hold the names until SaveNames writes them. The owner has to
 * set chooseFile after construction, since the browse buttons do nothing without it. Failures go
 * to the session's reporter.
 */
#include "conversion/recaster/frmDataFile.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/WindowPlacement.h"
#include "conversion/recaster/RecasterSession.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zd::recaster {
namespace {
const QString kForm = QStringLiteral("frmDataFile");
}

frmDataFile::frmDataFile(RecasterSession& session, const FormLook& look, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(kForm);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    fraEdit = new QGroupBox(this);
    fraEdit->setObjectName(QStringLiteral("fraEdit"));
    auto* lblFileNameAllData = new QLabel(fraEdit);
    lblFileNameAllData->setObjectName(QStringLiteral("lblFileNameAllData"));
    txtFileNameAllData = new QLineEdit(fraEdit);
    txtFileNameAllData->setObjectName(QStringLiteral("txtFileNameAllData"));
    txtFileNameAllData->setMinimumWidth(380);
    lblFileNameAllData->setBuddy(txtFileNameAllData);
    cmdBrowsePathAllData = new QPushButton(fraEdit);
    cmdBrowsePathAllData->setObjectName(QStringLiteral("cmdBrowsePathAllData"));
    auto* lblFileNameChData = new QLabel(fraEdit);
    lblFileNameChData->setObjectName(QStringLiteral("lblFileNameChData"));
    txtFileNameCHData = new QLineEdit(fraEdit);
    txtFileNameCHData->setObjectName(QStringLiteral("txtFileNameCHData"));
    lblFileNameChData->setBuddy(txtFileNameCHData);
    cmdBrowsePathCHData = new QPushButton(fraEdit);
    cmdBrowsePathCHData->setObjectName(QStringLiteral("cmdBrowsePathCHData"));
    cmdSave = new QPushButton(this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Enter saves (the dialog stays open); Esc closes it like Exit.
    cmdSave->setDefault(true);
    cmdSave->setAutoDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take Enter from cmdSave.
    cmdBrowsePathAllData->setAutoDefault(false);
    cmdBrowsePathCHData->setAutoDefault(false);
    cmdExit->setAutoDefault(false);

    auto* grid = new QGridLayout(fraEdit);
    grid->addWidget(lblFileNameAllData, 0, 0, 1, 2);
    grid->addWidget(txtFileNameAllData, 1, 0);
    grid->addWidget(cmdBrowsePathAllData, 1, 1);
    grid->addWidget(lblFileNameChData, 2, 0, 1, 2);
    grid->addWidget(txtFileNameCHData, 3, 0);
    grid->addWidget(cmdBrowsePathCHData, 3, 1);
    grid->setColumnStretch(0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraEdit);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FocusOrder::byLayout(this);

    connect(cmdBrowsePathAllData, &QPushButton::clicked, this, &frmDataFile::BrowsePathAllData);
    connect(cmdBrowsePathCHData, &QPushButton::clicked, this, &frmDataFile::BrowsePathCHData);
    connect(cmdSave, &QPushButton::clicked, this, &frmDataFile::SaveNames);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // The captions have to be in place before adjustSize below, because their widths go into the
    // size, and the size has to be final before the dialog is centred.
    const QStringList missing = FormTranslator::SetFormLangString(this, m_session.texts(), look);
    const DataFileNames names = DataFileNames::read(m_session.convertIniPath());
    txtFileNameAllData->setText(names.FullDataFileName);
    txtFileNameCHData->setText(names.UpdateDataFileName);
    // This message is kept under frmMain, so its text is asked for there and not under this form.
    // The report comes after the fields are filled; missing captions do not stop the dialog.
    if (!missing.isEmpty())
        m_session.report(QStringLiteral("frmDataFile"), m_session.text(QStringLiteral("frmMain"),
                                                                       QStringLiteral("msgMissingTexts"))
                                                            .arg(missing.join(QStringLiteral(", "))));
    adjustSize();
    WindowPlacement::centreOver(this, parent);
}

void frmDataFile::BrowsePathAllData()
{
    // An empty chooseFile would throw when called, hence the test. The result goes through
    // m_allData even when the choice was cancelled, so after() decides what the field shows then.
    if (chooseFile)
        txtFileNameAllData->setText(m_allData.after(chooseFile(this)));
}

void frmDataFile::BrowsePathCHData()
{
    // This field has a BrowseMemory of its own, so a choice made for the full data does not pass
    // into it.
    if (chooseFile)
        txtFileNameCHData->setText(m_chData.after(chooseFile(this)));
}

void frmDataFile::SaveNames()
{
    QString error;
    // Both names are written together as they stand in the fields, also when only one was changed.
    // A failure leaves the dialog open with the typed text, so Save can be pressed again.
    if (!DataFileNames::save(m_session.convertIniPath(), txtFileNameAllData->text(), txtFileNameCHData->text(),
                             &error))
        m_session.report(QStringLiteral("frmDataFile.cmdSave"), error);
}

} // namespace zd::recaster

/*
 * Lists the backup days and copies the chosen one back. The constructor fills m_slots and the
 * visible list side by side, giving each item its slot number, and onOK() uses that number to find
 * the folder again. It then asks for confirmation and runs the restore. m_bCancel starts as true
 * and turns false at one place, after a successful restore, so closing the dialog in another way
 * counts as cancelled.
 */
#include "desk/frmRestoreSetting.h"

#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/MessageBoxes.h"
#include "desk/Program.h"
#include "desk/SettingsBackup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace zd::desk {

namespace {
const QString kForm = QStringLiteral("frmRestoreSetting");
}

frmRestoreSetting::frmRestoreSetting(const QString& programFolder, ErrorReporter& reporter,
                                     const LanguageTexts& texts, const FormLook& look,
                                     QWidget* parent)
    : QDialog(parent), m_programFolder(programFolder), m_reporter(reporter), m_texts(texts)
{
    setObjectName(kForm);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    udtRestoreSetting = new QLabel(this);
    udtRestoreSetting->setObjectName(QStringLiteral("udtRestoreSetting"));
    // Kept aside until the translator has run, then set on the label, so that the bold heading
    // wins over a font set in between.
    QFont heading = udtRestoreSetting->font();
    heading.setBold(true);
    lstSelectDate = new QListWidget(this);
    lstSelectDate->setObjectName(QStringLiteral("lstSelectDate"));
    lstSelectDate->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in the list is OK; Esc is Cancel.
    cmdOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(udtRestoreSetting);
    layout->addWidget(lstSelectDate);
    layout->addLayout(buttons);
    resize(320, 360);

    connect(cmdOK, &QPushButton::clicked, this, &frmRestoreSetting::onOK);
    // Goes through onOK() like the button; the double click has already made its item the current
    // one.
    connect(lstSelectDate, &QListWidget::itemDoubleClicked, this, &frmRestoreSetting::onOK);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    m_bCancel = true;
    SettingsBackup backup(m_programFolder, m_reporter);
    const auto entries = backup.listBackups();
    // If the backups cannot be listed, the dialog opens with an empty list and OK does nothing.
    if (entries) {
        const QLocale locale = QLocale::system();
        for (const SettingsBackup::Entry& entry : *entries) {
            // The table holds 50 days; more exist only when the clock or the
            // folder was changed by hand.
            if (m_slots.size() >= SettingsBackup::kMaxListed)
                break;
            m_slots << entry.path;
            auto* item = new QListWidgetItem(locale.toString(entry.date, QLocale::LongFormat));
            // The folder was appended just before, so the size is this item's own number: the
            // first entry gets 1 and belongs to m_slots.at(0).
            item->setData(Qt::UserRole, static_cast<int>(m_slots.size()));
            lstSelectDate->addItem(item);
        }
    }
    FormTranslator::SetFormLangString(this, m_texts, look);
    udtRestoreSetting->setFont(heading);
    udtRestoreSetting->setText(m_texts.GetLangString(kForm, QStringLiteral("Caption")));
}

void frmRestoreSetting::onOK()
{
    const QListWidgetItem* item = lstSelectDate->currentItem();
    // A list can have a current item that is not selected; OK must not restore a day the user has
    // not picked.
    if (!item || !item->isSelected())
        return;
    const int slot = item->data(Qt::UserRole).toInt();
    // Missing item data reads as 0, so the check covers that case too and keeps slot - 1 within
    // the list.
    if (slot < 1 || slot > m_slots.size())
        return;
    // No is the default answer, so a second quick Enter does not overwrite the current settings.
    const auto answer = MessageBoxes::show(
        this, QString::fromLatin1(Program::kTitle),
        m_texts.GetLangString(kForm, QStringLiteral("msgRestoreSetting")),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    SettingsBackup backup(m_programFolder, m_reporter);
    // A copy that failed has been reported; the caller must not announce the
    // settings for the next start then.
    if (backup.RestoreSettings(m_slots.at(slot - 1))) {
        m_bCancel = false;
        accept();
    } else {
        // Closes the dialog after a failure too, with m_bCancel still true.
        reject();
    }
}

} // namespace zd::desk

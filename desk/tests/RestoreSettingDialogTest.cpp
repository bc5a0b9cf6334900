/*
 * Runs the settings-restore dialog against a temporary program folder, with real files for the
 * current settings and for the backups. A test lays down dated backup folders, opens the dialog,
 * then clicks or types in it. It judges the outcome by three things: whether the dialog is still
 * visible, the m_bCancel flag, and the content of a.ini afterwards. The yes/no question is
 * answered by a preset in MessageBoxes, which has to be set before the click that raises it.
 */
#include "common/DbConnections.h"
#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/MessageBoxes.h"
#include "desk/frmRestoreSetting.h"
#include "desk/tests/TestFiles.h"
#include "tests/support/ModalDriver.h"
#include "platform/clock.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zd;
using zd::test::readFile;
using zd::test::writeFile;
using desk::frmRestoreSetting;

namespace {

class RestoreSettingDialogTest : public ::testing::Test {
protected:
    // The members are built before this runs, so m_texts receives m_db.language() before
    // InitDBConnection has been called.
    void SetUp() override
    {
        test::ensureApp();
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_db.InitDBConnection(true));
        MessageBoxes::clearHistory();
        // The preset answer and the history outlive a single test, so both are reset here;
        // TearDown resets the answer again so that a Yes cannot reach a later test.
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        m_program = m_root.binDir();
        m_backups = m_program + "/Backup/Settings";
        ASSERT_TRUE(writeFile(m_program + "/a.ini", "current"));
    }
    void TearDown() override { MessageBoxes::setPresetAnswer(QMessageBox::NoButton); }

    // The name is used as it stands, so a test can also create folders the dialog must pass over.
    // A failed ASSERT leaves only this helper, not the calling test.
    void addBackup(const QString& name, const QByteArray& content)
    {
        ASSERT_TRUE(QDir().mkpath(m_backups + '/' + name));
        ASSERT_TRUE(writeFile(m_backups + '/' + name + "/a.ini", content));
    }

    // Uses show() and not a modal loop, so control returns to the test while the dialog is open. A
    // later isVisible() of false then means that the dialog closed itself.
    std::unique_ptr<frmRestoreSetting> makeDialog()
    {
        auto dialog = std::make_unique<frmRestoreSetting>(m_program, m_reporter, m_texts, FormLook());
        dialog->show();
        return dialog;
    }

    static QListWidget* list(QWidget* w) { return w->findChild<QListWidget*>("lstSelectDate"); }
    static QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }

    test::TempRoot m_root;
    // Declaration order matters: m_db is built from m_reporter, and m_texts from m_db.
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_reporter};
    LanguageTexts m_texts{m_db.language(), "ZOLTDESK.EXE", "English"};
    QString m_program;
    QString m_backups;
};

} // namespace

TEST_F(RestoreSettingDialogTest, ListsTheBackupDaysInTheLongDateFormat)
{
    addBackup("2024-03-30", "30th");
    addBackup("2024-03-31", "31st");
    // One name is no date and the next lacks the zero padding, so of four folders only two are
    // listed.
    addBackup("old-backup", "not listed");
    addBackup("2024-3-1", "not listed");
    auto dialog = makeDialog();
    QListWidget* dates = list(dialog.get());
    ASSERT_EQ(dates->count(), 2);
    // The expected text comes from the system locale too, so the test holds on a machine of any
    // language.
    const QLocale locale = QLocale::system();
    EXPECT_EQ(dates->item(0)->text(), locale.toString(QDate(2024, 3, 30), QLocale::LongFormat));
    EXPECT_EQ(dates->item(1)->text(), locale.toString(QDate(2024, 3, 31), QLocale::LongFormat));
    // The number stored with an item counts from 1, while backupFolders() counts from 0: the
    // second row carries 2 and its folder is at(1).
    EXPECT_EQ(dates->item(0)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(dates->item(1)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(dialog->backupFolders().size(), 2);
    EXPECT_TRUE(dialog->backupFolders().at(1).endsWith("/2024-03-31"));
    EXPECT_EQ(dialog->windowTitle(), "Restore Settings");
    EXPECT_EQ(dialog->findChild<QLabel*>("udtRestoreSetting")->text(), "Restore Settings");
    EXPECT_EQ(button(dialog.get(), "cmdOK")->text(), "OK");
}

TEST_F(RestoreSettingDialogTest, OKWithoutABackupOrASelectionDoesNothing)
{
    auto dialog = makeDialog();
    EXPECT_EQ(list(dialog.get())->count(), 0);
    button(dialog.get(), "cmdOK")->click();
    EXPECT_TRUE(dialog->isVisible());
    // The flag is true before any choice is made; only a completed restore clears it.
    EXPECT_TRUE(dialog->m_bCancel);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());

    addBackup("2024-03-31", "backup");
    auto withBackup = makeDialog();
    button(withBackup.get(), "cmdOK")->click();   // nothing selected
    EXPECT_TRUE(withBackup->isVisible());
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(RestoreSettingDialogTest, NoKeepsTheDialogYesRestores)
{
    addBackup("2024-03-30", "30th");
    addBackup("2024-03-31", "31st");
    auto dialog = makeDialog();
    list(dialog.get())->setCurrentRow(0);

    MessageBoxes::setPresetAnswer(QMessageBox::No);
    button(dialog.get(), "cmdOK")->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(list(dialog.get())->currentRow(), 0);
    EXPECT_TRUE(dialog->m_bCancel);
    EXPECT_EQ(readFile(m_program + "/a.ini"), "current");
    const auto asked = MessageBoxes::history();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(asked[0].text, "The settings files of the chosen day will replace the current ones.\r\n"
                             "Do you want to restore them?");

    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    // The signal is emitted directly, which needs no mouse position; a double click takes the same
    // path as OK, question included.
    emit list(dialog.get())->itemDoubleClicked(list(dialog.get())->item(0));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->m_bCancel);
    EXPECT_EQ(readFile(m_program + "/a.ini"), "30th");
}

TEST_F(RestoreSettingDialogTest, CancelAndAFailedCopyLeaveCancelSet)
{
    addBackup("2024-03-31", "31st");
    auto cancelled = makeDialog();
    list(cancelled.get())->setCurrentRow(0);
    button(cancelled.get(), "cmdCancel")->click();
    EXPECT_FALSE(cancelled->isVisible());
    EXPECT_TRUE(cancelled->m_bCancel);

    // A folder where the settings file should go makes the copy fail.
    ASSERT_TRUE(QFile::remove(m_program + "/a.ini"));
    // The file had to go first, since a directory cannot be created under a name that a file
    // holds.
    ASSERT_TRUE(QDir().mkpath(m_program + "/a.ini"));
    auto failing = makeDialog();
    list(failing.get())->setCurrentRow(0);
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    button(failing.get(), "cmdOK")->click();
    // The dialog closes after a failed copy as well, so a caller must read m_bCancel to tell
    // failure from success.
    EXPECT_FALSE(failing->isVisible());
    EXPECT_TRUE(failing->m_bCancel);
    EXPECT_GE(m_reporter.reportCount(), 1);
    EXPECT_TRUE(m_reporter.lastSource().startsWith("CopyFiles (")) << m_reporter.lastSource().toStdString();
}

TEST_F(RestoreSettingDialogTest, EnterInTheListIsOkAndEscIsCancel)
{
    addBackup("2024-03-31", "31st");
    auto dialog = makeDialog();
    list(dialog.get())->setCurrentRow(0);
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::keyClick(list(dialog.get()), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->m_bCancel);
    EXPECT_EQ(readFile(m_program + "/a.ini"), "31st");

    auto cancelled = makeDialog();
    list(cancelled.get())->setCurrentRow(0);
    // The preset answer is still Yes here, so a question raised by Esc would be accepted and show
    // up as a cleared m_bCancel.
    QTest::keyClick(list(cancelled.get()), Qt::Key_Escape);
    EXPECT_FALSE(cancelled->isVisible());
    EXPECT_TRUE(cancelled->m_bCancel);
}

// The backup tool's window driven offscreen: the list at load, backup with
// its question and message, the folder chooser, restore behind its
// questions and an administrator's login, the layout, and a second start.
#include "VaultFixture.h"

#include "tests/support/FocusChain.h"
#include "tests/support/SecondStart.h"
#include "tests/support/LayoutCheck.h"
#include "tools/zoltvault/frmMain.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace vaulttest;
using zd::vault::frmMain;

// Fixture for the window tests. It puts scripted answers in place of the login and the folder
// chooser, so no test waits for a person. Message boxes are likewise not answered by hand: each
// test reads zd::MessageBoxes::history() and presets Yes where it wants one.
class Window : public VaultTest {
protected:
    // Builds the window on the fixture's session and hands it over ready for clicks. What the
    // window should find at load, such as backups, a stored folder or a missing database, must be
    // set up before this call. The hooks capture the fixture, so the window must not outlive the
    // test.
    std::unique_ptr<frmMain> Show()
    {
        auto w = std::make_unique<frmMain>(*session);
        // loginAs is read when the login is asked for, not now, so a test can change the user
        // between clicks on the same window.
        w->login = [this](QWidget*) {
            ++logins;
            return loginAs;
        };
        w->BrowseForFolder = [this](QWidget*, const QString& title) {
            browseTitle = title;
            return chosenFolder;
        };
        w->load();
        w->show();
        // Waits until the window system has really shown the window; clicks and geometry checks
        // are only dependable after that.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Finds a button by its object name, not its caption, so renaming the widget in the form
    // breaks these tests while rewording its label does not.
    static QPushButton* Button(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // The texts of the boxes so far, oldest first; last() is therefore the box that came up most
    // recently.
    QStringList Texts() const
    {
        QStringList out;
        for (const auto& shown : zd::MessageBoxes::history())
            out << shown.text;
        return out;
    }

    // The user name the login hook returns. An empty string stands for a cancelled login.
    QString loginAs = QStringLiteral("admin");
    // Counts the calls of the login hook, including cancelled and refused ones, so a test can show
    // that no login was asked for.
    int logins = 0;
    // What the chooser hook returns. It starts empty, which stands for a cancelled chooser.
    QString chosenFolder;
    QString browseTitle;
};

TEST_F(Window, TheListShowsTheBackupsFoundAtLoadByTheirDates)
{
    MakeBackup(QStringLiteral("2026-02-27"));
    MakeBackup(QStringLiteral("2026-02-28"));
    // A folder whose name is no date must be left out: three folders lie in the store, and two
    // entries are expected below.
    ASSERT_TRUE(QDir().mkpath(StoreFolder() + QStringLiteral("/not a date")));
    auto w = Show();
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Database Backup V")));
    EXPECT_EQ(w->tabs()->tabText(0), QStringLiteral("Backup"));
    EXPECT_EQ(w->tabs()->tabText(1), QStringLiteral("Restore"));
    ASSERT_EQ(w->restoreList()->count(), 2);
    // The newest backup comes first, written in the system's long date format rather than as the
    // folder is named. The expected text is built from the same locale, so the test holds on
    // machines set to other languages.
    EXPECT_EQ(w->restoreList()->item(0)->text(), QLocale::system().toString(QDate(2026, 2, 28), QLocale::LongFormat));
    EXPECT_EQ(w->folderBox()->text(), QString());
}

TEST_F(Window, BackupAsksFirstThenBacksUpPrunesAndSaysSo)
{
    // The new backup goes into 2026-03-01, so this one is 45 days old and gets pruned, while the
    // one of 2026-02-15 is 14 days old and stays.
    const QString old = MakeBackup(QStringLiteral("2026-01-15"));
    const QString recent = MakeBackup(QStringLiteral("2026-02-15"));
    auto w = Show();

    // The default answer, No, backs up nothing.
    QTest::mouseClick(Button(w.get(), "cmdBackup"), Qt::LeftButton);
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1);
    EXPECT_EQ(zd::MessageBoxes::history().first().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(QFileInfo::exists(StoreFolder() + QStringLiteral("/2026-03-01")));

    zd::MessageBoxes::clearHistory();
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(Button(w.get(), "cmdBackup"), Qt::LeftButton);
    // The message names the folder the copy went into.
    EXPECT_EQ(Texts().last(), QStringLiteral("The database was backed up into %1.")
                                  .arg(QDir::toNativeSeparators(StoreFolder() + QStringLiteral("/2026-03-01"))))
        << Shown();
    EXPECT_EQ(zd::MessageBoxes::history().last().title, QStringLiteral("Zoltvault"));
    // Reads the copy itself, so the test shows that the rows arrived and not merely that a file
    // exists.
    EXPECT_EQ(PluNumbers(StoreFolder() + QStringLiteral("/2026-03-01/ZOLTDESK.mdb")), (QList<int>{1, 2}));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent));
    // The list shows what was found when the window opened.
    EXPECT_EQ(w->restoreList()->count(), 2);
}

TEST_F(Window, AFailedBackupSaysSoAndPrunesNothing)
{
    // Ninety days older than 2026-03-01, so a successful backup would prune it. That it is still
    // there at the end shows that pruning waits for a good copy.
    const QString old = MakeBackup(QStringLiteral("2025-12-01"));
    auto w = Show();
    // The fixture's own connection has to let go of the file before it is moved away.
    db.close();
    ASSERT_TRUE(QFile::rename(root.mainDb(), root.mainDb() + QStringLiteral(".away")));
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    // Cleared right before the click, so that entry 0 is the question and entry 1 the failure.
    zd::MessageBoxes::clearHistory();
    QTest::mouseClick(Button(w.get(), "cmdBackup"), Qt::LeftButton);
    // The question, then one box: what failed with the file and why, then
    // what it means.
    const auto shown = zd::MessageBoxes::history();
    ASSERT_EQ(shown.size(), 2) << Shown();
    EXPECT_EQ(shown[1].title, QStringLiteral("Zoltvault"));
    const QStringList lines = shown[1].text.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << Shown();
    EXPECT_EQ(lines[0], QStringLiteral("The main database could not be copied: the file is missing or cannot be opened (%1)")
                            .arg(root.mainDb()));
    EXPECT_EQ(lines[1], QStringLiteral("The database could not be backed up."));
    EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral("/ZOLTDESK.mdb")));
}

// A backup folder that cannot be made is one box in plain words: the
// folder, the system's reason, and that there is no backup; no second box.
TEST_F(Window, ABackupFolderThatCannotBeMadeIsOneBoxWithThePathAndTheReason)
{
    QTemporaryDir elsewhere;
    // A plain file stands where the backup folder is expected. No folder can be made beneath a
    // file, which makes the system answer "Not a directory" whatever rights the test runs with.
    QFile blocker(elsewhere.filePath(QStringLiteral("taken")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(session->setDBBackupDir(blocker.fileName()));
    auto w = Show();
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    zd::MessageBoxes::clearHistory();
    QTest::mouseClick(Button(w.get(), "cmdBackup"), Qt::LeftButton);
    const auto shown = zd::MessageBoxes::history();
    ASSERT_EQ(shown.size(), 2) << Shown();
    EXPECT_EQ(shown[1].title, QStringLiteral("Zoltvault"));
    EXPECT_EQ(shown[1].icon, QMessageBox::Warning);
    EXPECT_EQ(shown[1].text,
              QStringLiteral("The folder %1/ZOLTCOREDB_BAK cannot be made: Not a directory\n"
                             "The database could not be backed up.")
                  .arg(blocker.fileName()))
        << Shown();
    // Support finds the routine in the log.
    EXPECT_TRUE(shown[1].source.startsWith(QStringLiteral("MakeDir "))) << Shown();
}

TEST_F(Window, TheChosenFolderIsStoredAndACancelledChooserChangesNothing)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(session->setDBBackupDir(elsewhere.path()));
    auto w = Show();
    // The folder is stored with a closing slash even when it was given without one, so the
    // expected values here add it.
    EXPECT_EQ(w->folderBox()->text(), elsewhere.path() + u'/');
    QTest::mouseClick(Button(w.get(), "cmdBrowser"), Qt::LeftButton);
    EXPECT_EQ(browseTitle, QStringLiteral("Choose the folder for the database backups"));
    EXPECT_EQ(session->DBBackupDir(), elsewhere.path() + u'/');
    EXPECT_EQ(w->folderBox()->text(), elsewhere.path() + u'/');

    chosenFolder = root.file(QStringLiteral("backups"));
    QTest::mouseClick(Button(w.get(), "cmdBrowser"), Qt::LeftButton);
    // Read from the ini file itself, not through the session, to show that the choice was written
    // to disk.
    EXPECT_EQ(zd::ini::readString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("DBBackupDir")),
              chosenFolder + u'/');
    EXPECT_EQ(w->folderBox()->text(), chosenFolder + u'/');
}

TEST_F(Window, RestoreNeedsAChoiceTwoYesesAndAnAdministrator)
{
    MakeBackup(QStringLiteral("2026-02-20"));
    // Emptying the live table makes a restore visible: Plus() gives 0 as long as nothing was
    // restored and 2 once the backup is back.
    Exec(QStringLiteral("DELETE FROM PLU"));
    auto w = Show();
    ASSERT_EQ(w->restoreList()->count(), 1);
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);

    // Nothing chosen: nothing asked.
    QTest::mouseClick(Button(w.get(), "cmdRestore"), Qt::LeftButton);
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
    w->restoreList()->setCurrentRow(0);

    // A user who is no administrator is refused.
    zd::db::Database users;
    ASSERT_TRUE(users.open(root.usersDb()));
    // The login hook only supplies a name; the refusal below depends on the type stored with that
    // name in the users database.
    ASSERT_TRUE(users.exec(QStringLiteral("INSERT INTO Users (UserName, Password, Type) VALUES ('clerk', '', 'USER')")));
    loginAs = QStringLiteral("clerk");
    QTest::mouseClick(Button(w.get(), "cmdRestore"), Qt::LeftButton);
    EXPECT_EQ(Texts().last(), QStringLiteral("Only an administrator may restore the database.")) << Shown();
    EXPECT_EQ(Plus(), 0);
    // A cancelled login ends it quietly.
    loginAs.clear();
    zd::MessageBoxes::clearHistory();
    QTest::mouseClick(Button(w.get(), "cmdRestore"), Qt::LeftButton);
    // Just the two questions: they come before the login, and the cancelled login adds no box of
    // its own.
    EXPECT_EQ(zd::MessageBoxes::history().size(), 2);
    EXPECT_EQ(Plus(), 0);

    loginAs = QStringLiteral("admin");
    zd::MessageBoxes::clearHistory();
    QTest::mouseClick(Button(w.get(), "cmdRestore"), Qt::LeftButton);
    // Compares the whole history, so the order of the two questions and the final message is
    // checked, and an extra box would fail the test. The three values go into one arg() call, so a
    // percent sign in a path is not taken for a placeholder.
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("Please close the other programs of the suite first.\r\nGo on?"),
                                    QStringLiteral("The main database will be replaced by the chosen backup. Every "
                                                   "change since that day is lost.\r\nRestore it?"),
                                    QStringLiteral("The database was restored.\r\nThe backup of %1 (%2) was written into %3.")
                                        .arg(w->restoreList()->item(0)->text(), StoreFolder() + QStringLiteral("/2026-02-20"),
                                             root.mainDb())}))
        << Shown();
    EXPECT_EQ(Plus(), 2);
    EXPECT_FALSE(w->m_bCancel);
    // The clerk, the cancelled login and the administrator make three. The first click, with no
    // backup chosen, never got as far as a login.
    EXPECT_EQ(logins, 3);
}

TEST_F(Window, ARestoreWithTheLiveFileGoneMakesItAndSaysWhatWentWhere)
{
    const QString folder = MakeBackup(QStringLiteral("2026-02-20"));
    db.close();
    // The live file is removed before the window opens, so this also shows that the window loads
    // without a main database.
    ASSERT_TRUE(QFile::remove(root.mainDb()));
    auto w = Show();
    w->restoreList()->setCurrentRow(0);
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(Button(w.get(), "cmdRestore"), Qt::LeftButton);
    // %3 stands twice in the text, and arg() fills both places with the path of the live file.
    EXPECT_EQ(Texts().last(), QStringLiteral("The database was restored.\r\nThe backup of %1 (%2) was written into %3.\r\n"
                                             "%3 was missing: it was made from the backup.")
                                  .arg(w->restoreList()->item(0)->text(), folder, root.mainDb()))
        << Shown();
    EXPECT_EQ(zd::MessageBoxes::history().last().icon, QMessageBox::Information);
    EXPECT_EQ(PluNumbers(root.mainDb()), (QList<int>{1, 2}));
    EXPECT_FALSE(w->m_bCancel);
}

TEST_F(Window, NoToTheFirstQuestionAsksNoMoreAndLogsNobodyIn)
{
    MakeBackup(QStringLiteral("2026-02-20"));
    Exec(QStringLiteral("DELETE FROM PLU"));
    auto w = Show();
    w->restoreList()->setCurrentRow(0);
    // No answer is preset here, so the first question gets the default No. One box and no login
    // show that the restore stops right there.
    QTest::mouseClick(Button(w.get(), "cmdRestore"), Qt::LeftButton);
    EXPECT_EQ(zd::MessageBoxes::history().size(), 1);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(Plus(), 0);
    EXPECT_TRUE(w->m_bCancel);
}

TEST_F(Window, NothingIsCutTabFollowsTheEyeAndEscCloses)
{
    MakeBackup(QStringLiteral("2026-02-20"));
    auto w = Show();
    const QRect screen = w->screen()->availableGeometry();
    // manhattanLength adds the horizontal and vertical offsets, so the window may be off centre by
    // 2 and 2 pixels, but not by 3 and 2. The slack allows for rounding.
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 4);
    for (int tab : {0, 1}) {
        w->tabs()->setCurrentIndex(tab);
        // From the smallest size the window asks for up to a large screen. The hint is taken again
        // for each tab, after that tab has become the current one.
        for (const QSize size : {w->minimumSizeHint(), QSize(1024, 768), QSize(1900, 1150)}) {
            w->resize(size);
            // Lets the pending resize and layout events run; otherwise the check could measure the
            // positions from before the resize.
            QApplication::processEvents();
            EXPECT_EQ(zd::test::layoutFaults(w.get()), QStringList()) << tab << " " << size.width();
        }
        EXPECT_EQ(zd::test::tabOrderBreak(w.get()).toStdString(), "") << tab;
    }
    // Covers the buttons of both tabs, hidden ones included. A caption starting with "cmd" would
    // be an object name left in place of a real label.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        EXPECT_FALSE(b->text().isEmpty() || b->text().startsWith(QStringLiteral("cmd"))) << b->objectName().toStdString();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// Needs neither the fixture nor a window: the helper starts the program while the instance lock is
// held and returns what went wrong, so an empty string means that the second start behaved.
TEST(SingleInstance, ASecondStartEndsAtOnce)
{
    EXPECT_EQ(zd::test::SecondStartWhileHeldFaults(QString::fromLatin1(zd::vault::ZoltvaultSession::kInstanceLock), QStringLiteral(ZOLTVAULT_PROGRAM)), QString());
}

} // namespace

// The main window's users and rights editor, options dialog, about box, Tool
// menu and user-tool editor on the offscreen platform, each reached through
// its command as a user reaches it.
#include "desk/tests/MainWindowFixture.h"

#include "common/ComboHelpers.h"
#include "common/WindowPlacement.h"
#include "common/SavedLine.h"
#include "desk/admin/frmPermission.h"
#include "desk/main/CommandBars.h"
#include "desk/main/CommandIds.h"
#include "desk/main/frmAbout.h"
#include "desk/options/frmOption.h"
#include "desk/store/StoreTreeView.h"
#include "desk/tests/TestFiles.h"
#include "desk/tools/ProgramStarter.h"
#include "desk/tools/frmToolConfig.h"
#include "login/LoginCheck.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace zd;
using namespace zd::desk;
using zd::desk::mwtest::MainWindowFixture;

namespace {

// Searches the whole subtree of w by object name. Callers use the result unchecked, so the name
// must belong to a button the window really has.
QPushButton* button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Finds the first tree item of a command, in tree order and at whatever depth, by the key held in
// column 0 under UserRole. The key starts with "L.", the id and a dot; that closing dot keeps a
// search for 14 from matching the key of 145. Null means the command stands nowhere in the tree.
QTreeWidgetItem* itemOfCommand(QTreeWidget* tree, int id)
{
    const QString prefix = QStringLiteral("L.%1.").arg(id);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString().startsWith(prefix))
            return *it;
    }
    return nullptr;
}

// Counts how many places a command has in the tree, since the same command may stand in a menu and
// in several pop-ups. Each comparison adds 0 or 1.
int commandCount(QTreeWidget* tree, int id)
{
    int n = 0;
    const QString prefix = QStringLiteral("L.%1.").arg(id);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        n += (*it)->data(0, Qt::UserRole).toString().startsWith(prefix);
    return n;
}

class AdministrationWindowsTest : public MainWindowFixture {
protected:
    db::Database& usersDb() { return program().connections.users(); }

    // Gives the number under which a menu command is forbidden: the ID of its row in the language
    // table, whose Caption is "frmMain." followed by the key. Should several rows carry that
    // caption, the lowest ID counts.
    qint64 functionOf(const QString& key)
    {
        return program()
            .connections.language()
            .scalar("SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = 'ZOLTDESK.EXE' AND Caption = ? ORDER BY ID LIMIT 1",
                    {QStringLiteral("frmMain.") + key})
            .toLongLong();
    }

    // Reads what is forbidden to a user as a set, so tests compare it with functionOf values
    // regardless of row order. The name is bound as a parameter, which lets O'Brien through
    // without doubling the apostrophe.
    QSet<qint64> prohibitions(const QString& name)
    {
        QSet<qint64> out;
        const auto rows = usersDb().query("SELECT ProhibitFunID FROM UserProhibitFun WHERE UserName = ?", {name});
        for (const QVariantList& row : rows->rows())
            out.insert(row.value(0).toLongLong());
        return out;
    }

    // Runs the command whose window is modal, acting on it once it shows.
    template <class Window>
    void withModal(int command, std::function<void(Window*)> act)
    {
        bool shown = false;
        // The watcher has to be set before the command runs, because a modal window holds Execute
        // until it closes.
        zd::test::whenModal<Window>([&](Window* w) {
            shown = true;
            act(w);
            // A window the action left open is closed here, or Execute would not return. This also
            // covers a failed ASSERT inside the action, which leaves just the action and not this
            // wrapper.
            if (w->isVisible())
                w->reject();
        });
        m_window->Execute(command);
        // A failed ASSERT returns from this method alone; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(shown) << "the window of command " << command << " did not show";
    }

    // Links the stand-in program into the root under the name.
    QString install(const QString& relative)
    {
        // The folder must exist before the link can be made in it. The returned path is the link's
        // own, which is also what started() expects.
        const QString path = m_root.file(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(QFile::link(QStringLiteral(DESK_FAKE_PROGRAM), path)) << path.toStdString();
        return path;
    }

    // What the stand-in wrote when it ran: its working folder, then its
    // arguments; empty when it did not run in time.
    static QStringList started(const QString& program)
    {
        const QString file = program + QStringLiteral(".started");
        if (!QTest::qWaitFor([&] { return QFile::exists(file); }, 10000))
            return {};
        // Skipping empty parts drops the one after the last line break; an argument that is itself
        // empty would not show up either.
        return QString::fromLocal8Bit(test::readFile(file)).split(u'\n', Qt::SkipEmptyParts);
    }
};

// ------------------------------------------------------------------ users and rights

TEST_F(AdministrationWindowsTest, TheRightsEditorOpensWithTheMenuBarAndTheOrdinaryUsers)
{
    // The second argument lists the commands forbidden to the user, here none. Of the two, clerk
    // alone is expected in the user box further down, because boss is an administrator.
    addUser("clerk", {});
    addUser("boss", {}, "ADMINISTRATOR");
    openWindow();
    withModal<frmPermission>(cmd::Permission, [&](frmPermission* d) {
        EXPECT_EQ(d->windowTitle(), "Users and Rights");
        QTreeWidget* all = d->allTree();
        ASSERT_EQ(all->topLevelItemCount(), 1);
        QTreeWidgetItem* root = all->topLevelItem(0);
        EXPECT_EQ(root->text(0), "    *    ");
        EXPECT_TRUE(root->isExpanded());
        EXPECT_EQ(all->currentItem(), root);
        // The menus of the bar under the root, the tree's pop-ups among them.
        QStringList menus;
        for (int i = 0; i < root->childCount(); ++i)
            menus << root->child(i)->text(0);
        // Compares the first seven entries, the menus of the bar; the pop-ups come after them and
        // are checked through the count on the next line.
        EXPECT_EQ(menus.mid(0, 7), QStringList({"File", "Edit", "View", "Setting", "Communicate", "Tools", "Help"}));
        EXPECT_EQ(commandCount(all, cmd::SendPLUByDept), 4) << "the Communicate menu and the three tree pop-ups";
        EXPECT_EQ(d->userTree()->topLevelItemCount(), 0);
        EXPECT_EQ(d->userBox()->currentText(), "");
        EXPECT_EQ(ComboHelpers::entries(d->userBox()), QStringList({"clerk"}));
    });
}

TEST_F(AdministrationWindowsTest, ChoosingAUserShowsTheCommandsTheUserMayUse)
{
    addUser("clerk", {"mnuID_MENU_EDIT_DEL_PLU", "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT"});
    openWindow();
    withModal<frmPermission>(cmd::Permission, [&](frmPermission* d) {
        d->userBox()->setCurrentIndex(0);
        // Setting the index in code does not emit textActivated, which Qt reserves for a choice
        // made by the user, so the signal is sent by hand.
        emit d->userBox()->textActivated("clerk");
        QTreeWidget* mine = d->userTree();
        EXPECT_EQ(itemOfCommand(mine, cmd::DelPLU), nullptr);
        // The full tree holds this command four times, as the test before shows. A single stored
        // prohibition has to take away every one of the four.
        EXPECT_EQ(commandCount(mine, cmd::SendPLUByDept), 0) << "forbidden in every place";
        EXPECT_NE(itemOfCommand(mine, cmd::NewPLU), nullptr);
        // The stored password is not shown for a chosen user; the box stays empty.
        EXPECT_EQ(d->passwordBox()->text(), "");
    });
}

TEST_F(AdministrationWindowsTest, ASavedProhibitionDisablesTheCommandAtTheNextLogin)
{
    MainWindow& w = openWindow();
    withModal<frmPermission>(cmd::Permission, [&](frmPermission* d) {
        // The name is typed, not chosen, because clerk does not exist yet. Together with a
        // password this makes saving create the user.
        d->userBox()->setEditText("clerk");
        d->passwordBox()->setText("n3w pass");
        // Moving the root to the right grants the whole menu tree at once. Taking Refresh back
        // afterwards leaves exactly one command missing from the user's side.
        d->allTree()->setCurrentItem(d->allTree()->topLevelItem(0));
        button(d, "ToRight")->click();
        QTreeWidgetItem* refresh = itemOfCommand(d->userTree(), cmd::Refresh);
        ASSERT_NE(refresh, nullptr);
        d->userTree()->setCurrentItem(refresh);
        button(d, "ToLeft")->click();
        EXPECT_EQ(itemOfCommand(d->userTree(), cmd::Refresh), nullptr);
        button(d, "cmdSave")->click();
        // Saved: the editor is back at its loaded state, the user listed.
        EXPECT_EQ(d->userBox()->currentText(), "");
        EXPECT_EQ(d->userTree()->topLevelItemCount(), 0);
        EXPECT_EQ(ComboHelpers::entries(d->userBox()), QStringList({"clerk"}));
        // The window's foot says what was stored.
        EXPECT_TRUE(d->savedLine()->text().endsWith("User clerk and their rights saved."))
            << d->savedLine()->text().toStdString();
    });
    // What is stored is what the user's tree lacks: all was granted but Refresh, so the set holds
    // that one ID.
    EXPECT_EQ(prohibitions("clerk"), QSet<qint64>({functionOf("mnuID_MENU_EDIT_REFRESH")}));
    // Checks the new password through the login itself, so the test does not depend on the form in
    // which the password is stored.
    EXPECT_EQ(login::LoginCheck::GetLoginStatus(usersDb(), "clerk", "n3w pass").outcome,
              login::LoginCheck::Outcome::Accepted);

    // The administrator keeps the command; the clerk loses it at his login.
    EXPECT_TRUE(enabled(cmd::Refresh));
    // Both the answer to the question and the name for the next login must be in place beforehand,
    // since the logout command runs through to the new login before it returns.
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    m_nextLogin = "clerk";
    w.Execute(cmd::Logout);
    EXPECT_EQ(program().userName, "clerk");
    EXPECT_FALSE(enabled(cmd::Refresh));
    EXPECT_FALSE(w.commandBars()->standardToolbar()->actions().first()->isEnabled());
    // A command nobody forbade stays enabled, which shows that the login did not simply disable
    // everything.
    EXPECT_TRUE(enabled(cmd::FieldChooser));
    // Nor may he open the editor or the tool configuration.
    EXPECT_FALSE(enabled(cmd::Permission));
    EXPECT_FALSE(enabled(cmd::ToolConfig));
}

// A refused save has to leave three things as they were: the typed name, the empty line at the
// window's foot and the Users table.
TEST_F(AdministrationWindowsTest, ANewUserWithoutAPasswordIsRefused)
{
    openWindow();
    withModal<frmPermission>(cmd::Permission, [&](frmPermission* d) {
        d->userBox()->setEditText("nopass");
        button(d, "cmdSave")->click();
        EXPECT_EQ(lastMessage(), "A new user needs a password.");
        EXPECT_EQ(d->userBox()->currentText(), "nopass") << "what was typed stays";
        EXPECT_EQ(d->savedLine()->text(), "") << "nothing was saved";
    });
    EXPECT_EQ(usersDb().scalar("SELECT COUNT(*) FROM Users WHERE UserName = 'nopass'").toInt(), 0);
}

TEST_F(AdministrationWindowsTest, EnterNeverSavesRightsTheEditorHasNotShown)
{
    addUser("clerk", {"mnuID_MENU_EDIT_DEL_PLU"});
    openWindow();
    withModal<frmPermission>(cmd::Permission, [&](frmPermission* d) {
        // The key presses below depend on keyboard focus, so the window is made the active one
        // first.
        d->activateWindow();
        // A new name and its password, then Enter: the rights show first.
        d->userBox()->setEditText("newbie");
        d->passwordBox()->setFocus();
        d->passwordBox()->setText("pw 1");
        // The user's tree is still empty at this point. Enter therefore loads the rights and keeps
        // the typed password, and the table has no row for newbie yet.
        QTest::keyClick(d->passwordBox(), Qt::Key_Return);
        EXPECT_EQ(usersDb().scalar("SELECT COUNT(*) FROM Users WHERE UserName = 'newbie'").toInt(), 0);
        EXPECT_NE(itemOfCommand(d->userTree(), cmd::NewPLU), nullptr);
        EXPECT_EQ(d->passwordBox()->text(), "pw 1");
        // The second Enter saves what is shown.
        QTest::keyClick(d->passwordBox(), Qt::Key_Return);
        EXPECT_EQ(usersDb().scalar("SELECT COUNT(*) FROM Users WHERE UserName = 'newbie'").toInt(), 1);
        EXPECT_EQ(d->userBox()->currentText(), "");

        // Enter in the user box shows that user's rights.
        d->userBox()->setEditText("clerk");
        QTest::keyClick(d->userBox()->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(itemOfCommand(d->userTree(), cmd::DelPLU), nullptr);
        QTreeWidgetItem* item = itemOfCommand(d->userTree(), cmd::NewPLU);
        ASSERT_NE(item, nullptr);
        d->userTree()->setCurrentItem(item);
        // The command may stand in several places, so the count is taken before the move. ToLeft
        // takes away the selected item alone, which makes the expected result one less and not
        // zero.
        const int copies = commandCount(d->userTree(), cmd::NewPLU);
        // Enter on a button presses it.
        button(d, "ToLeft")->setFocus();
        ASSERT_EQ(d->focusWidget(), button(d, "ToLeft"));
        QTest::keyClick(button(d, "ToLeft"), Qt::Key_Return);
        EXPECT_EQ(commandCount(d->userTree(), cmd::NewPLU), copies - 1);
        // Escape drops the change just made to clerk's tree. The check after the dialog relies on
        // it: clerk still has the single prohibition given at the start.
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    });
    // A new user is shown with every command allowed, so saving that unchanged view stores no
    // prohibition.
    EXPECT_TRUE(prohibitions("newbie").isEmpty());
    EXPECT_EQ(login::LoginCheck::GetLoginStatus(usersDb(), "newbie", "pw 1").outcome,
              login::LoginCheck::Outcome::Accepted);
    EXPECT_EQ(prohibitions("clerk"), QSet<qint64>({functionOf("mnuID_MENU_EDIT_DEL_PLU")}));
}

TEST_F(AdministrationWindowsTest, DeleteAsksAndRemovesTheUserWithTheProhibitions)
{
    // The apostrophe in the name tests that deleting and reading work with a character that ends a
    // text literal in SQL.
    addUser("O'Brien", {"mnuID_MENU_EDIT_DEL_PLU"});
    openWindow();
    // Cancel has to come first: it must leave the user in place, so that the second round still
    // has somebody to delete.
    for (auto answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        MessageBoxes::setPresetAnswer(answer);
        withModal<frmPermission>(cmd::Permission, [&](frmPermission* d) {
            d->userBox()->setEditText("O'Brien");
            button(d, "cmdDelete")->click();
            EXPECT_EQ(lastMessage(), "Do you want to delete the user 'O'Brien'");
            // Both sides are truth values, so one line covers both rounds: the foot reports a
            // deletion after Ok and must not after Cancel.
            EXPECT_EQ(d->savedLine()->text().endsWith("User O'Brien deleted."), answer == QMessageBox::Ok);
        });
        // Here the name is written into the statement itself, where two apostrophes stand for one.
        const int rows = usersDb().scalar("SELECT COUNT(*) FROM Users WHERE UserName = 'O''Brien'").toInt();
        EXPECT_EQ(rows, answer == QMessageBox::Ok ? 0 : 1);
        EXPECT_EQ(prohibitions("O'Brien").isEmpty(), answer == QMessageBox::Ok);
    }
}

TEST_F(AdministrationWindowsTest, AnAdministratorsNameChangesNothing)
{
    openWindow();
    // The stored password is kept as it is and compared after the attempt, so a change in whatever
    // form would be noticed.
    const QVariant before = usersDb().scalar("SELECT Password FROM Users WHERE UserName = 'admin'");
    withModal<frmPermission>(cmd::Permission, [&](frmPermission* d) {
        d->userBox()->setEditText("admin");
        d->passwordBox()->setText("taken over");
        button(d, "cmdSave")->click();
        // The answer is set to Ok so that a question, if one were asked, would be confirmed. The
        // user then survives because the editor refuses, not because the question was cancelled.
        MessageBoxes::setPresetAnswer(QMessageBox::Ok);
        button(d, "cmdDelete")->click();
    });
    EXPECT_EQ(usersDb().scalar("SELECT Password FROM Users WHERE UserName = 'admin'"), before);
    EXPECT_TRUE(prohibitions("admin").isEmpty());
    // The administrator is the sole user in this test; a count of 1 means nobody was removed and
    // nobody added.
    EXPECT_EQ(usersDb().scalar("SELECT COUNT(*) FROM Users").toInt(), 1);
}

TEST_F(AdministrationWindowsTest, OrdinaryUsersReachNeitherEditor)
{
    addUser("clerk", {});
    MainWindow& w = openWindow("clerk");
    bool shown = false;
    // Waits for a dialog of any kind, so it would catch the rights editor as well as some other
    // modal window opened in its place.
    zd::test::whenModal<QDialog>([&](QDialog* d) {
        shown = true;
        d->reject();
    });
    w.Execute(cmd::Permission);
    w.Execute(cmd::ToolConfig);
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    // The tool editor is not modal and would slip past the watcher, so its absence is checked
    // through the window's own pointer.
    EXPECT_EQ(w.toolConfig(), nullptr);
    // The watcher still waits for a modal window: it takes this one.
    if (!shown) {
        // The watcher's callback refers to the local variable shown and must be used up before
        // this test ends. Otherwise it could fire in a later test and close that test's dialog.
        // The callback rejects the dummy, which ends its exec().
        QDialog dummy;
        dummy.exec();
    }
}

// ------------------------------------------------------------------ options

TEST_F(AdministrationWindowsTest, OptionsShowTheSettingsAndOKStoresThem)
{
    MainWindow& w = openWindow();
    withModal<frmOption>(cmd::Option, [&](frmOption* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>("txtPLUPageSize")->text(), QString::number(program().settings.pluPageSize));
        // With the code page taken from the system there is nothing to select, so the list is
        // filled but disabled.
        EXPECT_TRUE(d->findChild<QRadioButton*>("optDependOnSysCode")->isChecked());
        EXPECT_FALSE(d->findChild<QComboBox*>("combCodepageSelect")->isEnabled());
        EXPECT_EQ(d->findChild<QComboBox*>("combCodepageSelect")->count(), 4);
        d->findChild<QLineEdit*>("txtPLUPageSize")->setText("25");
        d->findChild<QCheckBox*>("chkUseMainGroup")->setChecked(false);
        d->findChild<QRadioButton*>("optUpdateAll")->setChecked(true);
        d->findChild<QCheckBox*>("chkUseKFonts")->setChecked(true);
        // Enter in a text box has to act like OK; the dialog closes as confirmed and the new
        // values are stored.
        QTest::keyClick(d->findChild<QLineEdit*>("txtPLUPageSize"), Qt::Key_Return);
        EXPECT_FALSE(d->m_bCancel);
        // None of the four changes touches the code page, so the scale records need no rebuilding.
        EXPECT_FALSE(d->rebuilt());
    });
    // The file has its own form for each value: the main group box is written as a word, the K
    // fonts box as 1, and the chosen radio button as the number 2. The program's settings in
    // memory must change along with the file.
    EXPECT_EQ(ini("Setting", "PLUPageSize"), "25");
    EXPECT_EQ(ini("Setting", "UseMainGroup"), "False");
    EXPECT_EQ(ini("Setting", "SetImportType"), "2");
    EXPECT_EQ(ini("Setting", "UseKFonts"), "1");
    EXPECT_EQ(program().settings.pluPageSize, 25);
    EXPECT_FALSE(program().settings.useMainGroup);
    EXPECT_EQ(program().settings.setImportType, 2);
    EXPECT_EQ(lastMessage(), "The settings take full effect at the next start of the program.");
    // The tree was built again without main groups.
    EXPECT_EQ(w.storeTree()->findByKey("MG1"), nullptr);
}

TEST_F(AdministrationWindowsTest, CancelAndARefusedValueStoreNothing)
{
    openWindow();
    // The whole file is compared byte for byte, so a rewrite that merely changed order or spacing
    // would fail the test too.
    const QByteArray before = test::readFile(m_root.mainIni());
    withModal<frmOption>(cmd::Option, [&](frmOption* d) {
        // The value 9 lies above the upper limit of 4, so OK must leave the dialog open.
        d->findChild<QLineEdit*>("txtWeightDecimalPlace")->setText("9");
        button(d, "cmdOK")->click();
        EXPECT_TRUE(d->isVisible()) << "the dialog stays for the value to be mended";
        EXPECT_EQ(lastMessage(), "Weight decimal places must lie between 0 and 4.");
        EXPECT_EQ(d->focusWidget(), d->findChild<QLineEdit*>("txtWeightDecimalPlace"));
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->m_bCancel);
    });
    EXPECT_EQ(test::readFile(m_root.mainIni()), before);
}

// A typed page size that is no number is refused out loud, as a number out
// of range is: the message names the box, the focus is on it, nothing is
// stored.
TEST_F(AdministrationWindowsTest, APageSizeThatIsNoNumberIsRefusedWithTheFocusOnItsBox)
{
    openWindow();
    const QByteArray before = test::readFile(m_root.mainIni());
    // Three ways to be no number: no digits, digits with a letter behind them, and nothing at all.
    // The middle one matters because a lenient reading would take "25x" as 25, which is within the
    // range.
    for (const char* typo : {"abc", "25x", ""}) {
        withModal<frmOption>(cmd::Option, [&](frmOption* d) {
            auto* box = d->findChild<QLineEdit*>("txtPLUPageSize");
            box->setText(QString::fromLatin1(typo));
            button(d, "cmdOK")->click();
            EXPECT_TRUE(d->isVisible()) << typo;
            EXPECT_EQ(lastMessage(), "PLUs per page must lie between 1 and 10000.") << typo;
            EXPECT_EQ(d->focusWidget(), box) << typo;
            QTest::keyClick(d, Qt::Key_Escape);
        });
    }
    EXPECT_EQ(test::readFile(m_root.mainIni()), before);
}

// The box shows words from the language table while the file holds TRUE or FALSE. Storing a shown
// word would break as soon as the language changes, so both sides are checked separately.
TEST_F(AdministrationWindowsTest, TheDriverLogShowsWordsOfTheLanguageTableAndStoresTheSettingsWords)
{
    openWindow();
    withModal<frmOption>(cmd::Option, [&](frmOption* d) {
        auto* log = d->findChild<QComboBox*>("cboKVZDoLog");
        ASSERT_NE(log, nullptr);
        QStringList shown;
        for (int i = 0; i < log->count(); ++i)
            shown << log->itemText(i);
        EXPECT_EQ(shown, (QStringList{"On", "Off"}));
        EXPECT_EQ(log->currentText(), program().settings.doLog ? "On" : "Off");
        log->setCurrentIndex(log->findText("On"));
        button(d, "cmdOK")->click();
        EXPECT_FALSE(d->m_bCancel);
    });
    // Upper case makes the comparison independent of how the word is written, True or TRUE.
    EXPECT_EQ(ini("KVZTCP", "DoLog").toUpper(), "TRUE");
    // Opening the dialog again proves the way back from the stored word to the shown one. Going to
    // On and then to Off covers both values, whichever was set at the start.
    withModal<frmOption>(cmd::Option, [&](frmOption* d) {
        auto* log = d->findChild<QComboBox*>("cboKVZDoLog");
        EXPECT_EQ(log->currentText(), "On");
        log->setCurrentIndex(log->findText("Off"));
        button(d, "cmdOK")->click();
    });
    EXPECT_EQ(ini("KVZTCP", "DoLog").toUpper(), "FALSE");
}

TEST_F(AdministrationWindowsTest, AChangedCodePageRebuildsEveryScaleRecord)
{
    openWindow();
    // The row goes straight into the table with an empty KVZBinData. That column then serves as a
    // marker: it stays empty until a rebuild fills it.
    ASSERT_TRUE(mainDb().exec("INSERT INTO PLU (PLU_No, PLU_MG, PLU_Commodity, PLU_UPrice, PLU_LBFormat1, PLU_BarFormat, KVZBinData) "
                              "VALUES (7, 1, 'Apple', 1.5, 1, 1, '')"));
    // Unchanged settings leave the records alone.
    withModal<frmOption>(cmd::Option, [&](frmOption* d) { button(d, "cmdOK")->click(); });
    EXPECT_EQ(mainDb().scalar("SELECT KVZBinData FROM PLU WHERE PLU_No = 7").toString(), "");

    withModal<frmOption>(cmd::Option, [&](frmOption* d) {
        d->findChild<QRadioButton*>("optConvertCodepage")->setChecked(true);
        EXPECT_TRUE(d->findChild<QComboBox*>("combCodepageSelect")->isEnabled());
        // The list is enabled once conversion is chosen, and its index is what the file receives:
        // entry 1 becomes LangeCodepageToConvert=1.
        d->findChild<QComboBox*>("combCodepageSelect")->setCurrentIndex(1);
        button(d, "cmdOK")->click();
        EXPECT_TRUE(d->rebuilt());
    });
    EXPECT_EQ(ini("Setting", "SetLanguageCodepage"), "1");
    EXPECT_EQ(ini("Setting", "LangeCodepageToConvert"), "1");
    EXPECT_EQ(program().settings.setLanguageCodepage, 1);
    // The marker is filled now, so the rebuild reached a record that nobody had edited. Its
    // content is not checked here.
    EXPECT_FALSE(mainDb().scalar("SELECT KVZBinData FROM PLU WHERE PLU_No = 7").toString().isEmpty());
}

TEST_F(AdministrationWindowsTest, ASettingsFileThatCannotBeWrittenIsReportedAndNothingTaken)
{
    openWindow();
    const int pageSize = program().settings.pluPageSize;
    ASSERT_TRUE(QFile::remove(m_root.mainIni()));
    // A folder under the file's name cannot be opened for writing, whatever rights the test runs
    // with; a write-protected file would not stop a superuser. It is put there after the window
    // has opened, because the start reads the real file.
    ASSERT_TRUE(QDir().mkpath(m_root.mainIni()));
    withModal<frmOption>(cmd::Option, [&](frmOption* d) {
        d->findChild<QLineEdit*>("txtPLUPageSize")->setText("33");
        button(d, "cmdOK")->click();
        // A failed write counts as not confirmed, and the page size in memory must stay at its old
        // value, as checked after the dialog.
        EXPECT_TRUE(d->m_bCancel);
        EXPECT_TRUE(lastMessage().startsWith("The settings file ")) << lastMessage().toStdString();
    });
    EXPECT_EQ(program().settings.pluPageSize, pageSize);
}

// ------------------------------------------------------------------ about

TEST_F(AdministrationWindowsTest, TheAboutBoxShowsTitleVersionAndEdition)
{
    // Has to be written before the window opens; the edition then appears as the last word of the
    // version line.
    setIni("Setting", "VersionType", "Professional");
    openWindow();
    withModal<frmAbout>(cmd::About, [&](frmAbout* d) {
        EXPECT_EQ(d->windowTitle(), "About Zoltdesk");
        EXPECT_EQ(d->titleLabel()->text(), "Zoltdesk");
        EXPECT_TRUE(d->versionLabel()->text().startsWith("Version "));
        EXPECT_TRUE(d->versionLabel()->text().endsWith(" Professional"));
        EXPECT_FALSE(d->descriptionLabel()->text().isEmpty());
        EXPECT_EQ(d->findChildren<QPushButton*>().size(), 1) << "OK alone";
        QTest::keyClick(d, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    });
}

// ------------------------------------------------------------------ the Tool menu

TEST_F(AdministrationWindowsTest, TheToolMenuOffersThePresentProgramsInOrderThenTheUsersTools)
{
    // Fixed tools are offered if their program is found, so the programs must be in place before
    // the window builds its menu.
    install("bin/Tagcraft");
    install("bin/Rosterkeep");
    install("bin/Zoltvault");
    install("BGD/Zoltbot");
    setIni("Setting", "ToolsCount", "3");
    for (int n = 1; n <= 3; ++n)
        setIni(QStringLiteral("Tools-%1").arg(n), "MenuItemName", QStringLiteral("Mine %1").arg(n));
    // ToolsCount is 3, so this fourth section must be ignored although it has a name.
    setIni("Tools-4", "MenuItemName", "beyond the count");
    addUser("clerk", {"mnuID_MENU_TOOL_TAGCRAFT"});

    MainWindow& admin = openWindow();
    // The 0 is the separator between the fixed tools and the user's own. User tools are numbered
    // from 168 in the order of their sections, so Tools-1 is 168 and Tools-3 is 170.
    EXPECT_EQ(admin.commandBars()->entryIds(cmd::MenuTool), (QList<int>{106, 145, 159, 165, 0, 168, 169, 170}));
    EXPECT_EQ(admin.commandAction(168)->text(), "Mine 1");
    EXPECT_EQ(admin.commandAction(145)->text(), "Label Designer");
    EXPECT_TRUE(enabled(145));
    EXPECT_TRUE(enabled(170)) << "a user tool is offered whether or not its program is there";

    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    m_nextLogin = "clerk";
    admin.Execute(cmd::Logout);
    // After the change of user the menu has been built anew. Command 106 is gone from it, whereas
    // 145, forbidden by a stored prohibition, keeps its place and is merely disabled.
    EXPECT_EQ(admin.commandBars()->entryIds(cmd::MenuTool), (QList<int>{145, 159, 165, 0, 168, 169, 170}));
    EXPECT_FALSE(enabled(145)) << "forbidden to the clerk";
    EXPECT_TRUE(enabled(159));
}

TEST_F(AdministrationWindowsTest, WithoutUserToolsThereIsNoSeparator)
{
    install("bin/Tagcraft");
    // An empty count must be read like zero. The fixed tool is there in both rounds, so a
    // separator after it would show up as an additional 0.
    for (const char* count : {"", "0"}) {
        setIni("Setting", "ToolsCount", count);
        MainWindow& w = openWindow();
        EXPECT_EQ(w.commandBars()->entryIds(cmd::MenuTool), (QList<int>{145}));
        // The next round needs a fresh start to read the changed count, so the window is dropped
        // first and then the startup behind it.
        m_window.reset();
        m_startup.reset();
    }
}

TEST_F(AdministrationWindowsTest, AUserToolShowsItsIconFileOrNoneWhenItsProgramIsMissing)
{
    const QString icon = m_root.file("mine.png");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(icon));
    setIni("Setting", "ToolsCount", "3");
    const QString gone = m_root.file("tools/gone");
    // Each pair is a command line and an icon file, and the program is missing in all three: a
    // readable icon, no icon named, and an icon file that was not created. Pair 0 belongs to
    // Tools-1 and so to command 168.
    const QString cases[][2] = {{gone, icon}, {gone, ""}, {gone, m_root.file("broken.ico")}};
    for (int n = 1; n <= 3; ++n) {
        setIni(QStringLiteral("Tools-%1").arg(n), "MenuItemName", QStringLiteral("Tool %1").arg(n));
        setIni(QStringLiteral("Tools-%1").arg(n), "CmdLine", cases[n - 1][0]);
        setIni(QStringLiteral("Tools-%1").arg(n), "IconFileName", cases[n - 1][1]);
    }
    MainWindow& w = openWindow();
    EXPECT_FALSE(w.commandAction(168)->icon().isNull()) << "its icon file, though the program is missing";
    EXPECT_TRUE(w.commandAction(169)->icon().isNull());
    EXPECT_TRUE(w.commandAction(170)->icon().isNull()) << "an icon file that cannot be read";
    EXPECT_EQ(w.commandAction(170)->text(), "Tool 3") << "the entry stands all the same";
}

TEST_F(AdministrationWindowsTest, AFixedToolStartsInItsFolderWithoutArguments)
{
    const QString tagcraft = install("bin/Tagcraft");
    const QString zoltbot = install("BGD/Zoltbot");
    MainWindow& w = openWindow();
    w.Execute(145);
    // One line means the working folder and no arguments. The canonical path is compared because a
    // process reports its folder with links resolved, which may differ from the path the test
    // built.
    EXPECT_EQ(started(tagcraft), QStringList({QFileInfo(m_root.binDir()).canonicalFilePath()}));
    w.Execute(159);
    EXPECT_EQ(started(zoltbot), QStringList({QFileInfo(m_root.file("BGD")).canonicalFilePath()}));
}

TEST_F(AdministrationWindowsTest, AUserToolStartsItsProgramWithItsParametersAndFolder)
{
    const QString program = install("tools/mine");
    const QString folder = m_root.file("work");
    ASSERT_TRUE(QDir().mkpath(folder));
    setIni("Setting", "ToolsCount", "1");
    setIni("Tools-1", "MenuItemName", "Mine");
    setIni("Tools-1", "CmdLine", program);
    // The quotes hold two words together: the program must receive two arguments, -v and two
    // words, without the quotes.
    setIni("Tools-1", "Parameters", "-v \"two words\"");
    setIni("Tools-1", "WorkingDir", folder);
    MainWindow& w = openWindow();
    // Triggers the menu entry itself instead of calling Execute, so the connection from the entry
    // to the command is tested as well.
    w.commandAction(168)->trigger();
    // The folder set for the tool differs from the one its program lies in, so the first line
    // shows that WorkingDir was followed.
    EXPECT_EQ(started(program), QStringList({QFileInfo(folder).canonicalFilePath(), "-v", "two words"}));
}

TEST_F(AdministrationWindowsTest, AMissingProgramIsReported)
{
    const QString tagcraft = install("bin/Tagcraft");
    setIni("Setting", "ToolsCount", "1");
    setIni("Tools-1", "MenuItemName", "Gone");
    setIni("Tools-1", "CmdLine", m_root.file("tools/gone"));
    MainWindow& w = openWindow();
    // The program went after the menu was built.
    ASSERT_TRUE(QFile::remove(tagcraft));
    // The entry was built while the program was there, so the command is still offered; the check
    // for the file has to happen again at the start.
    w.Execute(145);
    EXPECT_EQ(lastMessage(), "The program cannot be found:\r\n" + tagcraft);
    // This tool's program was missing from the beginning. It is offered nevertheless and reports
    // the path from its CmdLine.
    w.Execute(168);
    EXPECT_EQ(lastMessage(), "The program cannot be found:\r\n" + m_root.file("tools/gone"));
}

TEST_F(AdministrationWindowsTest, ADocumentIsHandedToTheDesktop)
{
    const QString notes = m_root.file("notes.txt");
    ASSERT_TRUE(test::writeFile(notes, "x"));
    setIni("Setting", "ToolsCount", "1");
    setIni("Tools-1", "MenuItemName", "Notes");
    setIni("Tools-1", "CmdLine", notes);
    MainWindow& w = openWindow();
    std::vector<StartRequest> asked;
    // Replaces the start of programs by a recorder, so nothing is opened on the machine running
    // the test. Returning true tells the window that the start succeeded.
    w.startProgram = [&](const StartRequest& r, QString*) {
        asked.push_back(r);
        return true;
    };
    w.Execute(168);
    ASSERT_EQ(asked.size(), 1u);
    // A text file as command line must become a request of the kind Document, with its path handed
    // on unchanged.
    EXPECT_EQ(asked[0].kind, StartRequest::Kind::Document);
    EXPECT_EQ(asked[0].path, notes);
}

// ------------------------------------------------------------------ the user-tool editor

TEST_F(AdministrationWindowsTest, TheToolEditorSavesTheListAndTheMenuFollowsAtOnce)
{
    setIni("Setting", "ToolsCount", "1");
    setIni("Tools-1", "MenuItemName", "First");
    setIni("Tools-1", "CmdLine", "/bin/true");
    MainWindow& w = openWindow();
    // The editor is not modal, so Execute returns at once and the test works on the window
    // directly, without withModal.
    w.Execute(cmd::ToolConfig);
    frmToolConfig* editor = w.toolConfig();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isModal());
    auto* list = editor->findChild<QListWidget*>("lstToolbar");
    ASSERT_EQ(list->count(), 1);

    // A second tool before the first, then saved with Enter.
    list->setCurrentRow(0);
    editor->findChild<QLineEdit*>("txtMenuItemName")->setText("Second");
    EXPECT_FALSE(button(editor, "cmdInsert")->isEnabled()) << "no command line yet";
    editor->findChild<QLineEdit*>("txtCmdLine")->setText("/bin/false");
    EXPECT_TRUE(button(editor, "cmdInsert")->isEnabled());
    // The new entry goes in before the selected row 0, which moves First down to row 1.
    button(editor, "cmdInsert")->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Second");

    // Opening the command again brings the same window, list unsaved.
    w.Execute(cmd::ToolConfig);
    // The same pointer and two rows show that the open editor was brought forward and not
    // replaced, which would have lost the unsaved entry.
    EXPECT_EQ(w.toolConfig(), editor);
    EXPECT_EQ(list->count(), 2);

    QTest::keyClick(editor->findChild<QLineEdit*>("txtMenuItemName"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ini("Setting", "ToolsCount"), "2");
    EXPECT_EQ(ini("Tools-1", "MenuItemName"), "Second");
    EXPECT_EQ(ini("Tools-2", "MenuItemName"), "First");
    // No fixed tool is present here, so the separator comes first. The menu follows without a
    // restart: the two tools are 168 and 169 in their new order.
    EXPECT_EQ(w.commandBars()->entryIds(cmd::MenuTool), (QList<int>{0, 168, 169}));
    EXPECT_EQ(w.commandAction(168)->text(), "Second");
    // The editor goes away through the event loop and not within the key press, so its pointer is
    // given up to five seconds to become null.
    QTest::qWaitFor([&] { return w.toolConfig() == nullptr; }, 5000);
    EXPECT_EQ(w.toolConfig(), nullptr) << "the editor is gone after OK";

    // Confirming again keeps one entry per tool.
    w.Execute(cmd::ToolConfig);
    // The save must replace the list and the menu entries; if it appended them, a third tool would
    // appear as 170.
    QTest::keyClick(w.toolConfig(), Qt::Key_Return);
    EXPECT_EQ(w.commandBars()->entryIds(cmd::MenuTool), (QList<int>{0, 168, 169}));
}

TEST_F(AdministrationWindowsTest, CancellingTheToolEditorLeavesFileAndMenu)
{
    setIni("Setting", "ToolsCount", "1");
    setIni("Tools-1", "MenuItemName", "First");
    setIni("Tools-1", "CmdLine", "/bin/true");
    MainWindow& w = openWindow();
    // Read after the window has opened, so anything the start may write does not count as a change
    // made by the editor.
    const QByteArray before = test::readFile(m_root.mainIni());
    w.Execute(cmd::ToolConfig);
    frmToolConfig* editor = w.toolConfig();
    ASSERT_NE(editor, nullptr);
    editor->findChild<QListWidget*>("lstToolbar")->setCurrentRow(0);
    // Deleting empties the list on screen, while file and menu wait for a confirmation that Escape
    // does not give.
    button(editor, "cmdDelete")->click();
    EXPECT_EQ(editor->findChild<QListWidget*>("lstToolbar")->count(), 0);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(test::readFile(m_root.mainIni()), before);
    EXPECT_EQ(w.commandBars()->entryIds(cmd::MenuTool), (QList<int>{0, 168}));
}

} // namespace

// ------------------------------------------------------------------ how the windows lie

TEST_F(AdministrationWindowsTest, EveryWindowIsLaidOutWholeWithTabInReadingOrder)
{
    MainWindow& w = openWindow();
    // Taking a plain QWidget lets one check serve the three modal windows, through withModal, and
    // the tool editor, which is called directly.
    auto check = [&w](QWidget* d) {
        SCOPED_TRACE(d->objectName().toStdString());
        // An empty text means no fault. Comparing texts instead of a flag makes a failure print
        // the faults it found, and the trace above adds which window it was.
        EXPECT_EQ(zd::test::layoutFaults(d).join(u'\n').toStdString(), "");
        EXPECT_EQ(zd::test::tabOrderBreak(d).toStdString(), "");
        // Over the middle of the main window, as far as the screen allows.
        const QRect expected = WindowPlacement::centredOver(w.frameGeometry(), d->frameGeometry().size(),
                                                            d->screen()->availableGeometry());
        // Centres are compared instead of corners, with 4 pixels of play in each direction: an
        // offset of 4 passes, 5 fails.
        const QPoint offset = d->frameGeometry().center() - expected.center();
        EXPECT_LE(std::abs(offset.x()), 4) << offset.x() << "," << offset.y();
        EXPECT_LE(std::abs(offset.y()), 4) << offset.x() << "," << offset.y();
    };
    withModal<frmPermission>(cmd::Permission, check);
    withModal<frmOption>(cmd::Option, check);
    withModal<frmAbout>(cmd::About, check);
    w.Execute(cmd::ToolConfig);
    ASSERT_NE(w.toolConfig(), nullptr);
    // Unlike the modal windows this one has no event loop of its own, so pending events are
    // handled here to let it take its final size and place before it is measured.
    QApplication::processEvents();
    check(w.toolConfig());
}

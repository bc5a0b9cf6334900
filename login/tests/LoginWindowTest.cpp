/*
 * Drives the login and password windows as a user would, by filling boxes, clicking buttons and
 * pressing keys, and checks the returned name, the message boxes and the stored passwords. Most
 * tests go through showLogin, which registers a callback for the modal window and then runs the
 * library's entry point; the callback has to close the window, or the call does not return. Two
 * tests build frmLogin themselves and show it without a modal loop. The fixture's own database
 * objects open the same files, so a test can prepare rows beforehand and look at them afterwards.
 */
#include "common/MessageBoxes.h"
#include "common/PasswordHash.h"
#include "login/LoginSettings.h"
#include "login/LoginTexts.h"
#include "login/clsLogin.h"
#include "login/frmLogin.h"
#include "login/frmLoginAdvance.h"
#include "tests/support/ModalDriver.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zd;
using login::frmLogin;
using login::frmLoginAdvance;

namespace {

// Finds a box by object name, so these tests depend on the names given in the dialogs'
// constructors.
QLineEdit* edit(QWidget* w, const char* name)
{
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(e, nullptr) << name;
    return e;
}

QPushButton* button(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// setText sends textChanged just as typing does, so a name that is not empty enables OK and
// Advance. This has to come before a click, because click() does nothing on a disabled button.
void typeLogin(QWidget* w, const QString& name, const QString& password)
{
    edit(w, "txtUserName")->setText(name);
    edit(w, "txtPassword")->setText(password);
}

class LoginWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureApp();
        ASSERT_TRUE(m_root.ok());
        // The record of boxes and the preset answer are shared by the whole process, so what an
        // earlier test left behind is cleared.
        MessageBoxes::clearHistory();
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        // Show takes no arguments and opens the databases itself; these objects give the test its
        // own access to the same files.
        ASSERT_TRUE(m_users.open(m_root.usersDb()));
        ASSERT_TRUE(m_language.open(m_root.languageDb()));
    }
    void TearDown() override { MessageBoxes::setPresetAnswer(QMessageBox::NoButton); }

    QVariant storedPassword(const QString& name)
    {
        return m_users.scalar("select Password from Users where UserName = ?", {name});
    }

    // Runs the library's dialog; login fills and closes it.
    QString showLogin(std::function<void(frmLogin*)> login)
    {
        // Must be registered before Show, which blocks until the dialog has been closed.
        test::whenModal<frmLogin>(std::move(login));
        login::clsLogin cls;
        return cls.Show();
    }

    QStringList shownTexts() const
    {
        QStringList out;
        for (const auto& shown : MessageBoxes::history())
            out << shown.text;
        return out;
    }

    test::TempRoot m_root;
    test::ModalGuard m_guard;
    db::Database m_users;
    db::Database m_language;
};

// Compared in full, line break included, so that this box cannot be confused with one that carries
// a database error.
const QString kRetry = QStringLiteral("The user name or the password is not correct.\r\nDo you want to try again?");

} // namespace

// Covers the ways out of the dialog with no failed check: OK, Enter, Cancel and Escape. The
// administrator of a fresh root has an empty password, so no user has to be added.
TEST_F(LoginWindowTest, AdminWithEmptyPasswordLogsInAndCancelDoesNot)
{
    EXPECT_EQ(showLogin([](frmLogin* w) {
                  typeLogin(w, "admin", "");
                  button(w, "cmdOK")->click();
              }),
              "admin");
    // Enter in the password box acts as OK.
    EXPECT_EQ(showLogin([](frmLogin* w) {
                  typeLogin(w, "admin", "");
                  QTest::keyClick(edit(w, "txtPassword"), Qt::Key_Return);
              }),
              "admin");
    EXPECT_EQ(showLogin([](frmLogin* w) { button(w, "cmdCancel")->click(); }), "");
    // Escape rejects the dialog, so even a right name and password give no name.
    EXPECT_EQ(showLogin([](frmLogin* w) {
                  typeLogin(w, "admin", "");
                  QTest::keyClick(w, Qt::Key_Escape);
              }),
              "");
    // Neither a successful login nor a cancelled one may show a box; this covers all four runs
    // above.
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(LoginWindowTest, RefusedLoginsShowTheRetryMessage)
{
    ASSERT_TRUE(m_users.exec("insert into Users (UserName, Password, Type, Remark) values ('clerk', ?, 'USER', '')",
                             {PasswordHash::makeStored("pw")}));
    struct Case { const char* name; const char* password; const char* why; };
    const Case cases[] = {
        {"admin", "wrong", "wrong password"},
        {"nobody", "", "unknown user"},
        {"Clerk", "pw", "name in another letter case"},
        {"clerk' --", "pw", "a quote cannot change the statement"},
    };
    // No makes the dialog close after the failed check. With Yes it would stay open, and showLogin
    // would not return.
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    for (const Case& c : cases) {
        // Cleared for each case, so the count of one below belongs to this case alone.
        MessageBoxes::clearHistory();
        EXPECT_EQ(showLogin([&](frmLogin* w) {
                      typeLogin(w, c.name, c.password);
                      button(w, "cmdOK")->click();
                  }),
                  "")
            << c.why;
        const auto shown = MessageBoxes::history();
        // A fatal check, because the lines after it read shown[0].
        ASSERT_EQ(shown.size(), 1) << c.why;
        EXPECT_EQ(shown[0].title, "Login Failed");
        EXPECT_EQ(shown[0].text, kRetry);
        EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(shown[0].answer, QMessageBox::No);
    }
}

// Yes is answered to the retry question, so one run of the dialog holds a failed attempt and then
// a successful one.
TEST_F(LoginWindowTest, RetryClearsThePasswordAndKeepsTheWindow)
{
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    EXPECT_EQ(showLogin([](frmLogin* w) {
                  typeLogin(w, "admin", "wrong");
                  button(w, "cmdOK")->click();
                  // click() runs the whole of onOK before it returns, including the recorded
                  // answer, so the state after the retry can be checked at once.
                  EXPECT_TRUE(w->isVisible());
                  EXPECT_EQ(edit(w, "txtPassword")->text(), "");
                  EXPECT_EQ(edit(w, "txtUserName")->selectedText(), "admin");
                  EXPECT_EQ(w->acceptedUserName(), "");
                  // The retry emptied the password box and kept the name, so this second click
                  // checks admin with an empty password.
                  button(w, "cmdOK")->click();   // the empty password is right
              }),
              "admin");
}

// Changes the password inside an open login window, then checks that the change is stored, that
// the old password fails and that the new one works in a fresh dialog.
TEST_F(LoginWindowTest, PasswordChangeThroughAdvance)
{
    const QString result = showLogin([this](frmLogin* w) {
        typeLogin(w, "admin", "");
        // Registered before the click on Advance, because that click does not return until the
        // password window has closed.
        test::whenModal<frmLoginAdvance>([](frmLoginAdvance* a) {
            edit(a, "txtEnterNewPassword")->setText("n3w");
            edit(a, "txtConfirmNewPassword")->setText("n3w");
            button(a, "cmdOK")->click();
            // Hidden means accept() ran, and onOK gets there only after the write has succeeded.
            EXPECT_FALSE(a->isVisible());
        });
        button(w, "cmdAdvance")->click();
        EXPECT_TRUE(w->isVisible()) << "the login window stays after the change";
        const QVariant stored = storedPassword("admin");
        EXPECT_TRUE(PasswordHash::isStoredForm(stored.toString()));
        EXPECT_TRUE(PasswordHash::verify("n3w", stored));

        // The box still holds the old password: OK fails until the new one is typed.
        MessageBoxes::setPresetAnswer(QMessageBox::Yes);
        // Checks the old empty password against the new value. The Yes set above leads to a retry,
        // which empties the password box but keeps the name for the next step.
        button(w, "cmdOK")->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(MessageBoxes::history().last().text, kRetry);
        edit(w, "txtPassword")->setText("n3w");
        // A successful check through Advance does not log in: Cancel ends without a name.
        test::whenModal<frmLoginAdvance>([](frmLoginAdvance* a) { button(a, "cmdCancel")->click(); });
        button(w, "cmdAdvance")->click();
        button(w, "cmdCancel")->click();
    });
    EXPECT_EQ(result, "");
    // A new dialog reads the value back from the database, so the change does not depend on the
    // first window.
    EXPECT_EQ(showLogin([](frmLogin* w) {
                  typeLogin(w, "admin", "n3w");
                  button(w, "cmdOK")->click();
              }),
              "admin");
}

// The two entries differ in letter case alone, which must be enough to refuse them and keep the
// window open.
TEST_F(LoginWindowTest, PasswordWindowRefusesTwoDifferentPasswords)
{
    const QVariant before = storedPassword("admin");
    showLogin([](frmLogin* w) {
        typeLogin(w, "admin", "");
        test::whenModal<frmLoginAdvance>([](frmLoginAdvance* a) {
            edit(a, "txtEnterNewPassword")->setText("one");
            edit(a, "txtConfirmNewPassword")->setText("One");
            button(a, "cmdOK")->click();
            EXPECT_TRUE(a->isVisible());
            ASSERT_FALSE(MessageBoxes::history().isEmpty());
            EXPECT_EQ(MessageBoxes::history().last().text, "The two passwords are not the same.");
            button(a, "cmdCancel")->click();
        });
        button(w, "cmdAdvance")->click();
        button(w, "cmdCancel")->click();
    });
    // The check through Advance succeeded in this run too, so equal values also show that it left
    // the administrator's row as it was.
    EXPECT_EQ(storedPassword("admin"), before);
}

// Advance asks no question after a failed check: its box has just an OK button, and the window is
// reset whatever the answer. No answer is preset here for that reason.
TEST_F(LoginWindowTest, AdvanceWithAWrongPasswordShowsItsMessage)
{
    showLogin([](frmLogin* w) {
        typeLogin(w, "admin", "wrong");
        button(w, "cmdAdvance")->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(edit(w, "txtPassword")->text(), "");
        EXPECT_EQ(edit(w, "txtUserName")->selectedText(), "admin");
        button(w, "cmdCancel")->click();
    });
    const auto shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "Change Password");
    EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
}

TEST_F(LoginWindowTest, ButtonsAndEnterFollowTheUserName)
{
    // The window keeps references to the settings and the texts, so it is declared after them and
    // destroyed first.
    const login::LoginSettings settings;
    const login::LoginTexts texts(m_language, settings.language);
    frmLogin w(m_users, texts, settings);
    // Shown without exec, so the test keeps control and can look at the window between single
    // steps.
    w.show();
    EXPECT_FALSE(button(&w, "cmdOK")->isEnabled());
    EXPECT_FALSE(button(&w, "cmdAdvance")->isEnabled());
    EXPECT_TRUE(button(&w, "cmdCancel")->isEnabled());
    QTest::keyClicks(edit(&w, "txtUserName"), "a");
    EXPECT_TRUE(button(&w, "cmdOK")->isEnabled());
    EXPECT_TRUE(button(&w, "cmdAdvance")->isEnabled());
    // clear() sends textChanged with an empty text, which must disable the buttons again.
    edit(&w, "txtUserName")->clear();
    EXPECT_FALSE(button(&w, "cmdOK")->isEnabled());

    // Enter with an empty user name does nothing: no check, no box.
    QTest::keyClick(edit(&w, "txtPassword"), Qt::Key_Return);
    // Return and the keypad's Enter are different key codes, and both reach onEnter through
    // returnPressed. The key then goes on to the dialog, where no button is set as default, so
    // nothing is pressed.
    QTest::keyClick(edit(&w, "txtUserName"), Qt::Key_Enter);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_EQ(w.acceptedUserName(), "");
}

TEST_F(LoginWindowTest, LegacyAndNullPasswordsThroughTheDialog)
{
    // The doubled quote is SQL's way of writing one quote inside a string, so the second user is
    // O'Brien. His password is Null, while clerk's is plain text.
    ASSERT_TRUE(m_users.exec("insert into Users (UserName, Password, Type, Remark) values "
                             "('clerk', '1234', 'USER', ''), ('O''Brien', NULL, 'USER', '')"));
    EXPECT_EQ(showLogin([](frmLogin* w) {
                  typeLogin(w, "clerk", "1234");
                  button(w, "cmdOK")->click();
              }),
              "clerk");
    // Logging in was enough to replace the plain value with a hash, and the hash must still match
    // 1234.
    EXPECT_TRUE(PasswordHash::isStoredForm(storedPassword("clerk").toString()));
    EXPECT_TRUE(PasswordHash::verify("1234", storedPassword("clerk")));

    EXPECT_EQ(showLogin([](frmLogin* w) {
                  typeLogin(w, "O'Brien", "");
                  button(w, "cmdOK")->click();
              }),
              "O'Brien");
}

// Changes rows of the language table before the dialog is shown, then switches the language in the
// settings file and shows it again.
TEST_F(LoginWindowTest, TextsComeFromTheLanguageTable)
{
    // Adds a second row for a key that already has one; the label must show both, joined by a line
    // break.
    ASSERT_TRUE(m_language.exec("insert into tbl_LANGUAGE (E_NAME, Caption, English) values "
                                "('Login.EXE', 'frmLogin.lblUserName', 'second line')"));
    ASSERT_TRUE(m_language.exec("delete from tbl_LANGUAGE where E_NAME = 'Login.EXE' and Caption = 'frmLogin.cmdAdvance'"));
    showLogin([](frmLogin* w) {
        EXPECT_EQ(w->windowTitle(), "Login");
        EXPECT_EQ(w->findChild<QGroupBox*>("FrameLogin")->title(), "Enter Login Information");
        EXPECT_EQ(w->findChild<QLabel*>("lblUserName")->text(), "User Name:\r\nsecond line");   // rows joined
        EXPECT_EQ(button(w, "cmdAdvance")->text(), "");                                         // missing row
        // The label in the bar has no object name, so it is looked for by its text among the
        // labels inside the wndLogin frame.
        bool barText = false;
        for (auto* label : w->findChild<QWidget*>("wndLogin")->findChildren<QLabel*>())
            barText = barText || label->text() == "Zoltcore User Login";
        EXPECT_TRUE(barText);
        button(w, "cmdCancel")->click();
    });
    const QStringList texts = shownTexts();
    // Exactly one box for the missing row: the gap is reported with its key, and the dialog still
    // opens with an empty button.
    EXPECT_EQ(texts.count("GetLangString Error!\r\nfrmLogin.cmdAdvance"), 1) << texts.join('|').toStdString();

    // The language of the settings file.
    ASSERT_TRUE(ini::writeString(m_root.mainIni(), "Setting", "Language", "Chinese"));
    // The setting was written between two calls of Show, so this run shows that the language is
    // read afresh each time.
    showLogin([](frmLogin* w) {
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("登录"));
        EXPECT_EQ(button(w, "cmdCancel")->text(), QString::fromUtf8("取消"));
        button(w, "cmdCancel")->click();
    });
}

TEST_F(LoginWindowTest, ADatabaseThatCannotBeOpenedEndsWithoutAWindow)
{
    // Closed before the file is removed, because Windows does not delete a file that is held open
    // in the usual way.
    m_users.close();
    ASSERT_TRUE(QFile::remove(m_root.usersDb()));
    // Show is called directly, since no login window appears for a callback to act on.
    login::clsLogin cls;
    EXPECT_EQ(cls.Show(), "");   // no window was shown, so nothing had to close one
    const auto shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
    EXPECT_FALSE(shown[0].text.isEmpty());
}

TEST_F(LoginWindowTest, EachCheckClearsTheNameOfAnEarlierOne)
{
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    // Advance succeeds first and stores admin in the window, then OK fails with a wrong password.
    // Two things keep the name from coming back: GetLoginStatus clears it before each check, and
    // the answer No leaves the dialog rejected.
    EXPECT_EQ(showLogin([](frmLogin* w) {
                  typeLogin(w, "admin", "");
                  test::whenModal<frmLoginAdvance>([](frmLoginAdvance* a) { button(a, "cmdCancel")->click(); });
                  button(w, "cmdAdvance")->click();   // a successful check
                  edit(w, "txtPassword")->setText("wrong");
                  button(w, "cmdOK")->click();        // fails, answered No
              }),
              "");
}

TEST_F(LoginWindowTest, AFailingQueryIsShownAndTheCheckFails)
{
    // The table is dropped through the same database object that is handed to the window, so its
    // next check fails.
    ASSERT_TRUE(m_users.exec("drop table Users"));
    const login::LoginSettings settings;
    const login::LoginTexts texts(m_language, settings.language);
    frmLogin w(m_users, texts, settings);
    w.show();
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    typeLogin(&w, "admin", "");
    button(&w, "cmdOK")->click();
    const auto shown = MessageBoxes::history();
    // Two boxes in this order: GetLoginStatus shows the database error and returns false, then
    // onOK asks its usual retry question.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].text.contains("Users")) << shown[0].text.toStdString();   // the database's message
    EXPECT_EQ(shown[1].text, kRetry);
    EXPECT_EQ(w.acceptedUserName(), "");
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

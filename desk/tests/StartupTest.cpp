/*
 * Drives the whole program start against a temporary root, with a callback in place of the login
 * dialog in all but the last test. The fixture prepares the user table, a private runtime folder
 * for the instance lock and a fixed clock; start() then runs Main() and hands back the Startup
 * object. Tests read the outcome from the program state, the day's log, the backup folder and the
 * history of message boxes. The Startup object holds the instance lock while it lives, so one
 * start must be destroyed before the next can succeed.
 */
#include "common/MessageBoxes.h"
#include "desk/Startup.h"
#include "login/frmLogin.h"
#include "tests/support/LogText.h"
#include "tests/support/ModalDriver.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zd;
using desk::Program;
using desk::Startup;

namespace {

// Lines end in CRLF, so splitting leaves an empty piece after the last one: two written lines give
// three pieces. Dropping that piece makes size() the number of lines. A missing file gives an
// empty list.
QStringList logLines(const QString& path)
{
    if (!QFile::exists(path))
        return {};
    QStringList lines = test::LogFileText(path).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::string shownBoxes()
{
    return zd::test::ShownBoxes();
}

// The text of a log line after its "[date time]  " stamp.
QString lineText(const QString& line)
{
    // The three skipped characters are the bracket and the two spaces. In "[2024-03-31 09:30:00]
    // 'admin' logged in" the bracket is at 20, so the text starts at 23. A line without a stamp
    // comes back whole.
    const int at = line.indexOf("]  ");
    return at < 0 ? line : line.mid(at + 3);
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureApp();
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_runtime.isValid());
        // Saved before the change so that TearDown can put the environment of the test process
        // back. The private folder keeps these tests clear of a copy that runs on the same
        // machine.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        MessageBoxes::clearHistory();
        Clock::setFixed(QDateTime(QDate(2024, 3, 31), QTime(9, 30)));
        db::Database users;
        ASSERT_TRUE(users.open(m_root.usersDb()));
        // The doubled quote is SQL escaping: the stored name is O'Brien. It shows that a quote in
        // a user name survives the lookup and the log line.
        ASSERT_TRUE(users.exec("insert into Users (UserName, Password, Type, Remark) values "
                               "('O''Brien', NULL, 'USER', ''), ('chief', NULL, 'ADMINISTRATOR', '')"));
    }
    void TearDown() override
    {
        Clock::reset();
        // qgetenv() gives a null array for an unset variable and an empty, non-null one for a
        // variable set to nothing, so isNull() restores both cases correctly.
        if (m_savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    static Startup::MainWindowFactory mainWindow() { return Startup::mainWindowFactory(); }

    // Returns the object also when Main() fails, so a test can check that no main window was made;
    // the result of Main() is in m_started. The callback captures the fixture, so the returned
    // object must not outlive it.
    std::unique_ptr<Startup> start(const QString& user)
    {
        m_loginCalls = 0;
        auto startup = std::make_unique<Startup>([this, user] { ++m_loginCalls; return user; }, mainWindow());
        m_started = startup->Main();
        return startup;
    }

    QString logPath() const { return m_root.binDir() + "/log/Zoltdesk_2024-03-31.log"; }
    QString dayBackup() const { return m_root.binDir() + "/Backup/Settings/2024-03-31"; }

    test::TempRoot m_root;
    QTemporaryDir m_runtime;
    QByteArray m_savedRuntime;
    int m_loginCalls = 0;
    bool m_started = false;
};

} // namespace

TEST_F(StartupTest, ALoginOpensTheMainProgram)
{
    auto startup = start("admin");
    ASSERT_TRUE(m_started);
    Program& p = startup->program();
    EXPECT_EQ(p.userName, "admin");
    EXPECT_TRUE(p.administrator);
    EXPECT_EQ(p.programFolder, m_root.binDir());
    EXPECT_EQ(p.rootFolder, m_root.path());
    EXPECT_EQ(p.settingsPath, m_root.mainIni());
    EXPECT_EQ(p.imageCommands, (QList<int>{114, 108, 109, 110, 166, 139, 140, 143, 141, 631, 363, 123}));
    EXPECT_EQ(p.fieldTable.size(), 79);
    EXPECT_TRUE(p.connections.users().isOpen());
    EXPECT_TRUE(p.GetSecurityPermission("frmMain", "mnuID_MENU_EDIT_NEW_PLU"));

    ASSERT_NE(startup->mainWindow(), nullptr);
    EXPECT_TRUE(startup->mainWindow()->isVisible());
    EXPECT_TRUE(startup->mainWindow()->windowTitle().startsWith("Zoltdesk V"));

    // value(0) gives an empty string when the log has no lines, so a missing log fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(logLines(logPath()).value(0), "[2024-03-31 09:30:00]  'admin' logged in");
    EXPECT_TRUE(QDir(dayBackup()).exists());
    EXPECT_TRUE(MessageBoxes::history().isEmpty()) << shownBoxes();
}

TEST_F(StartupTest, TheAdministratorTestAndTheLoginLineFollowTheUser)
{
    struct Case { const char* user; bool admin; };
    const Case cases[] = {{"O'Brien", false}, {"chief", true}, {"admin", true}};
    for (const Case& c : cases) {
        // The object dies at the end of the loop body and gives up the instance lock; otherwise
        // the next case would be turned away as a second copy.
        auto startup = start(c.user);
        ASSERT_TRUE(m_started) << c.user;
        EXPECT_EQ(startup->program().administrator, c.admin) << c.user;
        const QStringList lines = logLines(logPath());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lineText(lines.first()), QStringLiteral("'%1' logged in").arg(c.user));
    }
}

TEST_F(StartupTest, EachStartBeginsTheDaysLogAnew)
{
    {
        auto first = start("admin");
        ASSERT_TRUE(m_started);
        first->program().log.Do_Log("a line of the first run");
        // The login line and the line added just above.
        EXPECT_EQ(logLines(logPath()).size(), 2);
    }
    // A backup of the first run stays as it was.
    QFile ini(m_root.binDir() + "/late.ini");
    // Made after the first start has taken the day's backup. If the second start copied again,
    // this file would turn up in the backup folder.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();

    auto second = start("O'Brien");
    ASSERT_TRUE(m_started);
    const QStringList lines = logLines(logPath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lineText(lines[0]), "'O'Brien' logged in");
    EXPECT_FALSE(QFile::exists(dayBackup() + "/late.ini"));
}

TEST_F(StartupTest, ACancelledLoginEndsQuietly)
{
    auto startup = start("");
    EXPECT_FALSE(m_started);
    // The login was asked once, and nothing that follows it took place: no window, no log file, no
    // backup for the day.
    EXPECT_EQ(m_loginCalls, 1);
    EXPECT_EQ(startup->mainWindow(), nullptr);
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_FALSE(QDir(dayBackup()).exists());
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(StartupTest, ARunningCopyEndsTheStartBeforeTheLogin)
{
    zd::SingleInstance running(QString::fromLatin1(Startup::kInstanceLock));
    ASSERT_EQ(running.tryAcquire(), zd::SingleInstance::Result::Acquired);
    auto startup = start("admin");
    EXPECT_FALSE(m_started);
    // No call at all shows that the lock is tried before the user is asked for a name.
    EXPECT_EQ(m_loginCalls, 0);
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_TRUE(MessageBoxes::history().isEmpty());

    // The lock goes with the copy that holds it.
    running.release();
    auto next = start("admin");
    EXPECT_TRUE(m_started);
    zd::SingleInstance third(QString::fromLatin1(Startup::kInstanceLock));
    // The successful start took the lock itself and keeps it while its object is alive.
    EXPECT_EQ(third.tryAcquire(), zd::SingleInstance::Result::HeldElsewhere);
}

TEST_F(StartupTest, AFailingStepEndsTheStartAfterItsReport)
{
    // Here title holds the expected source of the message, which names the failing procedure; the
    // title of the box itself is the same for both cases.
    struct Case { const char* what; std::function<void(const test::TempRoot&)> breakIt; const char* title; };
    const Case cases[] = {
        {"main database missing",
         [](const test::TempRoot& r) { QFile::remove(r.mainDb()); }, "InitDBConnection"},
        {"settings backup cannot be made",
         [](const test::TempRoot& r) {
             // The folder has to go first, because a file cannot be created under a name that a
             // directory holds.
             QDir(r.binDir() + "/Backup").removeRecursively();
             QFile f(r.binDir() + "/Backup");
             f.open(QIODevice::WriteOnly);
         },
         "BackupSettings "},
    };
    for (const Case& c : cases) {
        // A root for each case keeps the damage of one from reaching the next.
        test::TempRoot root;
        ASSERT_TRUE(root.ok());
        c.breakIt(root);
        MessageBoxes::clearHistory();
        auto startup = start("admin");
        EXPECT_FALSE(m_started) << c.what;
        EXPECT_EQ(startup->mainWindow(), nullptr) << c.what;
        const auto shown = MessageBoxes::history();
        // Exactly one box: the failing step reports, and the start adds no second message of its
        // own.
        ASSERT_EQ(shown.size(), 1) << c.what << "\n" << shownBoxes();
        EXPECT_EQ(shown[0].source, c.title) << c.what;
        EXPECT_EQ(shown[0].title, "Zoltdesk") << c.what;
        // The log may not exist at this point; logLines() then gives an empty list and the check
        // below still holds.
        const QStringList lines = logLines(root.binDir() + "/log/Zoltdesk_2024-03-31.log");
        EXPECT_EQ(lines.filter("logged in").size(), 0) << c.what;
    }
}

// The window gives up its connections as it closes; nothing may ask them
// for rights afterwards.
TEST_F(StartupTest, ClosingTheMainWindowShowsNoBox)
{
    auto startup = start("admin");
    ASSERT_TRUE(m_started);
    ASSERT_NE(startup->mainWindow(), nullptr);
    startup->mainWindow()->close();
    EXPECT_TRUE(MessageBoxes::history().isEmpty()) << shownBoxes();
}

// A settings file that cannot be read is said once, at the start; the
// program runs on the defaults and writes nothing into it when it ends.
TEST_F(StartupTest, AnUnreadableSettingsFileIsReportedOnceAtTheStart)
{
    ASSERT_TRUE(QFile::remove(m_root.mainIni()));
    // A directory in place of the file makes a path that exists but cannot be read as a file,
    // without relying on file permissions.
    ASSERT_TRUE(QDir().mkdir(m_root.mainIni()));
    auto startup = start("admin");
    ASSERT_TRUE(m_started);
    EXPECT_EQ(startup->program().settings.language, "English");
    auto shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1) << shownBoxes();
    EXPECT_EQ(shown[0].source, "ReadINI (" + m_root.mainIni() + ")");
    EXPECT_TRUE(shown[0].text.contains("defaults")) << shown[0].text.toStdString();

    ASSERT_NE(startup->mainWindow(), nullptr);
    startup->mainWindow()->close();
    // Still the one message from the start, so closing neither reports the file again nor fails
    // while saving.
    EXPECT_EQ(MessageBoxes::history().size(), 1) << shownBoxes();
    EXPECT_TRUE(QFileInfo(m_root.mainIni()).isDir());
}

TEST_F(StartupTest, TheLibrarysLoginDialogStartsTheProgram)
{
    test::ModalGuard guard;
    // Has to be set up before Main(), which does not return until the modal dialog is closed; the
    // callback fills in the name and presses the button from inside that wait.
    test::whenModal<login::frmLogin>([](login::frmLogin* w) {
        w->findChild<QLineEdit*>("txtUserName")->setText("admin");
        w->findChild<QPushButton*>("cmdOK")->click();
    });
    Startup startup(Startup::libraryLogin(), mainWindow());
    ASSERT_TRUE(startup.Main());
    EXPECT_EQ(startup.program().userName, "admin");
    EXPECT_EQ(lineText(logLines(logPath()).value(0)), "'admin' logged in");
}

/*
 * Checks how a failure report becomes the words of a message box, from the raw source string such
 * as "MakeDir /r/x" to the finished sentence. A report is split into routine and arguments,
 * matched with a sentence from the installed language texts, joined with the reason, and then
 * shown in a box or held back for a shared one. The installed texts, the box mode and the box
 * history are reached through static calls, so the fixture sets them up before a test and
 * individual tests put back what they change. Most checks read the box history; the test of button
 * captions opens real boxes and clicks them.
 */
#include "common/DbConnections.h"
#include "common/ErrorReporter.h"
#include "common/ErrorTexts.h"
#include "common/FileHelpers.h"
#include "common/MessageBoxes.h"
#include "tests/support/LogText.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PrintQString.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;

namespace {

// Gives each test an open language database with the English texts installed and an empty box
// history. The members are built in the order they are declared, so m_quiet must stay above m_db,
// which takes it in its constructor.
class ErrorReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because widgets and boxes need a running application object. Boxes then go
        // to the history, so no test waits for a click unless it switches to interactive mode.
        test::ensureAppWithLoggedBoxes();
        ASSERT_TRUE(m_root.ok());
        // An ASSERT that fails in SetUp keeps the test body from running, so no test goes on with
        // a database that did not open.
        ASSERT_TRUE(m_db.InitDBConnection(true));
        // What a program does once its language database is open.
        ErrorTexts::installFrom(m_db.language(), QStringLiteral("English"));
        // With no texts installed a box shows the bare reason, and the tests below would fail for
        // a confusing cause. Stopping here points at the setup instead.
        ASSERT_FALSE(ErrorTexts::installed().isEmpty());
        MessageBoxes::clearHistory();
    }
    // The installed texts outlive the fixture object, so they are emptied here; otherwise the next
    // test would start with this one's language.
    void TearDown() override { ErrorTexts::install({}); }

    test::TempRoot m_root;
    ErrorReporter m_quiet{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_quiet};
};

} // namespace

// Needs no fixture, because parsing works on the string alone and uses neither the database nor
// the installed texts.
TEST(ErrorTextsParse, ReadsTheRoutineAndItsArgumentsAsSourcesAreWritten)
{
    struct Case {
        const char* what;
        QString source;
        QString routine;
        QStringList arguments;
    };
    // The routine ends at the first blank or bracket. "CopyFiles (/a/, *.ini, /b/)" gives three
    // arguments with the blanks after the commas dropped, while "QueryZoltDB select 1" has no
    // brackets, so "select 1" stays one argument with its inner blank. Empty brackets give an
    // empty list, not a list with one empty string.
    const Case cases[] = {
        {"a blank and one argument", "MakeDir /r/ZOLTCOREDB_BAK", "MakeDir", {"/r/ZOLTCOREDB_BAK"}},
        {"arguments in brackets", "CopyFiles (/a/, *.ini, /b/)", "CopyFiles", {"/a/", "*.ini", "/b/"}},
        {"no blank before the bracket", "OpenOriginalDBConn(/x/y.mdb,True)", "OpenOriginalDBConn", {"/x/y.mdb", "True"}},
        {"an object's method, empty brackets", "frmSectionEdit.cmdOK_Click()", "frmSectionEdit.cmdOK_Click", {}},
        {"the bare name with a trailing blank", "BackupDB ", "BackupDB", {}},
        {"a statement as the argument", "QueryZoltDB select 1", "QueryZoltDB", {"select 1"}},
        {"a blank before the bracket", "GetLangString (frmMain, lblX)", "GetLangString", {"frmMain", "lblX"}},
    };
    for (const Case& c : cases) {
        const ErrorTexts::Source parsed = ErrorTexts::parse(c.source);
        EXPECT_EQ(parsed.routine, c.routine) << c.what;
        EXPECT_EQ(parsed.arguments, c.arguments) << c.what;
    }
}

TEST_F(ErrorReporterTest, TheBoxIsTitledWithTheProgramAndSaysWhatFailedWithThePathAndTheReason)
{
    QDir().mkpath(m_root.file("log"));
    // The second and fourth options differ on purpose: the fourth becomes the box title, the
    // second is what source() returns after the report. With equal names a mix-up of the two would
    // go unseen.
    ErrorReporter reporter({DailyLog(m_root.file("log"), "Zoltvault"), "Zoltdesk", true, "Zoltvault"});
    reporter.report("MakeDir /ro/ZOLTCOREDB_BAK", "Read-only file system");

    const auto shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "Zoltvault");
    EXPECT_EQ(shown[0].text, "The folder /ro/ZOLTCOREDB_BAK cannot be made: Read-only file system");
    // The history keeps the raw source beside the sentence, so a test can tell which call led to a
    // box although the text no longer names the routine.
    EXPECT_EQ(shown[0].source, "MakeDir /ro/ZOLTCOREDB_BAK");
    // Support still finds the routine and its argument in the log.
    const QStringList logs = QDir(m_root.file("log")).entryList({"Zoltvault_*.log"});
    // The rest of the log's name varies, so the file is found by its prefix. Exactly one match
    // also shows that a single report does not spread over several files.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(test::LogFileText(QDir(m_root.file("log")).filePath(logs[0]))
                    .contains("MakeDir /ro/ZOLTCOREDB_BAK:    Read-only file system"));
    // The error source still goes back to the program title.
    EXPECT_EQ(reporter.source(), "Zoltdesk");
}

TEST_F(ErrorReporterTest, EachKindOfFailureReadsInPlainWords)
{
    ErrorReporter reporter({DailyLog(), "Zoltdesk", true, "Zoltdesk"});
    struct Case {
        const char* what;
        QString source;
        QString description;
        QString text;
    };
    // Arguments are placed by position, not in the order they are read: for CopyFiles the sentence
    // names the second one first (*.ini), then the first (/a/) and the third (/b/). A statement is
    // left out altogether, known database messages are reworded, and "\r\n" within a reason
    // becomes "\n".
    const Case cases[] = {
        {"a statement stays out of the box", "QueryZoltDB select * from nowhere", "no such table: nowhere",
         "The main database could not be read or changed: no such table: nowhere"},
        {"the database's own text is put in plain words", "OpenOriginalDBConn (/home/u/notes.txt,True)",
         "file is not a database (/home/u/notes.txt)",
         "The language database /home/u/notes.txt to import from cannot be opened: the file is not a database "
         "(/home/u/notes.txt)"},
        {"several arguments in their places", "CopyFiles (/a/, *.ini, /b/)", "Permission denied",
         "The files *.ini cannot be copied from /a/ to /b/: Permission denied"},
        {"a routine without a plain text shows the reason alone", "SomethingNew (x)", "It broke.", "It broke."},
        {"an object's method", "frmSectionEdit.cmdOK_Click()", "database is locked",
         "The section could not be saved: another program is using the database"},
        {"further lines of the reason follow the first", "ImportTextData (/x/t.DAT)", "line 3: bad\r\nline 7: worse",
         "The texts of /x/t.DAT could not be imported: line 3: bad\nline 7: worse"},
    };
    for (const Case& c : cases) {
        // Emptied in each round, so that a size of 1 means one box for this report and entry 0
        // belongs to the current case.
        MessageBoxes::clearHistory();
        reporter.report(c.source, c.description);
        ASSERT_EQ(MessageBoxes::history().size(), 1) << c.what;
        EXPECT_EQ(MessageBoxes::history()[0].title, "Zoltdesk") << c.what;
        EXPECT_EQ(MessageBoxes::history()[0].text, c.text) << c.what;
        // The sentence and the raw reason are kept apart. After "database is locked" the plain
        // text speaks of another program using the database, while lastDescription() still returns
        // the original words.
        EXPECT_EQ(reporter.lastPlainText(), c.text) << c.what;
        EXPECT_EQ(reporter.lastDescription(), c.description) << c.what;
    }
}

// A box reads in the user's language as a whole: its buttons take the shared
// rows of the language chosen, wherever the box comes from.
TEST_F(ErrorReporterTest, TheButtonsOfEveryBoxReadInTheUsersLanguage)
{
    struct Case {
        const char* language;
        QStringList yesNoCancel;
        QString ok;
    };
    const Case cases[] = {
        {"English", {"&Yes", "&No", "Cancel"}, "OK"},
        {"Chinese", {QString::fromUtf8("是(&Y)"), QString::fromUtf8("否(&N)"), QString::fromUtf8("取消")},
         QString::fromUtf8("确定")},
    };
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    // The captions can only be read from a box that is really open, so logging is switched off for
    // this test.
    MessageBoxes::setMode(MessageBoxes::Mode::Interactive);
    for (const Case& c : cases) {
        // Replaces the texts installed by the fixture or by the round before. Boxes opened from
        // here on take their button captions from this language.
        ErrorTexts::installFrom(m_db.language(), QString::fromLatin1(c.language));
        QStringList question;
        // Must be set up before show(), which does not return until the box is closed; the
        // callback is what closes it.
        test::whenModal<QMessageBox>([&](QMessageBox* box) {
            // A button that is not there adds "(none)" to the list, so the comparison below fails
            // with a readable value instead of the test calling through a null pointer.
            for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                question << (box->button(b) ? box->button(b)->text() : QStringLiteral("(none)"));
            // No is clicked although Yes is the default button, so the result checked below must
            // come from the click.
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(MessageBoxes::show(&owner, QStringLiteral("Tool"), QStringLiteral("Save?"),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                     QMessageBox::Question, QMessageBox::Yes),
                  QMessageBox::No)
            << c.language;
        EXPECT_EQ(question, c.yesNoCancel) << c.language;

        // The error reporter's box, too.
        QString ok;
        test::whenModal<QMessageBox>([&](QMessageBox* box) {
            ok = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->text() : QString();
            box->button(QMessageBox::Ok)->click();
        });
        ErrorReporter shown({DailyLog(), "Zoltdesk", true});
        shown.report(QStringLiteral("MakeDir /r/x"), QStringLiteral("Read-only file system"));
        EXPECT_EQ(ok, c.ok) << c.language;
    }
    // The mode is shared by the whole process. Left interactive, a later test that reports a
    // failure would wait for a click that never comes.
    MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
}

// Here the caller supplies the sentence, and the reporter only adds ": " and the reason. The
// routine name is still kept as the last source, but it plays no part in the text.
TEST_F(ErrorReporterTest, ACallerMaySayWhatFailedItself)
{
    ErrorReporter reporter({DailyLog(), "Zoltdesk", true, "Recaster"});
    reporter.reportFailure("cmdFullRecasterToDB", "The host file /data/PLU.txt cannot be read",
                           "No such file or directory");
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history()[0].text, "The host file /data/PLU.txt cannot be read: No such file or directory");
    EXPECT_EQ(reporter.lastSource(), "cmdFullRecasterToDB");
}

TEST_F(ErrorReporterTest, WithoutTheLanguageTextsTheBoxShowsTheReasonAsItStands)
{
    // Undoes what SetUp installed. With no sentence to look up, the report falls back to the
    // reason alone, as it does for an unknown routine.
    ErrorTexts::install({});
    ErrorReporter reporter({DailyLog(), "Zoltdesk", true, "Zoltdesk"});
    reporter.report("MakeDir /ro/x", "Read-only file system");
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history()[0].title, "Zoltdesk");
    EXPECT_EQ(MessageBoxes::history()[0].text, "Read-only file system");
}

TEST_F(ErrorReporterTest, TheTitleIsTheRunningProgramUnlessTheOptionsNameOne)
{
    // No fourth option is given, so the title comes from the application and not from the second
    // option.
    ErrorReporter library({DailyLog(), "Zoltlink", true});
    EXPECT_EQ(library.boxTitle(), QCoreApplication::applicationName());
    ErrorReporter program({DailyLog(), "Zoltdesk", true, "Zoltdesk"});
    EXPECT_EQ(program.boxTitle(), "Zoltdesk");
}

TEST_F(ErrorReporterTest, OneBoxGathersEveryFailureOfARequestIntoOneBoxWithItsConsequence)
{
    ErrorReporter program({DailyLog(), "Zoltdesk", true, "Zoltvault"});
    ErrorReporter library({DailyLog(), "Zoltlink", true});
    ErrorReporter quiet({DailyLog(), "ZoltlinkBGD", false});
    {
        // Reports made while this object lives are collected, and the box appears when its scope
        // ends. That is why the inner braces matter: the history is checked once before they close
        // and once after.
        ErrorReporter::OneBox box("The database was not backed up.");
        program.report("MakeDir /ro/ZOLTCOREDB_BAK", "Read-only file system");
        library.report("MakeDir /ro/ZOLTCOREDB_BAK", "Read-only file system");   // the same failure once
        quiet.report("DelDirectory /ro/old", "Path not found");                   // never a box
        {
            // An inner collector shows no box of its own when it ends. Its failure and its closing
            // sentence pass to the outer one, which is still open.
            ErrorReporter::OneBox inner("Old backups stay.");
            program.report("DelOutdatedDBBackup ", "Permission denied");
        }
        EXPECT_TRUE(box.failed());
        EXPECT_TRUE(MessageBoxes::history().isEmpty());
    }
    const auto shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    // Title and source are those of the first report collected. The library's equal report came
    // second and adds neither a line nor a title.
    EXPECT_EQ(shown[0].title, "Zoltvault");
    EXPECT_EQ(shown[0].source, "MakeDir /ro/ZOLTCOREDB_BAK");
    // Four reports leave two failure lines, since one is a repeat and one comes from a reporter
    // without boxes. The closing sentences follow, the inner one first because its scope ended
    // first.
    EXPECT_EQ(shown[0].text, "The folder /ro/ZOLTCOREDB_BAK cannot be made: Read-only file system\n"
                             "Old database backups could not be removed: Permission denied\n"
                             "Old backups stay.\n"
                             "The database was not backed up.");
    // Every reporter still logged its line and counts it.
    EXPECT_EQ(program.reportCount(), 2);
    EXPECT_EQ(quiet.reportCount(), 1);

    MessageBoxes::clearHistory();
    {
        ErrorReporter::OneBox box("Nothing happened.");
        // With nothing reported the closing sentence is dropped as well, so a request that
        // succeeds stays silent.
        EXPECT_FALSE(box.failed());
    }
    EXPECT_TRUE(MessageBoxes::history().isEmpty());   // no failure, no box
    // After the box has gone, a report shows its own box again.
    program.report("MakeDir /x", "No space left on device");
    EXPECT_EQ(MessageBoxes::history().size(), 1);
}

TEST_F(ErrorReporterTest, ARealFailureOfAFolderReadsInPlainWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file stands where a parent folder would be needed, so making "taken/sub" fails
    // whatever rights the user running the test has.
    QFile file(dir.filePath("taken"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ErrorReporter reporter({DailyLog(), "Zoltdesk", true, "Zoltdesk"});
    EXPECT_FALSE(FileHelpers::MakeDir(dir.filePath("taken/sub"), reporter));
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    // Only the start is compared, because the reason after the colon comes from the system and its
    // wording can differ.
    EXPECT_TRUE(MessageBoxes::history()[0].text.startsWith("The folder " + dir.filePath("taken/sub") +
                                                          " cannot be made: "))
        << MessageBoxes::history()[0].text.toStdString();
}

/*
 * Checks byte for byte what the daily log writes, and how an error report becomes a log line and a
 * message box. A DailyLog picks its file from folder, prefix and the clock's date, starts a new
 * file with a UTF-16LE byte order mark and ends lines with CR LF. The fixture fixes the clock so
 * that whole files can be compared, and clears the message box history, which is static and
 * outlives a test. An ErrorReporter uses both: it writes to its log first-hand and shows a box
 * only if its options ask for one.
 */
#include "common/DailyLog.h"
#include "common/ErrorReporter.h"
#include "common/MessageBoxes.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;

namespace {
// Opened without text mode, so the mark and the CR LF pairs arrive unchanged. A file that cannot
// be opened gives an empty array, which never equals an expected text here because those start
// with the mark.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Low byte first, so "A" becomes 41 00. It adds no mark; callers put that in front once per file.
QByteArray utf16le(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

class DailyLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Made here because an ordinary log does not create its folder and would lose every line.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("log"));
        m_folder = m_dir.filePath("log");
        Clock::setFixed(QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9)));
        MessageBoxes::clearHistory();
    }
    // The clock setting is static too, and would otherwise leak its fixed time into later tests.
    void TearDown() override { Clock::reset(); }

    QTemporaryDir m_dir;
    QString m_folder;
};
} // namespace

TEST_F(DailyLogTest, FileNamesFollowFolderPrefixAndDate)
{
    struct Case { DailyLog log; const char* name; };
    // The third argument is the separator between prefix and date: an underscore unless given, and
    // nothing when it is empty.
    const Case cases[] = {
        {DailyLog(m_folder, "Zoltdesk"), "Zoltdesk_2015-03-05.log"},
        {DailyLog(m_folder, "Zoltcore"), "Zoltcore_2015-03-05.log"},
        {DailyLog(m_folder, "Zoltlink_Error", ""), "Zoltlink_Error2015-03-05.log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.log.filePath(QDate(2015, 3, 5)), m_folder + "/" + c.name);
}

TEST_F(DailyLogTest, FirstLineCreatesTheFileWithByteOrderMarkLaterLinesAppend)
{
    DailyLog log(m_folder, "Zoltdesk");
    ASSERT_TRUE(log.Do_Log("'admin' logged in"));
    Clock::setFixed(QDateTime(QDate(2015, 3, 5), QTime(14, 7, 10)));
    ASSERT_TRUE(log.Do_Log(QString::fromUtf8("Größe 中文")));

    // The stamp is taken anew for each line, 09 and then 10 seconds, and the mark stands only at
    // the start of the file.
    const QByteArray expected = QByteArray("\xFF\xFE", 2) +
        utf16le("[2015-03-05 14:07:09]  'admin' logged in\r\n") +
        utf16le(QString::fromUtf8("[2015-03-05 14:07:10]  Größe 中文\r\n"));
    EXPECT_EQ(readBytes(m_folder + "/Zoltdesk_2015-03-05.log"), expected);
}

TEST_F(DailyLogTest, ALineAtTheTurnOfTheDayGoesIntoTheFileOfItsOwnDate)
{
    DailyLog log(m_folder, "Zoltdesk");
    int calls = 0;
    // Each reading of the clock moves it on by a second, across midnight.
    Clock::setSource([&calls] {
        return QDateTime(QDate(2015, 3, 5), QTime(23, 59, 59)).addSecs(calls++);
    });
    // Each line may read the clock just once. With a second reading, "late" would be stamped
    // 00:00:00 on the 6th or land in that day's file.
    ASSERT_TRUE(log.Do_Log("late"));
    ASSERT_TRUE(log.Do_Log("early"));
    EXPECT_EQ(readBytes(m_folder + "/Zoltdesk_2015-03-05.log"),
              QByteArray("\xFF\xFE", 2) + utf16le("[2015-03-05 23:59:59]  late\r\n"));
    EXPECT_EQ(readBytes(m_folder + "/Zoltdesk_2015-03-06.log"),
              QByteArray("\xFF\xFE", 2) + utf16le("[2015-03-06 00:00:00]  early\r\n"));
}

TEST_F(DailyLogTest, AMissingFolderLosesTheLineAndIsNotCreated)
{
    DailyLog log(m_dir.filePath("nolog"), "Zoltdesk");
    // The false result is the only sign to the caller that the line was lost.
    EXPECT_FALSE(log.Do_Log("lost"));
    EXPECT_FALSE(QDir(m_dir.filePath("nolog")).exists());
    // A default-made log has no folder at all and fails in the same way.
    EXPECT_FALSE(DailyLog().Do_Log("nowhere"));
}

TEST_F(DailyLogTest, RestartDayDeletesOnlyTodaysFile)
{
    DailyLog log(m_folder, "Zoltdesk");
    // The clock is set back a day so that an older file exists which the restart must spare.
    Clock::setFixed(QDateTime(QDate(2015, 3, 4), QTime(9, 0, 0)));
    log.Do_Log("yesterday");
    Clock::setFixed(QDateTime(QDate(2015, 3, 5), QTime(9, 0, 0)));
    log.Do_Log("first run");
    // Removes the file for the clock's current date, so the next line starts a new one, with its
    // own mark and without "first run".
    ASSERT_TRUE(log.restartDay());
    log.Do_Log("'admin' logged in");
    EXPECT_TRUE(QFile::exists(m_folder + "/Zoltdesk_2015-03-04.log"));
    EXPECT_EQ(readBytes(m_folder + "/Zoltdesk_2015-03-05.log"),
              QByteArray("\xFF\xFE", 2) + utf16le("[2015-03-05 09:00:00]  'admin' logged in\r\n"));
}

TEST_F(DailyLogTest, ErrorReporterLogsTheErrorLineAndResetsTheSource)
{
    ErrorReporter reporter({DailyLog(m_folder, "Zoltdesk"), "Zoltdesk", true});
    // The source names the routine for one report only; ShowError puts the program title back
    // afterwards.
    reporter.setSource("QueryZoltDB select 1");
    reporter.ShowError("Syntax error\r\nnear \"1\"");
    EXPECT_EQ(reporter.source(), "Zoltdesk");
    reporter.ShowError("second");   // no new source: titled with the program title

    // The message is written as it stands, so its own line break splits one entry over two lines
    // of the file.
    EXPECT_EQ(readBytes(m_folder + "/Zoltdesk_2015-03-05.log"),
              QByteArray("\xFF\xFE", 2) +
                  utf16le("[2015-03-05 14:07:09]  QueryZoltDB select 1:    Syntax error\r\nnear \"1\"\r\n"
                          "[2015-03-05 14:07:09]  Zoltdesk:    second\r\n"));
    const auto shown = MessageBoxes::history();
    // Fatal, since the checks below index both entries.
    ASSERT_EQ(shown.size(), 2);
    // The box is the shop's: titled with the program, the routine kept
    // with it (and in the log) for support.
    EXPECT_EQ(shown[0].title, reporter.boxTitle());
    EXPECT_EQ(shown[0].source, "QueryZoltDB select 1");
    EXPECT_EQ(shown[0].text, "Syntax error\r\nnear \"1\"");
    EXPECT_EQ(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(shown[1].title, reporter.boxTitle());
    EXPECT_EQ(shown[1].source, "Zoltdesk");
}

TEST_F(DailyLogTest, VariantsDifferOnlyInTheirOptions)
{
    // The data-exchange library: own error log, own title; its background
    // build shows no box at all.
    ErrorReporter library({DailyLog(m_folder, "Zoltlink_Error", ""), "Zoltlink", false});
    // Takes source and message in one call and, like ShowError, resets the source. lastSource()
    // still names the routine after that.
    library.report("ReadKVZStatFile(/r/desc/PLU_STATUS.dsc)", "File not found");
    EXPECT_EQ(library.source(), "Zoltlink");
    EXPECT_EQ(library.lastSource(), "ReadKVZStatFile(/r/desc/PLU_STATUS.dsc)");
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_EQ(readBytes(m_folder + "/Zoltlink_Error2015-03-05.log"),
              QByteArray("\xFF\xFE", 2) +
                  utf16le("[2015-03-05 14:07:09]  ReadKVZStatFile(/r/desc/PLU_STATUS.dsc):    File not found\r\n"));

    // A reporter whose log folder is missing still shows its box.
    ErrorReporter noFolder({DailyLog(m_dir.filePath("missing"), "Zoltdesk"), "Zoltdesk", true});
    noFolder.report("MakeDir /x", "denied");
    // Exactly one box, as the report through the library's reporter added none.
    EXPECT_EQ(MessageBoxes::history().size(), 1);
}

TEST(MessageBoxes, LogOnlyModeAnswersWithThePresetButton)
{
    // In this mode show() returns an answer at once instead of waiting for a user.
    MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
    MessageBoxes::clearHistory();
    const auto yesNo = QMessageBox::Yes | QMessageBox::No;
    struct Case { QMessageBox::StandardButton preset; QMessageBox::StandardButton def; QMessageBox::StandardButton answer; };
    // The preset answer is used only if it is among the offered buttons, then the default button,
    // then the first one. Cancel is not offered in the last case, so the default Yes is returned.
    const Case cases[] = {
        {QMessageBox::NoButton, QMessageBox::No, QMessageBox::No},   // default button
        {QMessageBox::NoButton, QMessageBox::NoButton, QMessageBox::Yes}, // first button
        {QMessageBox::No, QMessageBox::Yes, QMessageBox::No},         // preset wins
        {QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Yes},    // preset not offered
    };
    for (const auto& c : cases) {
        MessageBoxes::setPresetAnswer(c.preset);
        EXPECT_EQ(MessageBoxes::show(nullptr, "Zoltdesk", "Delete?", yesNo, QMessageBox::Question, c.def),
                  c.answer);
    }
    // The preset is static, so it is cleared for the tests that follow.
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    EXPECT_EQ(MessageBoxes::history().size(), 4);
}

TEST_F(DailyLogTest, AKeptOpenLogMakesItsFolderFollowsTheDayAndSurvivesARemovedFile)
{
    // Neither level of this path exists yet; unlike an ordinary log, a kept-open one creates it.
    const QString folder = m_dir.filePath("task/log");
    const DailyLog log = DailyLog::keptOpen(folder, "Zoltbot");
    const DailyLog copy = log;
    ASSERT_TRUE(log.Do_Log("first"));
    ASSERT_TRUE(copy.Do_Log("second"));
    const QString day1 = log.filePath(QDate(2015, 3, 5));
    // One mark and both lines in order show that the copy and the original write to the same file
    // without overwriting each other.
    EXPECT_EQ(readBytes(day1), QByteArray("\xFF\xFE", 2) + utf16le("[2015-03-05 14:07:09]  first\r\n"
                                                                   "[2015-03-05 14:07:09]  second\r\n"));

    // Removed while open (a clean-up by hand): the next line starts it anew.
    ASSERT_TRUE(QFile::remove(day1));
    // On Linux a removed file can still be written through an open handle, so a log that did not
    // check the path would report success while "third" vanished.
    ASSERT_TRUE(log.Do_Log("third"));
    EXPECT_EQ(readBytes(day1), QByteArray("\xFF\xFE", 2) + utf16le("[2015-03-05 14:07:09]  third\r\n"));

    // An open file must not hold the log to its old date: the next line has to go to the file for
    // the 6th.
    Clock::setFixed(QDateTime(QDate(2015, 3, 6), QTime(0, 0, 1)));
    ASSERT_TRUE(log.Do_Log("next day"));
    EXPECT_EQ(readBytes(log.filePath(QDate(2015, 3, 6))),
              QByteArray("\xFF\xFE", 2) + utf16le("[2015-03-06 00:00:01]  next day\r\n"));
    // The old day's file is left as it was.
    EXPECT_EQ(readBytes(day1), QByteArray("\xFF\xFE", 2) + utf16le("[2015-03-05 14:07:09]  third\r\n"));
}

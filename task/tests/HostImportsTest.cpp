// The host files of each interval block: which change is imported, what
// the stamps and the resume pointer hold afterwards, a failed import tried
// again, the update file emptied past its limit at its hour; and once with
// the real conversion library.
#include "TaskFixture.h"

#include "common/LanguageTexts.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskTexts.h"

namespace tasktest {
namespace {

// Drives HostImports with a fake converter and fake file times, so a test decides by itself when a
// host file counts as changed and whether its import succeeds. The set-up writes three host files
// and names them in the settings file; a test then moves the times, calls an import and reads the
// stored stamps and the line pointer back from that same settings file. What one import stores is
// what the next one compares with, so the order of calls within a test matters.
class HostImportsTest : public TaskTest {
protected:
    void SetUp() override
    {
        TaskTest::SetUp();
        // A fatal failure here ends the set-up and GoogleTest skips the test body, so no test runs
        // with imports still null.
        ASSERT_TRUE(language.open(root.languageDb()));
        log = std::make_unique<TaskLog>(folders.logFolder);
        texts = std::make_unique<TaskTexts>(language, QStringLiteral("English"), &log->reporter());
        imports = std::make_unique<HostImports>(folders.convertIni, converter, times, *log, *texts);
        full = WriteFile(QStringLiteral("CSV/full.dat"), "1|Apple\r\n");
        update = WriteFile(QStringLiteral("CSV/PLUUPD.dat"), "2|Pear\r\n");
        trace = WriteFile(QStringLiteral("CSV/trace.txt"), "1,2024-05-01,345\r\n");
        SetCustom("FullDataFileName", full);
        SetCustom("UpdateDataFileName", update);
        SetCustom("TraceDataFileName", trace);
        // All three files share one baseline, created at 08:00 and modified at 09:00; the tests
        // below store these same times as stamps when a file is to count as unchanged.
        for (const QString& f : {full, update, trace}) {
            times.created[f] = At(2024, 5, 1, 8, 0);
            times.modified[f] = At(2024, 5, 1, 9, 0);
        }
        // A pointer other than 0 lets a test tell a reset from a pointer left alone; the fake
        // converter does not move it.
        SetIni(folders.convertIni, "Global", "FileLineFlag", QStringLiteral("7"));
    }

    void SetCustom(const char* key, const QString& value) { SetIni(folders.convertIni, "ConvertCunstomData", key, value); }
    QString Custom(const char* key) { return Ini(folders.convertIni, "ConvertCunstomData", key); }
    QString Pointer() { return Ini(folders.convertIni, "Global", "FileLineFlag"); }

    // Members are destroyed in reverse order, so imports goes before the converter, times, log and
    // texts it works with, and texts goes before its language database. Keep imports after them.
    zd::db::Database language;
    FakeConverter converter;
    FakeTimes times;
    std::unique_ptr<TaskLog> log;
    std::unique_ptr<TaskTexts> texts;
    std::unique_ptr<HostImports> imports;
    QString full;
    QString update;
    QString trace;
};

TEST_F(HostImportsTest, TheFirstRunImportsEveryFileAndKeepsItsStamps)
{
    // No stamps are stored yet, so each file counts as changed. The update file goes first because
    // the full-data import resets its stamps and pointer, as checked below.
    EXPECT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(imports->ImportFulldata(), 1);
    EXPECT_EQ(imports->ImportTraceData(), 1);
    EXPECT_EQ(converter.calls, QStringList({"update:" + update, "full:" + full, "trace:" + trace}));
    EXPECT_EQ(Custom("TraceDataFileCreateTime"), QStringLiteral("2024-05-01 08:00:00"));
    EXPECT_EQ(Custom("TraceDataFileModifyTime"), QStringLiteral("2024-05-01 09:00:00"));
    EXPECT_EQ(Custom("FullDataFileModifyTime"), QStringLiteral("2024-05-01 09:00:00"));
    // The full-data import sends the whole update file in again.
    EXPECT_EQ(Pointer(), QStringLiteral("0"));
    // The same time ReadStamp gives for an empty stamp. The file's creation time in 2024 differs
    // from it, so the next update import treats the file as new.
    EXPECT_EQ(Custom("UpdateDataFileCreateTime"), QStringLiteral("2007-01-01 00:00:00"));
    const QString status = log->statusLines().join(u'\n');
    EXPECT_TRUE(status.contains(QStringLiteral("Importing the update data...")));
    EXPECT_TRUE(status.contains(QStringLiteral("The full data is imported!")));

    // Only the list of calls is cleared; the stamps stay, and they are what makes the next two
    // imports return 0.
    converter.calls.clear();
    EXPECT_EQ(imports->ImportFulldata(), 0);
    EXPECT_EQ(imports->ImportTraceData(), 0);
    EXPECT_TRUE(converter.calls.isEmpty());
    // The update file's stamps were reset: at the next block it goes in whole.
    EXPECT_EQ(imports->ImportUpdateData(), 1);
}

TEST_F(HostImportsTest, ChangesThatCountAndChangesThatDoNot)
{
    // Each case starts with stamps of 08:00 and 09:00 and the pointer at 7. Times count in whole
    // seconds: 09:00:00.600 is no change, 09:00:01 is. A later modification alone keeps the update
    // file's pointer at 7, a new creation time sets it to 0, a full-data import sets it to 0 as
    // well, and a trace import leaves it alone.
    struct Case {
        const char* name;
        HostFile file;
        QDateTime created;
        QDateTime modified;
        bool imported;
        const char* pointer;     // FileLineFlag afterwards
    } cases[] = {
        {"unchanged", HostFile::UpdateData, At(2024, 5, 1, 8, 0), At(2024, 5, 1, 9, 0), false, "7"},
        {"less than a second later", HostFile::UpdateData, At(2024, 5, 1, 8, 0), At(2024, 5, 1, 9, 0).addMSecs(600),
         false, "7"},
        {"appended to", HostFile::UpdateData, At(2024, 5, 1, 8, 0), At(2024, 5, 1, 9, 0, 1), true, "7"},
        {"made anew", HostFile::UpdateData, At(2024, 5, 2, 7, 0), At(2024, 5, 2, 7, 0), true, "0"},
        {"a second full file the same day", HostFile::FullData, At(2024, 5, 1, 8, 0), At(2024, 5, 1, 17, 0), true,
         "0"},
        {"trace file rewritten", HostFile::TraceData, At(2024, 5, 1, 8, 0), At(2024, 5, 1, 9, 0, 1), true, "7"},
        {"trace file made anew", HostFile::TraceData, At(2024, 5, 2, 6, 0), At(2024, 5, 1, 9, 0), true, "7"},
    };
    for (const Case& c : cases) {
        // The stamps of all three files are put back, not just those of the file under test,
        // because a full-data import also rewrites the update file's stamps. The joined key is a
        // temporary that lives until the call ends, so its constData stays valid there.
        for (const char* prefix : {"FullData", "UpdateData", "TraceData"}) {
            SetCustom(QByteArray(prefix).append("FileCreateTime").constData(), QStringLiteral("2024-05-01 08:00:00"));
            SetCustom(QByteArray(prefix).append("FileModifyTime").constData(), QStringLiteral("2024-05-01 09:00:00"));
        }
        SetIni(folders.convertIni, "Global", "FileLineFlag", QStringLiteral("7"));
        const QString path = c.file == HostFile::FullData ? full : c.file == HostFile::UpdateData ? update : trace;
        times.created[path] = c.created;
        times.modified[path] = c.modified;
        converter.calls.clear();
        EXPECT_EQ(imports->Import(c.file), c.imported ? 1 : 0) << c.name;
        EXPECT_EQ(converter.calls.size(), c.imported ? 1 : 0) << c.name;
        EXPECT_EQ(Pointer(), QString::fromLatin1(c.pointer)) << c.name;
        // The fake times outlast the case, so the file goes back to the times its stamps will hold
        // in the next one.
        times.created[path] = At(2024, 5, 1, 8, 0);
        times.modified[path] = At(2024, 5, 1, 9, 0);
    }
}

TEST_F(HostImportsTest, AFailedImportKeepsTheOldStampsSoItIsTriedAgain)
{
    // The creation stamp equals the file's creation time, so the later modification is the only
    // reason to import.
    SetCustom("UpdateDataFileCreateTime", QStringLiteral("2024-05-01 08:00:00"));
    SetCustom("UpdateDataFileModifyTime", QStringLiteral("2024-05-01 09:00:00"));
    times.modified[update] = At(2024, 5, 2, 10, 0);
    converter.result = false;
    EXPECT_EQ(imports->ImportUpdateData(), 0);
    EXPECT_EQ(Custom("UpdateDataFileModifyTime"), QStringLiteral("2024-05-01 09:00:00"));
    EXPECT_TRUE(log->currentMessage().contains(QStringLiteral("could not be imported")));

    // The file's times are not touched again: the second try happens only because the failed one
    // left the 09:00 stamp in place.
    converter.result = true;
    EXPECT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(Custom("UpdateDataFileModifyTime"), QStringLiteral("2024-05-02 10:00:00"));
    EXPECT_EQ(converter.calls.size(), 2);
}

TEST_F(HostImportsTest, AMissingFileIsReportedAndAnyFileThatComesLaterCounts)
{
    ASSERT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(Custom("UpdateDataFileCreateTime"), QStringLiteral("2024-05-01 08:00:00"));
    QFile::remove(update);
    EXPECT_EQ(imports->ImportUpdateData(), 0);
    EXPECT_EQ(log->currentMessage(),
              QStringLiteral("The update-data file (PLUUPD.dat) does not exist; price changes may not reach the "
                             "scales..."));
    // Blank stamps read as 1 January 2007, so whatever file turns up next differs from them.
    EXPECT_EQ(Custom("UpdateDataFileCreateTime"), QString());
    WriteFile(QStringLiteral("CSV/PLUUPD.dat"), "3|Plum\r\n");
    times.created[update] = At(2024, 5, 2, 11, 0);
    EXPECT_EQ(imports->ImportUpdateData(), 1);
    EXPECT_EQ(Pointer(), QStringLiteral("0"));
}

TEST_F(HostImportsTest, AFileWithoutANameIsLoggedAndSkippedWithoutADialog)
{
    SetCustom("FullDataFileName", QString());
    SetCustom("TraceDataFileName", QString());
    EXPECT_EQ(imports->ImportFulldata(), 0);
    EXPECT_EQ(imports->ImportTraceData(), 0);
    // Neither import reaches the converter, the status box or a dialog. A missing full-data name
    // leaves a line in the day log, while a missing trace name is passed over there.
    EXPECT_TRUE(converter.calls.isEmpty());
    EXPECT_TRUE(log->currentMessage().isEmpty());
    EXPECT_TRUE(log->statusLines().isEmpty());
    const QString day = DayLog();
    EXPECT_TRUE(day.contains(QStringLiteral("No full-data file is set"))) << day.toStdString();
    EXPECT_FALSE(day.contains(QStringLiteral("traceability")));
    EXPECT_EQ(zd::MessageBoxes::history().size(), 0);
}

TEST_F(HostImportsTest, TheUpdateFileIsEmptiedPastItsLimitInItsHour)
{
    // Three things must hold before the file is emptied: its rounded size is above the limit, the
    // hour is that of the clearing time, and the stored modification stamp matches the file, so no
    // line is lost before its import. With 1536 bytes the size is 1.5 KB, rounded to 2, which is
    // not above a limit of 2.
    struct Case {
        const char* name;
        qint64 bytes;
        const char* limit;
        const char* clearTime;
        QDateTime now;
        bool emptied;
        // The default equals the fake modification time, so cases that leave it out have
        // everything imported; 08:30 stands for lines written after the last import.
        const char* importedUpTo = "2024-05-01 09:00:00"; // stamp of the last import that went through
    } cases[] = {
        {"1024 bytes over 0 KB at 08:10", 1024, "0", "08:00:00", At(2024, 5, 2, 8, 10), true},
        {"a one-figure hour matches", 1024, "0", "8:00:00", At(2024, 5, 2, 8, 59), true},
        {"512 bytes round to 0 KB", 512, "0", "08:00:00", At(2024, 5, 2, 8, 10), false},
        {"1536 bytes round to 2 KB, not over 2", 1536, "2", "08:00:00", At(2024, 5, 2, 8, 10), false},
        {"another hour", 4096, "1", "08:00:00", At(2024, 5, 2, 9, 0), false},
        {"no clearing time", 4096, "1", "", At(2024, 5, 2, 8, 0), false},
        {"lines written since the last import", 1024, "0", "08:00:00", At(2024, 5, 2, 8, 10), false,
         "2024-05-01 08:30:00"},
        {"an import that failed", 1024, "0", "08:00:00", At(2024, 5, 2, 8, 10), false, ""},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, since an earlier one may have emptied it. The fake
        // modification time stays at 09:00 whatever the disk says.
        WriteFile(QStringLiteral("CSV/PLUUPD.dat"), QByteArray(c.bytes, 'x'));
        SetCustom("UpdateDataFileCreateTime", QStringLiteral("2024-05-01 08:00:00"));
        SetCustom("UpdateDataFileModifyTime", QString::fromLatin1(c.importedUpTo));
        SetIni(folders.convertIni, "Global", "UdpFileMaxValue", QString::fromLatin1(c.limit));
        SetIni(folders.convertIni, "Global", "ClearUPDFileTime", QString::fromLatin1(c.clearTime));
        SetIni(folders.convertIni, "Global", "FileLineFlag", QStringLiteral("7"));
        zd::Clock::setFixed(c.now);
        // True says that the file was there, not that it was emptied; the missing file at the end
        // gives false.
        EXPECT_TRUE(imports->CheckUpdateFile(c.now)) << c.name;
        EXPECT_EQ(QFileInfo(update).size(), c.emptied ? 0 : c.bytes) << c.name;
        // The line pointer counted the old lines.
        EXPECT_EQ(Pointer(), c.emptied ? QStringLiteral("0") : QStringLiteral("7")) << c.name;
    }
    QFile::remove(update);
    EXPECT_FALSE(imports->CheckUpdateFile(At(2024, 5, 2, 8, 0)));
}

TEST_F(HostImportsTest, SizesAreWholeKilobytesBeyondSixteenBits)
{
    // Halves round to the even number: 512 bytes (0.5 KB) give 0, while 1536 (1.5) and 2560 (2.5)
    // both give 2. One byte over a half, 513, rounds up to 1.
    EXPECT_EQ(HostImports::SizeInKB(0), 0);
    EXPECT_EQ(HostImports::SizeInKB(512), 0);
    EXPECT_EQ(HostImports::SizeInKB(513), 1);
    EXPECT_EQ(HostImports::SizeInKB(1536), 2);
    EXPECT_EQ(HostImports::SizeInKB(2560), 2);
    EXPECT_EQ(HostImports::SizeInKB(qint64(40000) * 1024), 40000);
    // The result, 5368709120 KB, does not fit in 32 bits either; the cast comes before the shift
    // because shifting a plain int by 40 is undefined.
    EXPECT_EQ(HostImports::SizeInKB(qint64(5) << 40), qint64(5) << 30);
}

TEST_F(HostImportsTest, StampsAndDaysAsText)
{
    // An empty stamp becomes a fixed old date rather than an invalid one, so a comparison with a
    // real file time finds a change.
    EXPECT_EQ(HostImports::ReadStamp(QString()), At(2007, 1, 1, 0, 0));
    EXPECT_EQ(HostImports::ReadStamp(QStringLiteral("2007-1-1 0:00")), At(2007, 1, 1, 0, 0));
    EXPECT_EQ(HostImports::ReadStamp(QStringLiteral("2024-05-01 08:00:00")), At(2024, 5, 1, 8, 0));
    // The month comes first in the slashed form: 5/1 is 1 May, not 5 January.
    EXPECT_EQ(HostImports::ReadStamp(QStringLiteral("5/1/2024 8:00:00 AM")), At(2024, 5, 1, 8, 0));
    EXPECT_EQ(HostImports::StampText(At(2024, 5, 1, 8, 0, 9)), QStringLiteral("2024-05-01 08:00:09"));
    // Calendar days are compared, not elapsed time: nearly 24 hours apart is the same day here,
    // and one second across midnight below is not. Empty or unreadable text matches no day.
    EXPECT_TRUE(HostImports::IsSameDayAsNow(QStringLiteral("2024-05-02 00:00:01"), At(2024, 5, 2, 23, 59)));
    EXPECT_FALSE(HostImports::IsSameDayAsNow(QStringLiteral("2024-05-01 23:59:59"), At(2024, 5, 2, 0, 0)));
    EXPECT_FALSE(HostImports::IsSameDayAsNow(QString(), At(2024, 5, 2, 0, 0)));
    EXPECT_FALSE(HostImports::IsSameDayAsNow(QStringLiteral("soon"), At(2024, 5, 2, 0, 0)));
    EXPECT_EQ(HostImports::HourOf(QStringLiteral("8:00:00")), 8);
    EXPECT_EQ(HostImports::HourOf(QStringLiteral("08:00:00")), 8);
    // No value, rather than hour 0, keeps an unset clearing time from matching midnight; 24 is
    // outside the hours of a day and gives none either.
    EXPECT_FALSE(HostImports::HourOf(QString()).has_value());
    EXPECT_FALSE(HostImports::HourOf(QStringLiteral("24:00")).has_value());
}

} // namespace
} // namespace tasktest

// The driver's argument lists, its result file, the run itself and the
// exchange files it is given.
#include "LinkFixture.h"

#include "common/DailyLog.h"
#include "exchange/link/DriverRun.h"
#include "exchange/link/ExchangeFiles.h"
#include "platform/clock.h"
#include "tests/support/LogText.h"

#include <QDir>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace linktest {
namespace {

using zd::zoltlink::DriverRun;
using zd::zoltlink::ResultEntry;
using zd::zoltlink::ScaleTarget;
using zd::zoltlink::ScaleTargetTable;

// Builds one row of the scale table by hand, so the argument and result tests need no database.
// Keys is the comma list as text and KeyValues its numbers: "12,7" gives 12 and 7. Both have to be
// filled, as a row read from a real list would carry them.
ScaleTarget Target(const char* ip, int port, const char* keys = "", bool inRun = true)
{
    ScaleTarget t;
    t.SC_IP = QString::fromLatin1(ip);
    t.Port = port;
    t.Keys = QString::fromLatin1(keys);
    // Splitting an empty text would otherwise give one empty part, and a scale without keys would
    // get a key value. With empty parts skipped, the default "" leaves KeyValues empty, which the
    // case of DELR without keys relies on.
    for (const QString& k : t.Keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
        t.KeyValues << zd::zoltlink::LeadingWhole(k);
    t.InRun = inRun;
    return t;
}

// Calls the argument builder alone; no driver process is started. Each case gives the command
// word, the file number as hex text and the scales, and compares the whole line, so the order of
// groups and of the parts within a group is fixed too.
TEST(LinkDriverArguments, CommandLinesOverTheScaleTable)
{
    struct Case {
        const char* name;
        const char* word;
        const char* fileNo;
        std::vector<ScaleTarget> targets;
        bool doLog;
        const char* line; // "" when no driver runs
    };
    // WT joins address, file number and ".DAT" into one file name followed by the port, while the
    // DEL words and RDF keep file, address and port apart. DELR also puts the key after the file
    // number: keys 12,7 on one scale and 5 on the next give three groups, in table order and then
    // key order.
    const std::vector<Case> cases = {
        {"WT names each scale's exchange file and port", "WT", "25",
         {Target("192.168.1.21", 2021), Target("192.168.1.22", 2022)}, false,
         "KVZ WT 192.168.1.21.25.DAT 2021 192.168.1.22.25.DAT 2022"},
        {"DoLog adds L to the command word", "WT", "25",
         {Target("192.168.1.21", 2021), Target("192.168.1.22", 2022)}, true,
         "KVZ WTL 192.168.1.21.25.DAT 2021 192.168.1.22.25.DAT 2022"},
        {"DELR skips keys of value 0", "DELR", "25", {Target("192.168.1.21", 2021, "0,12,0")}, false,
         "KVZ DELR 25 12 192.168.1.21 2021"},
        {"DELR gives one group per key and scale", "DELR", "3F",
         {Target("192.168.1.21", 2021, "12,7"), Target("192.168.1.22", 2022, "5")}, false,
         "KVZ DELR 3F 12 192.168.1.21 2021 3F 7 192.168.1.21 2021 3F 5 192.168.1.22 2022"},
        {"DELR without keys has nothing to run", "DELR", "25", {Target("192.168.1.21", 2021)}, false, ""},
        {"DELF names file, address and port", "DELF", "A2", {Target("192.168.1.21", 2021)}, false,
         "KVZ DELF A2 192.168.1.21 2021"},
        {"RDF names file, address and port", "RDF", "21", {Target("192.168.1.21", 2021)}, true,
         "KVZ RDFL 21 192.168.1.21 2021"},
        {"a scale out of the run gives no group", "WT", "20",
         {Target("192.168.1.21", 2021, "", false), Target("192.168.1.22", 2022)}, false,
         "KVZ WT 192.168.1.22.20.DAT 2022"},
        {"no scale in the run, nothing to run", "WT", "25", {Target("192.168.1.21", 2021, "", false)}, false, ""},
        {"an empty table, nothing to run", "WT", "25", {}, true, ""},
        {"an unknown word, nothing to run", "XYZ", "25", {Target("192.168.1.21", 2021)}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList args = DriverRun::MultiParameter(QString::fromLatin1(c.word), QString::fromLatin1(c.fileNo),
                                                           c.targets, c.doLog);
        // An empty expected line stands for an argument list with nothing in it, not even the
        // command word. That is how a caller can tell that no driver needs starting.
        if (*c.line == 0) {
            EXPECT_TRUE(args.isEmpty()) << args.join(' ').toStdString();
            continue;
        }
        EXPECT_EQ(DriverRun::CommandLineText(args).toStdString(), c.line);
        // Every argument is its own list element: nothing is split from one text.
        EXPECT_FALSE(args.join(QString()).contains(QLatin1Char(' ')));
    }
}

// A result line is address, file number in hex, exit code, port and record count, split by colons.
// The blank line is skipped, and of the two lines for file 3F on the same scale the first counts:
// exit code 0 and 40 records, not -9 and 2. 3F is read as 63.
TEST(LinkDriverArguments, ResultFileLines)
{
    const auto parsed = DriverRun::ParseResultText(QStringLiteral(
        "192.168.1.21:3F:0:2021:40\r\n192.168.1.21:3F:-9:2021:2\r\n\r\n192.168.1.22:25:-5:2022:0\r\n"));
    EXPECT_FALSE(parsed.error);
    ASSERT_EQ(parsed.entries.size(), 2u);
    EXPECT_EQ(parsed.entries[0].IP, QStringLiteral("192.168.1.21"));
    EXPECT_EQ(parsed.entries[0].FileNo, 63);
    EXPECT_EQ(parsed.entries[0].ExitCode, 0);
    EXPECT_EQ(parsed.entries[0].Port, 2021);
    EXPECT_EQ(parsed.entries[0].Records, 40);
    EXPECT_EQ(parsed.entries[1].ExitCode, -5);

    // The three bad lines have a file number that is not hex, an exit code that is not a number,
    // and too few fields. Each follows a good line, and that line's entry must survive although
    // the error flag is set.
    for (const char* bad : {"192.168.1.21:ZZ:0:2021:1", "192.168.1.21:25:x:2021:1", "192.168.1.21:25"}) {
        const auto broken = DriverRun::ParseResultText(QStringLiteral("192.168.1.20:25:0:2020:1\r\n") +
                                                       QString::fromLatin1(bad));
        EXPECT_TRUE(broken.error) << bad;
        EXPECT_EQ(broken.entries.size(), 1u) << bad;
    }
}

// Address and port together identify a scale, since two rows share 192.168.1.21. The entry with
// port 3000 must reach the third row and the one with port 2021 the first, whatever their place in
// the result list.
TEST(LinkDriverArguments, ResultsFindTheirScaleByAddressAndPort)
{
    ScaleTargetTable table;
    table.rows() = {Target("192.168.1.21", 2021), Target("192.168.1.22", 2022), Target("192.168.1.21", 3000),
                    Target("192.168.1.23", 2023)};
    // Not in the order of the table, and one scale not named at all.
    std::vector<ResultEntry> entries(3);
    entries[0] = {QStringLiteral("192.168.1.21"), 0x25, -7, 3000, 0};
    entries[1] = {QStringLiteral("192.168.1.22"), 0x25, 0, 2022, 10};
    // The same address as in the first row, written with leading zeros. It has to match by its
    // numbers, because a plain text comparison would leave that row without its result.
    entries[2] = {QStringLiteral("192.168.001.021"), 0x25, 0, 2021, 10};
    DriverRun::ApplyResults(entries, table);
    EXPECT_EQ(table.rows()[0].ExitCode, 0);
    EXPECT_EQ(table.rows()[1].ExitCode, 0);
    EXPECT_EQ(table.rows()[2].ExitCode, -7);
    // No entry names this scale, so it must not pass for a success: its exit code is -1, not 0.
    EXPECT_EQ(table.rows()[3].ExitCode, -1);
    // A process exit status comes back as an unsigned byte, so a negative code has to be folded
    // back: 243 - 256 = -13. Zero stays zero.
    EXPECT_EQ(DriverRun::DriverExitCode(243), -13);
    EXPECT_EQ(DriverRun::DriverExitCode(0), 0);
}

class DriverRunTest : public LinkTest {
protected:
    // Asks DailyLog for the path of today's file, so the tests depend on neither its name nor its
    // date format. The day comes from zd::Clock rather than from Qt.
    QStringList DayLog() const
    {
        return zd::test::LogFileLines(zd::DailyLog(root.binDir(), QStringLiteral("Zoltlink")).filePath(zd::Clock::today()));
    }
};

TEST_F(DriverRunTest, ExchangeFilesEndEveryRecordWithCrLf)
{
    StartScales({31});
    AddScale(31);
    AddPlu(1, 0, PluRecord(1));
    AddPlu(2, 0, PluRecord(2));
    AddPlu(3, 0, QStringLiteral("00000003"), true);
    // The keys are listed as 3, 1, 2, but the file is expected in the order 1, 2, 3. PLU 3 is
    // marked deleted and contributes just its eight-figure number, which needs the closing CR LF
    // like the full records, even as the last line.
    link.WRFPLU(Line(31, {"3", "1", "2"}));
    EXPECT_EQ(ExchangeFileBytes(31, "25"),
              (PluRecord(1) + "\r\n" + PluRecord(2) + "\r\n" + "00000003\r\n").toLatin1());
}

TEST_F(DriverRunTest, TheCommandLineIsLoggedEvenWithoutDoLog)
{
    // No scale listens on 127.0.0.32: the driver fails to connect at once.
    AddScale(32);
    AddPlu(1, 0, PluRecord(1));
    // With DoLog off the command word stays WT and the driver is not asked for a log. The command
    // line must still appear in the library's own daily log, exactly once for this run.
    SetIni("KVZTCP", "DoLog", "False");
    link.WRFPLU(Line(32, {"1"}));
    // The end status speaks of the driver's run, not of the scales. The driver ran to its end and
    // reported, so this is true although the scale itself failed with -5.
    EXPECT_TRUE(link.GetShellEndStatus());
    EXPECT_EQ(ExitCode(32), -5);
    EXPECT_EQ(link.LastDriverCommandLine(), QStringLiteral("KVZ WT 127.0.0.32.25.DAT 2032"));
    const QStringList log = DayLog();
    EXPECT_EQ(log.filter(QStringLiteral("]  KVZ WT 127.0.0.32.25.DAT 2032")).size(), 1) << log.join('\n').toStdString();

    // The setting is changed between two calls on the same object, and the second call must
    // already follow it: WT becomes WTL without anything being created anew.
    SetIni("KVZTCP", "DoLog", "True");
    link.WRFPLU(Line(32, {"1"}));
    EXPECT_EQ(link.LastDriverCommandLine(), QStringLiteral("KVZ WTL 127.0.0.32.25.DAT 2032"));
    // The driver's own log lies beside it when asked for.
    EXPECT_TRUE(QFile::exists(root.binDir() + QStringLiteral("/TCPDriver.log")));
}

// A command word without any group after it is refused before a process is started. The folder and
// program are filled in as for a real run, so the refusal comes from the arguments and not from an
// incomplete set of options.
TEST_F(DriverRunTest, NothingToRunStartsAndLogsNothing)
{
    zd::zoltlink::DriverRunner runner;
    ScaleTargetTable table;
    zd::zoltlink::DriverRunner::Options options;
    options.folder = root.binDir();
    options.program = root.binDir() + QStringLiteral("/KVZ");
    EXPECT_FALSE(runner.ShellKVZCommandWait({QStringLiteral("WT")}, table, 1, options));
    EXPECT_EQ(runner.lastOutcome(), zd::zoltlink::DriverRunner::Outcome::NotStarted);
    EXPECT_TRUE(DayLog().isEmpty());
}

TEST_F(DriverRunTest, AMissingDriverIsReported)
{
    AddScale(33);
    AddPlu(1, 0, PluRecord(1));
    // Taken away before the call, so the exchange files can still be prepared and the failure
    // comes at the start of the process. The scale then ends at -1, and the PLU keeps its change
    // mark because nothing reached a scale.
    QFile::remove(root.binDir() + QStringLiteral("/KVZ"));
    link.WRFPLU(Line(33, {"1"}));
    EXPECT_FALSE(link.GetShellEndStatus());
    EXPECT_EQ(ExitCode(33), -1);
    // Has to stop the test when it fails, because last() on an empty list is not allowed.
    ASSERT_FALSE(Reported().isEmpty());
    EXPECT_TRUE(Reported().last().startsWith(QStringLiteral("ShellKVZCommandWait(KVZ WT 127.0.0.33.25.DAT 2033)")))
        << Reported().last().toStdString();
    EXPECT_EQ(PrintStatus(1), 1);
}

TEST_F(DriverRunTest, ADriverEndingWithoutResultFailsEveryScale)
{
    // A command the driver does not know ends it before it writes "result".
    ScaleTargetTable table;
    table.rows() = {Target("127.0.0.34", 2034)};
    // Starts from a success on purpose. If the row began at -1, the check at the end could not
    // tell a code set by the run from one that was left alone.
    table.rows()[0].ExitCode = 0;
    QFile old(root.binDir() + QStringLiteral("/result"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A result that names the same scale, file and port with exit code 0. Were it still there
    // after the run, the failed command would be taken for a success.
    old.write("127.0.0.34:25:0:2034:1\r\n");
    old.close();
    zd::zoltlink::DriverRunner runner;
    zd::zoltlink::DriverRunner::Options options;
    options.folder = root.binDir();
    options.program = root.binDir() + QStringLiteral("/KVZ");
    EXPECT_FALSE(runner.ShellKVZCommandWait({QStringLiteral("NOSUCH"), QStringLiteral("25"),
                                             QStringLiteral("127.0.0.34"), QStringLiteral("2034")},
                                            table, 7, options));
    EXPECT_EQ(runner.lastOutcome(), zd::zoltlink::DriverRunner::Outcome::NoResult);
    // The driver has ended, even though the run counts as failed. Being done and having brought a
    // result are two separate answers.
    EXPECT_TRUE(runner.DriverDone());
    // The result of an earlier run was deleted before the start.
    EXPECT_FALSE(old.exists());
    EXPECT_EQ(table.rows()[0].ExitCode, -1);
}

// The simulated scale accepts the exchange but sends no answer, so the driver hangs until the
// library's own limit of one second ends it. The test then checks that no process is left, that
// the scale has failed and that the PLU is still marked as changed.
TEST_F(DriverRunTest, TheTimeOutEndsTheDriverAndFailsItsScales)
{
    StartScales({35});
    scalesim::Misbehaviour silent;
    silent.answerNothing = true;
    sim.setMisbehaviour(35, silent);
    AddScale(35);
    AddPlu(1, 0, PluRecord(1));
    // The value is in seconds, as the log text checked at the end shows. It must be set before the
    // upload, which is the call that waits for the driver.
    SetIni("Setting", "KVZTimeOut", "1");
    // The driver itself would wait 30 s for the answer.
    qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "100");
    link.WRFPLU(Line(35, {"1"}));
    EXPECT_FALSE(link.GetShellEndStatus());
    EXPECT_EQ(LinkContext::current().driver().lastOutcome(), zd::zoltlink::DriverRunner::Outcome::TimedOut);
    EXPECT_FALSE(LinkContext::current().driver().isRunning());
    // Asked to end, the driver named the scale as unfinished.
    EXPECT_EQ(ExitCode(35), zd::zoltlink::kStoppedExitCode);
    EXPECT_EQ(PrintStatus(1), 1);
    EXPECT_FALSE(DayLog().filter(QStringLiteral("took longer than 1 s")).isEmpty());
}

// A file shared by scales is one file under two names: replacing it under
// one name leaves the other as it was, a file shared onto its own name
// stays, and a missing file leaves the target alone.
TEST(ExchangeFilesOnDisk, SharedFilesStandAloneOnceReplaced)
{
    using zd::zoltlink::ExchangeFiles;
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("127.0.0.1.25.DAT"));
    const QString second = dir.filePath(QStringLiteral("127.0.0.2.25.DAT"));
    // A file that cannot be opened gives a text no test writes, so a missing file is not mistaken
    // for an empty one.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    QString error;
    // The target exists before it is shared, so sharing has to replace a file and not merely
    // create one.
    ASSERT_TRUE(ExchangeFiles::WriteWhole(second, "OLD\r\n", &error)) << error.toStdString();
    ASSERT_TRUE(ExchangeFiles::WriteWhole(first, "0001\r\n", &error)) << error.toStdString();
    ASSERT_TRUE(ExchangeFiles::ShareExchangeFile(first, second, &error)) << error.toStdString();
    EXPECT_EQ(bytesOf(second), QByteArray("0001\r\n"));
    // Replacing must put a new file under the name. Writing into the shared file in place would
    // change what both names show, and the second scale would get records meant for the first.
    ASSERT_TRUE(ExchangeFiles::WriteWhole(first, "0002\r\n", &error)) << error.toStdString();
    EXPECT_EQ(bytesOf(first), QByteArray("0002\r\n"));
    EXPECT_EQ(bytesOf(second), QByteArray("0001\r\n"));

    ASSERT_TRUE(ExchangeFiles::ShareExchangeFile(first, second, &error)) << error.toStdString();
    // The same from the other side: now the second name is replaced and the first must keep 0002.
    ASSERT_TRUE(ExchangeFiles::WriteWhole(second, "0003\r\n", &error)) << error.toStdString();
    EXPECT_EQ(bytesOf(first), QByteArray("0002\r\n"));
    EXPECT_EQ(bytesOf(second), QByteArray("0003\r\n"));

    // Removing the target before sharing would destroy the source here, as both are the same path.
    ASSERT_TRUE(ExchangeFiles::ShareExchangeFile(first, first, &error)) << error.toStdString();
    EXPECT_EQ(bytesOf(first), QByteArray("0002\r\n"));

    // The source has to be found before the target is touched, or a failed call would leave the
    // second scale without its file.
    EXPECT_FALSE(ExchangeFiles::ShareExchangeFile(dir.filePath(QStringLiteral("missing.DAT")), second, &error));
    EXPECT_EQ(bytesOf(second), QByteArray("0003\r\n"));
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("127.0.0.1.25.DAT"),
                                                                      QStringLiteral("127.0.0.2.25.DAT")}));
}

} // namespace
} // namespace linktest

namespace linktest {
namespace {

// A key that cannot be read takes its own default and stops no other key.
TEST_F(DriverRunTest, EverySettingKeyHasItsOwnDefault)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> keys; // Setting or KVZTCP key, value
        bool doLog;
        int timeOut;
        int priceDecimals;
    };
    // A value that cannot be used falls back by key: the price decimals to 0, DoLog to false and
    // the time-out to 3600. "abc" and "-4" both give 3600, while "20" and "7" are taken as they
    // are, and "1" counts as true for DoLog.
    const std::vector<Case> cases = {
        {"a bad price decimal count before DoLog", {{"PriceDecimalPlace", ""}, {"DoLog", "true"}, {"KVZTimeOut", "20"}},
         true, 20, 0},
        {"DoLog as a number", {{"PriceDecimalPlace", "2"}, {"DoLog", "1"}, {"KVZTimeOut", "abc"}}, true, 3600, 2},
        {"DoLog missing, time-out not positive", {{"DoLog", ""}, {"KVZTimeOut", "-4"}}, false, 3600, 0},
        {"DoLog that is no Boolean", {{"DoLog", "maybe"}, {"KVZTimeOut", "7"}}, false, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without a file, so a key the case does not name is really absent.
        // Otherwise the 2 price decimals of the second case would still be there in the third,
        // which expects 0.
        QFile::remove(root.mainIni());
        for (const auto& [key, value] : c.keys) {
            const QString section = QLatin1String(key) == QLatin1String("DoLog") ? QStringLiteral("KVZTCP")
                                                                                  : QStringLiteral("Setting");
            SetIni(section, QString::fromLatin1(key), QString::fromLatin1(value));
        }
        LinkContext& context = LinkContext::current();
        // The context is shared by the cases, so the settings have to be read again after the file
        // was rewritten; the checks below would see the previous case's values without it.
        context.GetDefualtSettingValues();
        EXPECT_EQ(context.DoLog(), c.doLog);
        EXPECT_EQ(context.KVZTimeOut(), c.timeOut);
        EXPECT_EQ(context.settings().priceDecimalPlace, c.priceDecimals);
        EXPECT_EQ(context.RootFolder(), root.path());
        EXPECT_EQ(context.LibraryFolder(), root.binDir());
    }
}

// An exchange file takes the place of the one before whole, and a copy for
// another scale is a file of its own: a later change of either leaves the
// other as it was.
TEST(ExchangeFilesOnDisk, ReplacedAndCopiedFilesStandAlone)
{
    using zd::zoltlink::ExchangeFiles;
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("127.0.0.1.25.DAT"));
    const QString second = dir.filePath(QStringLiteral("127.0.0.2.25.DAT"));
    QString error;
    ASSERT_TRUE(ExchangeFiles::WriteWhole(first, "OLD\r\n", &error)) << error.toStdString();
    // Writes over the file just made, so the copy below also shows that the new content took the
    // place of OLD.
    ASSERT_TRUE(ExchangeFiles::WriteWhole(first, "0001\r\n", &error)) << error.toStdString();
    ASSERT_TRUE(ExchangeFiles::CopyExchangeFile(first, second, &error)) << error.toStdString();
    ASSERT_TRUE(ExchangeFiles::WriteWhole(first, "0002\r\n", &error)) << error.toStdString();
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    EXPECT_EQ(bytesOf(first), QByteArray("0002\r\n"));
    EXPECT_EQ(bytesOf(second), QByteArray("0001\r\n"));
    // Writing into one in place, as the driver writes what it reads, leaves
    // the other alone.
    {
        // Truncating in place is the harder check: had the copy been a second name for the same
        // file, both would now read READ. The inner block closes the file, so the bytes are
        // written out before the other one is compared.
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("READ");
    }
    EXPECT_EQ(bytesOf(second), QByteArray("0001\r\n"));
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    // A copy that fails must leave the existing target complete, just as sharing does.
    EXPECT_FALSE(ExchangeFiles::CopyExchangeFile(dir.filePath(QStringLiteral("missing.DAT")), second, &error));
    EXPECT_EQ(bytesOf(second), QByteArray("0001\r\n"));
}

} // namespace
} // namespace linktest

// Whole exchanges with the real driver and simulated scales: what the
// uploads and deletes put on, or take off, the scales, the exit codes they
// bring back, and the change marks they clear.
#include "LinkFixture.h"

#include <QTimer>

#include <map>
#include <optional>

#include <functional>

namespace linktest {
namespace {

using Method = std::function<void(KVZTCP&, const QString&)>;

// One table upload method and what it sends.
struct TableCase {
    const char* method;
    // Holds a pointer to a member function; the object is passed as the first argument, so one
    // loop can run all the methods on the fixture's link.
    Method call;
    const char* table;
    const char* key;
    const char* descriptor;
    // The file's number on the scale. As two hex digits it also stands in the name of the exchange
    // file, so 0x3F goes with "3F".
    std::uint8_t file;
};

// Built once and shared by the test of the sent rows and the test of the password files. An upload
// added here is covered by both, provided its table has a numeric key column.
const std::vector<TableCase>& TableUploads()
{
    static const std::vector<TableCase> cases = {
        {"WRFDEPT", &KVZTCP::WRFDEPT, "DEPT", "DP_No", "DEPT.dsc", 0x20},
        {"WRFMG", &KVZTCP::WRFMG, "MG", "MG_No", "MG.dsc", 0x23},
        {"WRFCodeweave", &KVZTCP::WRFCodeweave, "CODEWEAVE", "CWV_No", "CODEWEAVE.dsc", 0x14},
        {"WRFSCRMSG", &KVZTCP::WRFSCRMSG, "TICKERPAD", "RZ_No", "TICKERPAD.dsc", 0x3F},
        {"WRFSCRSEQ", &KVZTCP::WRFSCRSEQ, "SCROLLSEQUENCE", "SS_No", "SCROLLSEQUENCE.dsc", 0x40},
        {"WRFPWD", &KVZTCP::WRFPWD, "PASSWORD", "PWD_Code", "PASSWORD.dsc", 0x4D},
        {"WRFPlace", &KVZTCP::WRFPlace, "PRODUCTION_PLACE", "Place_No", "PRODUCTION_PLACE.dsc", 0x39},
        {"WRFINGRED", &KVZTCP::WRFINGRED, "INGREDIENT", "INGR_No", "INGREDIENT.dsc", 0x3A},
        {"WRFSPMesg", &KVZTCP::WRFSPMesg, "SPECIALMESSAGE", "SPM_No", "SPECIALMESSAGE.dsc", 0x3B},
        {"WRFClerk", &KVZTCP::WRFClerk, "CLERK", "CLK_No", "CLERK.dsc", 0x44},
        {"WRFTrace", &KVZTCP::WRFTrace, "TRACEABILITY", "TRACEABILITY_NO", "TRACEABILITY.dsc", 0x57},
    };
    return cases;
}

// Keys 1 to 3, as the test layout below sends them.
const std::vector<std::string> kThreeRecords = {"0000000100080001", "0000000200080002", "0000000300080003"};

// Adds to the fixture what whole exchanges need: tables with known rows and layouts, and scales
// that already hold records. What a scale holds after a run is compared with records made by the
// same helpers.
class ExchangeTest : public LinkTest {
protected:
    // Rows 1, 2 and 3 in the table (those of a table of addressed rows for
    // that address), and a layout of four BCD bytes of the key (the scale's
    // record key), then two more.
    void PrepareTable(const TableCase& c, const QString& address)
    {
        const QString table = QString::fromLatin1(c.table);
        const QString key = QString::fromLatin1(c.key);
        // The key fills both fields, so each record can be worked out by hand. Key 3 gives
        // 00000003, then the length 0008, then 0003: four bytes of key, two of length and two of
        // the spare field.
        WriteDescriptor(QString::fromLatin1(c.descriptor),
                        QStringLiteral("; test layout\r\n%1,4,BCD,0,,%1,NUM\r\nSpare,2,BCD,0,,%1,NUM\r\n").arg(key));
        // The tables do not all have an address column, and an INSERT naming a missing one would
        // fail. The columns are looked up so that one helper serves both kinds.
        const bool hasAddress = db.columns(table).contains(QStringLiteral("SC_IP"), Qt::CaseInsensitive);
        for (int k : {1, 2, 3}) {
            if (hasAddress)
                Exec(QStringLiteral("INSERT INTO %1 (%2, SC_IP) VALUES (?, ?)").arg(table, key), {k, address});
            else
                Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, key), {k});
        }
    }

    std::vector<std::string> Records(std::initializer_list<int> plus, int version = 0)
    {
        std::vector<std::string> out;
        for (int plu : plus)
            out.push_back(PluRecord(plu, version).toStdString());
        return out;
    }
    // Puts records on a simulated scale before the exchange, in version 9, while Records gives
    // version 0 unless told otherwise. A record that was there before can thus be told from one
    // that was sent.
    void Preload(int n, std::uint8_t file, std::initializer_list<int> keys)
    {
        std::vector<std::string> records;
        for (int key : keys)
            records.push_back(PluRecord(key, 9).toStdString());
        // ASSERT_TRUE leaves the function it stands in, so this helper has to return void.
        ASSERT_TRUE(sim.preloadHex(n, file, records));
    }
};

// Covers one upload with all kinds of key: unsorted ones, one with leading zeros, one that does
// not exist and one marked as deleted. "005" must find PLU 5, whose short line removes the record
// instead of storing one.
TEST_F(ExchangeTest, WrfpluPutsTheListedRecordsOnEachScale)
{
    StartScales({40, 41});
    AddScale(40);
    AddScale(41);
    for (int plu : {1, 2, 7, 12})
        AddPlu(plu, 0, PluRecord(plu));
    AddPlu(5, 0, QStringLiteral("00000005"), true);
    // Gives the delete something to remove. Without it scale 41 would end with PLUs 1 and 2 even
    // if the line for PLU 5 had no effect.
    Preload(41, 0x25, {5});

    // PLU 99 does not exist and contributes nothing.
    link.WRFPLU(List({Line(40, {"12", "7", "99"}), Line(41, {"1", "005", "2"})}));

    EXPECT_TRUE(link.GetShellEndStatus());
    EXPECT_EQ(link.LastDriverCommandLine(), QStringLiteral("KVZ WT 127.0.0.40.25.DAT 2040 127.0.0.41.25.DAT 2041"));
    EXPECT_EQ(ExitCode(40), 0);
    EXPECT_EQ(ExitCode(41), 0);
    EXPECT_EQ(OnScale(40, 0x25), Records({7, 12}));
    // The deleted PLU's eight-figure line took it off the scale.
    EXPECT_EQ(OnScale(41, 0x25), Records({1, 2}));
    // PLU 5 is in the list too: a deletion that reached its scale clears the mark just as a new
    // record does.
    for (int plu : {1, 2, 5, 7, 12})
        EXPECT_EQ(PrintStatus(plu), 0) << plu;
    EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
}

TEST_F(ExchangeTest, ChangeMarksStayForPlusThatMissedAScale)
{
    StartScales({42});
    AddScale(42);
    AddScale(43); // nothing listens there: exit code -5
    for (int plu : {1, 2, 3})
        AddPlu(plu, 0, PluRecord(plu));

    link.WRFPLU(List({Line(42, {"1", "2"}), Line(43, {"2", "3"})}));

    // True although one scale could not be reached, because the driver itself ran and reported.
    // Which scale failed has to be read from the exit codes.
    EXPECT_TRUE(link.GetShellEndStatus());
    EXPECT_EQ(ExitCode(42), 0);
    EXPECT_EQ(ExitCode(43), -5);
    EXPECT_EQ(OnScale(42, 0x25), Records({1, 2}));
    EXPECT_EQ(PrintStatus(1), 0);
    // PLU 2 reached scale 42 but missed scale 43. One miss is enough to keep the mark, or the next
    // upload of changes would pass that scale by.
    EXPECT_EQ(PrintStatus(2), 1);
    EXPECT_EQ(PrintStatus(3), 1);
}

// A caller tells its own call's scales from an earlier call's: a call that
// read its list gives its scales with their outcomes (none for a list
// without scales of its kind), a call refused while another exchange runs
// gives none, though the tables still hold the running call's scales.
TEST_F(ExchangeTest, TheScalesOfACallAreToldApartFromThoseOfAnEarlierOne)
{
    StartScales({42});
    AddScale(42);
    AddScale(43); // nothing listens there
    AddPlu(1, 0, PluRecord(1));
    const QString list = List({Line(42, {"1"}), Line(43, {"1"})});

    // Starts as an empty list and not as nullopt, so the check below passes only if the inner call
    // really stored nullopt.
    std::optional<std::vector<zd::zoltlink::ScaleTarget>> refused = std::vector<zd::zoltlink::ScaleTarget>{};
    bool triedInside = false;
    // Fires once events are processed, which happens while the upload below waits for its driver.
    // The lambda therefore runs in the middle of that call, and the references it takes are still
    // valid.
    QTimer::singleShot(0, [&] {
        triedInside = true;
        const quint64 inside = link.ExchangeCount();
        // A different KVZTCP object is used, so the refusal must cover the whole process and not
        // just one object.
        KVZTCP().WRFPLU(list);
        refused = link.ScaleTargetsSince(inside, false);
    });
    // The count has to be taken before the call, since ScaleTargetsSince compares against it to
    // find out whether a newer call has read its list.
    const quint64 before = link.ExchangeCount();
    link.WRFPLU(list);

    // If the timer had not fired during the upload, nothing would have been refused and the next
    // check would mean nothing.
    ASSERT_TRUE(triedInside);
    EXPECT_EQ(refused, std::nullopt);
    const auto sent = link.ScaleTargetsSince(before, false);
    ASSERT_TRUE(sent.has_value());
    // Keyed by address, so the order in which the scales are returned does not matter.
    std::map<std::string, int> outcomes;
    for (const auto& t : *sent)
        outcomes[t.SC_IP.toStdString()] = t.ExitCode;
    EXPECT_EQ(outcomes, (std::map<std::string, int>{{Ip(42).toStdString(), 0}, {Ip(43).toStdString(), -5}}));
    // The driver's call read nothing into the FTP model's table.
    EXPECT_EQ(link.ScaleTargetsSince(before, true), std::nullopt);

    // A list that was read but holds no scale of the wanted kind gives an empty list, which is a
    // different answer from nullopt, the sign that no list was read.
    const quint64 beforeFtp = link.ExchangeCount();
    link.WRFRZ7700PLU(list);
    const auto ftp = link.ScaleTargetsSince(beforeFtp, true);
    ASSERT_TRUE(ftp.has_value());
    EXPECT_TRUE(ftp->empty());
}

// Scales listed with the same PLUs get one file; a PLU of it keeps its mark
// when any of them missed it, whether that scale's file was written first
// or shared after.
TEST_F(ExchangeTest, ChangeMarksStayWhenAScaleOfASharedFileFailed)
{
    StartScales({52, 54, 36});
    for (int n : {52, 53, 54, 34, 36})
        AddScale(n); // nothing listens on 53 and 34
    for (int plu : {1, 2, 3, 4, 5})
        AddPlu(plu, 0, PluRecord(plu));

    // Scale 53 fails and comes before 52, which gets the same PLUs, so the file is first written
    // for the failing scale. With 54 and 34 it is the other way round. Scale 36 shares with none
    // and shows that a success still clears its mark.
    link.WRFPLU(List({Line(53, {"1", "2"}), Line(52, {"1", "2"}), Line(54, {"3", "4"}), Line(34, {"3", "4"}),
                      Line(36, {"5"})}));

    EXPECT_EQ(ExitCode(53), -5);
    EXPECT_EQ(ExitCode(34), -5);
    EXPECT_EQ(OnScale(52, 0x25), Records({1, 2}));
    EXPECT_EQ(OnScale(54, 0x25), Records({3, 4}));
    // Both scales must have a complete file under their own name, including the one that was not
    // reached.
    EXPECT_EQ(ExchangeFileBytes(53, "25"), ExchangeFileBytes(52, "25"));
    EXPECT_EQ(ExchangeFileBytes(34, "25"), ExchangeFileBytes(54, "25"));
    for (int plu : {1, 2, 3, 4})
        EXPECT_EQ(PrintStatus(plu), 1) << plu;
    EXPECT_EQ(PrintStatus(5), 0);
}

TEST_F(ExchangeTest, AScaleWithoutWorkIsLeftOutAndItsOldFileIsDeleted)
{
    StartScales({44, 45});
    AddScale(44);
    AddScale(45);
    AddPlu(1, 0, PluRecord(1));
    // An exchange file left from an earlier run must not reach scale 45.
    QFile stale(root.binDir() + QStringLiteral("/127.0.0.45.25.DAT"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write((PluRecord(77) + "\r\n").toLatin1());
    // Closed before the upload, so the old record is on disk and would be sent if the file were
    // used.
    stale.close();

    link.WRFPLU(List({Line(44, {"1"}), Line(45)}));

    EXPECT_EQ(link.LastDriverCommandLine(), QStringLiteral("KVZ WT 127.0.0.44.25.DAT 2044"));
    EXPECT_EQ(OnScale(44, 0x25), Records({1}));
    EXPECT_TRUE(OnScale(45, 0x25).empty());
    // The scale was not even contacted, which an empty file on it would not prove by itself.
    EXPECT_EQ(sim.connections(45), 0u);
    EXPECT_FALSE(stale.exists());
    // A scale left out of the run keeps -1, so a caller does not read it as served. It does not
    // count as a miss for PLU 1, whose mark is cleared below.
    EXPECT_EQ(ExitCode(45), -1);
    EXPECT_EQ(PrintStatus(1), 0);
}

TEST_F(ExchangeTest, APluWithoutRecordIsReportedNotSent)
{
    StartScales({46});
    AddScale(46);
    AddPlu(1, 0, PluRecord(1));
    // An empty text and a database NULL both count as having no record. They must not produce an
    // empty line in the exchange file.
    AddPlu(2, 0, QString());
    AddPlu(3, 0, QVariant());

    link.WRFPLU(Line(46, {"1", "2", "3"}));

    EXPECT_EQ(ExchangeFileLines(46, "25"), QStringList{PluRecord(1)});
    EXPECT_EQ(OnScale(46, 0x25), Records({1}));
    EXPECT_EQ(PrintStatus(1), 0);
    // The scale itself succeeded, yet the PLUs that were not sent stay marked, so a later upload
    // can pick them up once their records exist.
    EXPECT_EQ(PrintStatus(2), 1);
    EXPECT_EQ(PrintStatus(3), 1);
    // One message names both PLUs instead of one message for each.
    ASSERT_EQ(Reported().size(), 1);
    EXPECT_TRUE(Reported().first().contains(QStringLiteral("not sent: 2, 3"))) << Reported().first().toStdString();
}

TEST_F(ExchangeTest, WrfallpluSendsEveryPluToEveryScale)
{
    StartScales({47, 48});
    AddScale(47);
    AddScale(48);
    for (int plu : {3, 1, 2})
        AddPlu(plu, 0, PluRecord(plu));
    Preload(48, 0x25, {9});
    AddPlu(9, 0, QStringLiteral("00000009"), true);

    // The key on the first line and the missing keys on the second make no difference: both scales
    // get the whole table. PLU 9 is deleted in the table and preloaded on scale 48, so it must
    // also disappear there.
    link.WRFALLPLU(List({Line(47, {"1"}), Line(48)}));

    EXPECT_EQ(OnScale(47, 0x25), Records({1, 2, 3}));
    EXPECT_EQ(OnScale(48, 0x25), Records({1, 2, 3}));
    const QByteArray common = [&] {
        QFile f(root.binDir() + QStringLiteral("/SC_IP.25.DAT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The lambda gives an empty array when the file cannot be opened, so this rules out comparing
    // nothing with nothing below.
    EXPECT_FALSE(common.isEmpty());
    EXPECT_EQ(ExchangeFileBytes(47, "25"), common);
    EXPECT_EQ(ExchangeFileBytes(48, "25"), common);
    for (int plu : {1, 2, 3, 9})
        EXPECT_EQ(PrintStatus(plu), 0) << plu;
}

TEST_F(ExchangeTest, WrfallpluClearsNoMarkWhenAScaleFailed)
{
    StartScales({49});
    AddScale(49);
    AddScale(50); // nothing listens
    AddPlu(1, 0, PluRecord(1));
    // PLU 1 does reach scale 49, but the upload of the whole table clears marks for all scales or
    // for none, so the failure of scale 50 keeps it.
    link.WRFALLPLU(List({Line(49), Line(50)}));
    EXPECT_EQ(OnScale(49, 0x25), Records({1}));
    EXPECT_EQ(ExitCode(50), -5);
    EXPECT_EQ(PrintStatus(1), 1);
}

TEST_F(ExchangeTest, WrfallpluOnAnEmptyTableDoesNothing)
{
    AddScale(51);
    // A marker text that a real run would overwrite. Finding it again afterwards shows that no
    // command line was built.
    LinkContext::current().DriverCommandLine = QStringLiteral("unchanged");
    link.WRFALLPLU(Line(51));
    EXPECT_EQ(LinkContext::current().DriverCommandLine, QStringLiteral("unchanged"));
    EXPECT_EQ(Window(), nullptr);
    // The exchange still has to count as finished, although nothing was done, and the database
    // must not be left open.
    EXPECT_TRUE(LinkContext::current().ExchangeFinished);
    EXPECT_FALSE(LinkContext::current().mainDb().isOpen());
}

// The PLUs are found through the scale's section, its departments and their groups. Section 1
// leads to department 10, groups 100 and 101 and PLUs 1 and 2; section 2 leads to department 20,
// group 200 and PLU 3.
TEST_F(ExchangeTest, WrfplubydeptSendsThePlusOfTheScalesSection)
{
    StartScales({52, 53, 54});
    AddSection(1);
    AddSection(2);
    AddSection(3);
    AddDept(10);
    AddDept(20);
    AddMG(100, 10);
    AddMG(101, 10);
    AddMG(200, 20);
    LinkDept(1, 10);
    LinkDept(2, 20);
    AddScale(52, 1);
    AddScale(53, 2);
    AddScale(54, 3); // its section has no department
    AddPlu(1, 100, PluRecord(1));
    AddPlu(2, 101, PluRecord(2));
    AddPlu(3, 200, PluRecord(3));
    // Belongs to a group that is sent but has no record, so it is left out and its mark stays.
    AddPlu(4, 100, QVariant());

    // The department numbers on the lines are not used.
    link.WRFPLUByDept(List({Line(52, {"20"}), Line(53, {"10"}), Line(54)}), true);

    EXPECT_EQ(OnScale(52, 0x25), Records({1, 2}));
    EXPECT_EQ(OnScale(53, 0x25), Records({3}));
    EXPECT_EQ(sim.connections(54), 0u);
    EXPECT_EQ(ExitCode(54), -1);
    EXPECT_EQ(Window(), nullptr);
    for (int plu : {1, 2, 3})
        EXPECT_EQ(PrintStatus(plu), 0) << plu;
    EXPECT_EQ(PrintStatus(4), 1);
}

// Every table upload: the line's keys select the rows, no keys sends them
// all, and each record carries its length after its first four bytes.
TEST_F(ExchangeTest, TableUploadsSendTheSelectedRows)
{
    StartScales({55, 56});
    AddScale(55);
    AddScale(56);
    // All uploads run against the same two scales one after another, so each case also shows that
    // the run before it left nothing in the way. The trace names the method when a check fails.
    for (const TableCase& c : TableUploads()) {
        SCOPED_TRACE(c.method);
        PrepareTable(c, Ip(55));
        // Keys 3 and 1 are given out of order, but the records are expected in key order. The
        // second line has no keys, which means all rows here, whereas WRFPLU treats such a line as
        // no work.
        c.call(link, List({Line(55, {"3", "1"}), Line(56)}));
        EXPECT_TRUE(link.GetShellEndStatus());
        EXPECT_EQ(ExitCode(55), 0);
        EXPECT_EQ(ExitCode(56), 0);
        // 8 bytes: the key, the length 0008, the spare field.
        EXPECT_EQ(OnScale(55, c.file), (std::vector<std::string>{"00000001000800" "01", "00000003000800" "03"}));
        EXPECT_EQ(OnScale(56, c.file), kThreeRecords);
        EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
    }
}

// The files that carry passwords to the scales (the operating modes' and
// the clerks') are gone once the driver has ended, for a scale it served and
// for one that did not answer; the files of the other tables stay.
TEST_F(ExchangeTest, ExchangeFilesThatHoldPasswordsAreGoneAfterTheRun)
{
    StartScales({58});
    AddScale(58);
    AddScale(59); // no simulator: the scale does not answer
    for (const TableCase& c : TableUploads()) {
        SCOPED_TRACE(c.method);
        PrepareTable(c, Ip(58));
        c.call(link, List({Line(58), Line(59)}));
        EXPECT_EQ(ExitCode(58), 0);
        // The exact code does not matter here. What counts is that the run failed for this scale
        // and its password file still has to go.
        EXPECT_NE(ExitCode(59), 0);
        EXPECT_EQ(OnScale(58, c.file), kThreeRecords);
        // The table name is a plain character pointer, so one side is made a std::string to
        // compare the text and not the addresses.
        const bool secret = c.table == std::string("PASSWORD") || c.table == std::string("CLERK");
        // Two digits in capitals, as in the names of the exchange files: 0x4D becomes "4D". A
        // lower-case name would not be found where file names are case-sensitive, and the check
        // would then wrongly report a file as gone.
        const QString fileNo = QStringLiteral("%1").arg(c.file, 2, 16, QLatin1Char('0')).toUpper();
        for (int n : {58, 59}) {
            const QString path =
                root.binDir() + QLatin1Char('/') + zd::zoltlink::ExchangeFiles::ExchangeFileName(Ip(n), fileNo);
            EXPECT_EQ(QFileInfo::exists(path), !secret) << n;
        }
    }
}

TEST_F(ExchangeTest, WrfpdmSendsTheScalesOwnPresetKeys)
{
    StartScales({57});
    AddScale(57);
    WriteDescriptor(QStringLiteral("PADMAP.dsc"),
                    QStringLiteral("PKEY_No,4,BCD,0,,PKEY_No,NUM\r\nPKEY_KeySwitch,4,BCD,0,,PKEY_KeySwitch,NUM\r\n"));
    Exec(QStringLiteral("INSERT INTO PADMAP (SC_IP, PKEY_No, PKEY_KeySwitch, PKEY_Status) VALUES (?, 1, 12, 0)"),
         {Ip(57)});
    // With status 1 the value 18 is written in hex as 00000012, the same digits as PLU 12 in BCD
    // above. The length 000A is 10: four bytes of key, two of length and four of switch value.
    Exec(QStringLiteral("INSERT INTO PADMAP (SC_IP, PKEY_No, PKEY_KeySwitch, PKEY_Status) VALUES (?, 2, 18, 1)"),
         {Ip(57)});
    Exec(QStringLiteral("INSERT INTO PADMAP (SC_IP, PKEY_No, PKEY_KeySwitch, PKEY_Status) VALUES ('192.168.0.9', 3, 5, 0)"));

    link.WRFPDM(Line(57));

    // Key 1 switches to PLU 12 (BCD), key 2 to function 18 (HEX 12).
    EXPECT_EQ(OnScale(57, 0x41),
              (std::vector<std::string>{"00000001000A00000012", "00000002000A00000012"}));
}

TEST_F(ExchangeTest, ATableWhoseRecordsCannotBeBuiltIsNotSent)
{
    StartScales({58});
    AddScale(58);
    // A record that was there before the failed upload. The scale must still hold it afterwards,
    // since an upload that cannot be built must not empty or replace the file.
    Preload(58, 0x20, {4});
    // A department number too long for its field stops that scale's records.
    WriteDescriptor(QStringLiteral("DEPT.dsc"), QStringLiteral("DP_No,1,BCD,0,,DP_No,NUM\r\n"));
    // Department 4 fits the single BCD byte, which holds two digits, but 1234 does not. The good
    // row is not sent on its own, because a partial table would look complete on the scale.
    AddDept(4);
    AddDept(1234);
    // An older file for the same scale and table. It has to be gone even though no driver ran, or
    // a later run could send outdated records.
    QFile stale(root.binDir() + QStringLiteral("/127.0.0.58.20.DAT"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("0000000900060009\r\n");
    stale.close();
    link.WRFDEPT(Line(58));
    EXPECT_FALSE(link.GetShellEndStatus());
    EXPECT_EQ(sim.connections(58), 0u);
    EXPECT_EQ(OnScale(58, 0x20).size(), 1u);
    EXPECT_FALSE(Reported().isEmpty());
    EXPECT_FALSE(QFile::exists(root.binDir() + QStringLiteral("/127.0.0.58.20.DAT")));
}

TEST_F(ExchangeTest, FileDeletesEmptyTheFileOnEveryScale)
{
    const std::vector<std::pair<Method, std::uint8_t>> methods = {
        {&KVZTCP::DELFDept, 0x20}, {&KVZTCP::DELFMG, 0x23}, {&KVZTCP::DELFPLU, 0x25},
        {&KVZTCP::DELFADVERT, 0x3C}, {&KVZTCP::DELFSCRMSG, 0x3F}, {&KVZTCP::DELFPDM, 0x41},
        {&KVZTCP::DELCODEWEAVE, 0x14}, {&KVZTCP::DELFPWD, 0x4D}, {&KVZTCP::DELFPLACE, 0x39},
        {&KVZTCP::DELFINGRED, 0x3A}, {&KVZTCP::DELFSPMSG, 0x3B}, {&KVZTCP::DELFCLERK, 0x44},
        {&KVZTCP::DELFTRACE, 0x57}, {&KVZTCP::DELFDEPTT, 0x21}, {&KVZTCP::DELFMGT, 0x24},
        {&KVZTCP::DELFCLERKT, 0x45}, {&KVZTCP::DELFCLERKLOG, 0x1C}, {&KVZTCP::DELFPLUT, 0x26},
        {&KVZTCP::DELFPLUTRAN, 0x2E}, {&KVZTCP::DELFSTORET, 0x46}, {&KVZTCP::DELFRTTRBUF, 0x52},
        {&KVZTCP::DELFRTRBUF, 0x51}, {&KVZTCP::DELFSTOCK, 0xA2},
    };
    StartScales({59, 60});
    AddScale(59);
    AddScale(60);
    for (const auto& [call, file] : methods) {
        SCOPED_TRACE(static_cast<int>(file));
        Preload(59, file, {1, 2});
        Preload(60, file, {3});
        // A second file on the same scale shows that the delete touches just the one it names. It
        // must differ from the file under test, so PLU deletes are checked against file 0x20.
        const std::uint8_t other = file == 0x25 ? 0x20 : 0x25;
        Preload(59, other, {8});
        // Keys on the lines are not used: the whole file goes.
        call(link, List({Line(59, {"1"}), Line(60)}));
        EXPECT_TRUE(link.GetShellEndStatus());
        EXPECT_TRUE(OnScale(59, file).empty());
        EXPECT_TRUE(OnScale(60, file).empty());
        EXPECT_EQ(OnScale(59, other).size(), 1u);
        EXPECT_EQ(ExitCode(59), 0);
        EXPECT_EQ(ExitCode(60), 0);
    }
}

// Each method runs on a fresh preload, so a record removed in one round cannot hide a failure in
// the next. Record 8 is not listed and must be left exactly as it was.
TEST_F(ExchangeTest, RecordDeletesTakeTheListedRecordsOff)
{
    const std::vector<std::pair<Method, std::uint8_t>> methods = {
        {&KVZTCP::DELRDEPT, 0x20}, {&KVZTCP::DELRMG, 0x23}, {&KVZTCP::DELRPLU, 0x25},
        {&KVZTCP::DELRADVERT, 0x3C}, {&KVZTCP::DELRSCRSEQ, 0x40}, {&KVZTCP::DELRSCRMSG, 0x3F},
        {&KVZTCP::DELRPDM, 0x41}, {&KVZTCP::DELRCODEWEAVE, 0x14}, {&KVZTCP::DELRPWD, 0x4D},
        {&KVZTCP::DELRPLACE, 0x39}, {&KVZTCP::DELRINGRED, 0x3A}, {&KVZTCP::DELRSPMSG, 0x3B},
        {&KVZTCP::DELRCLERK, 0x44}, {&KVZTCP::DELRTRACE, 0x57},
    };
    StartScales({61, 62});
    AddScale(61);
    AddScale(62);
    for (const auto& [call, file] : methods) {
        SCOPED_TRACE(static_cast<int>(file));
        Preload(61, file, {7, 8, 12});
        // Scale 62 holds record 7, which the other scale's line deletes. It has to stay, so a key
        // listed for one scale must not be applied to another.
        Preload(62, file, {7});
        // Key 0 is skipped; a line without keys deletes nothing.
        call(link, List({Line(61, {"12", "0", "7"}), Line(62)}));
        EXPECT_TRUE(link.GetShellEndStatus());
        const QString fileNo = QStringLiteral("%1").arg(file, 2, 16, QLatin1Char('0')).toUpper();
        // The keys keep the order of the line, 12 before 7, unlike the records of an upload. Key 0
        // and scale 62 give no group at all.
        EXPECT_EQ(link.LastDriverCommandLine(),
                  QStringLiteral("KVZ DELR %1 12 127.0.0.61 2061 %1 7 127.0.0.61 2061").arg(fileNo));
        EXPECT_EQ(OnScale(61, file), (std::vector<std::string>{PluRecord(8, 9).toStdString()}));
        EXPECT_EQ(OnScale(62, file).size(), 1u);
        EXPECT_EQ(sim.connections(62), 0u);
    }
}

TEST_F(ExchangeTest, RecordDeletesWithoutKeysRunNoDriver)
{
    AddScale(63);
    // One line has no keys and the other just the 0 that is skipped, so both come to nothing and
    // the driver has no arguments to run with.
    link.DELRPLU(List({Line(63), Line(63, {"0"})}));
    EXPECT_FALSE(link.GetShellEndStatus());
    // Although the end status is false, the state must move on to finished, so that code watching
    // the exchange does not wait for a run that was never started.
    EXPECT_EQ(LinkContext::current().ExchangeState, zd::zoltlink::PhaseFinished);
    EXPECT_TRUE(LinkContext::current().ExchangeFinished);
}

TEST_F(ExchangeTest, HideStatusFormHidesTheNextHonouringCallOnly)
{
    StartScales({64});
    AddScale(64);
    AddDept(1);
    AddPlu(1, 0, PluRecord(1));
    WriteDescriptor(QStringLiteral("DEPT.dsc"), QStringLiteral("DP_No,4,BCD,0,,DP_No,NUM\r\n"));
    WriteDescriptor(QStringLiteral("CODEWEAVE.dsc"), QStringLiteral("CWV_No,4,BCD,0,,CWV_No,NUM\r\n"));

    link.HideStatusForm(true);
    // This call uses up the flag, so the same upload repeated below shows its window again.
    link.WRFPLU(Line(64, {"1"}));
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(LinkContext::current().HideResultFlag);
    link.WRFPLU(Line(64, {"1"}));
    // Stops the test when there is no window, because the next lines use the pointer.
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    // Removed so that the next check finds a window made by the next call and not this one.
    delete Window();

    // A method that always shows the window leaves the flag for the next.
    link.HideStatusForm(true);
    link.WRFCodeweave(Line(64));
    ASSERT_NE(Window(), nullptr);
    // Has to go before WRFDEPT, whose check for no window would otherwise find this one.
    delete Window();
    EXPECT_TRUE(LinkContext::current().HideResultFlag);
    link.WRFDEPT(Line(64));
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(LinkContext::current().HideResultFlag);
    // Hiding the window changes nothing about the exchange: the department still arrives on the
    // scale.
    EXPECT_EQ(OnScale(64, 0x20).size(), 1u);

    // Deletes always show it.
    link.HideStatusForm(true);
    link.DELFPLU(Line(64));
    EXPECT_NE(Window(), nullptr);
    EXPECT_EQ(link.GetLastTime(), QStringLiteral("0.000"));
}

TEST_F(ExchangeTest, MethodsOfLaterBuildsRunNothing)
{
    AddScale(65);
    AddPlu(1, 0, PluRecord(1));
    LinkContext::current().DriverCommandLine = QStringLiteral("unchanged");
    // These calls do nothing but still return: an empty text here and an invalid QVariant below.
    // The command line and the change mark are untouched, so a caller cannot take them for a
    // successful upload.
    EXPECT_EQ(link.WRFRZ7700PLU(Line(65, {"1"})), QString());
    EXPECT_FALSE(link.SyncFTPPLU(Line(65)).isValid());
    EXPECT_EQ(LinkContext::current().DriverCommandLine, QStringLiteral("unchanged"));
    EXPECT_EQ(PrintStatus(1), 1);
}

} // namespace
} // namespace linktest

namespace linktest {
namespace {

// The records the library builds are the records the scale receives.
TEST_F(ExchangeTest, BuiltRecordsReachTheScaleUnchanged)
{
    StartScales({66});
    AddScale(66);
    Exec(QStringLiteral("INSERT INTO BARCODE_LIST (BAR_Code, BAR_Type, ItemNum, FlagStat, DigitalNum, IsUsed) "
                        "VALUES (7, 'EAN', 5, '10', 13, 1)"));
    Exec(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, LabFormat) "
                        "VALUES (1, 'Shop', 4, 4, 0, 0, 'EAN', 3)"));
    Exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, "
                        "LabFormat) VALUES (1, 'Fresh', 1, 2, 5, 1, 7, 'EAN', 9)"));
    Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, LabFormat) "
                        "VALUES (10, 1, 'Cheese', 0, 0, 0, -1, 'EAN', 1)"));
    // PLU 1 is live and PLU 2 is marked as deleted. Both start with an empty KVZBinData, so what
    // is read back later can only come from CreatePLUData.
    for (int plu : {1, 2}) {
        Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_UPrice, PLU_LBFormat1, PLU_BarFormat, PLU_ItemCode, "
                            "PLU_EANData, PLU_Commodity, PLU_CommFonts, KVZBinData, PLU_DELETE, Print_Status) "
                            "VALUES (?, 10, 1.25, 2, 7, '123', '21001230000001', 'Gouda', '3', '', ?, 1)"),
             {plu, plu == 2 ? 1 : 0});
    }
    ASSERT_TRUE(sim.preloadHex(66, 0x25, {PluRecord(2).toStdString()}));

    // The returned value is not valid and tells nothing about the records, so the result is
    // checked in the table instead.
    EXPECT_FALSE(link.CreatePLUData(QStringLiteral("ALL")).isValid());
    const QString record = db.scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 1")).toString();
    ASSERT_TRUE(record.startsWith(QStringLiteral("00000001"))) << record.toStdString();
    // Eight digits of PLU number and four of length make 12, so a longer record must carry fields
    // of its own. A deleted PLU gets its number alone.
    EXPECT_GT(record.size(), 12);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 2")).toString(),
              QStringLiteral("00000002"));

    link.WRFPLU(Line(66, {"1", "2"}));
    EXPECT_EQ(ExitCode(66), 0);
    // Compared with the text read from the table rather than with a fixed one: the test holds the
    // way to the scale constant and leaves the layout of the record open. PLU 2 is missing because
    // its short line removed the preloaded record.
    EXPECT_EQ(OnScale(66, 0x25), Std({record}));
    EXPECT_EQ(PrintStatus(1), 0);
    EXPECT_EQ(PrintStatus(2), 0);
}

} // namespace
} // namespace linktest

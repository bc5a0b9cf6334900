// Scale lists turned into the scale table: ports, keys, unknown and FTP-model
// scales, duplicates, malformed lines and the sections' main groups.
#include "LinkFixture.h"

#include "exchange/link/ScaleTargets.h"

namespace linktest {
namespace {

using zd::zoltlink::ScaleTargetTable;
using Outcome = ScaleTargetTable::Outcome;

// One row the table should hold after a list is read. `keys` is the comma-joined text after each
// key was read as a number, and `count` is how many keys that text holds: "7,0,12" goes with 3,
// and an empty text with 0.
struct Expected {
    QString ip;
    int port;
    QString keys;
    int count;
};

// `targets` is compared in order, and only when the outcome is not Refused. A NoneFound case with
// no targets therefore also demands an empty table.
struct ListCase {
    const char* name;
    QString list;
    Outcome outcome;
    std::vector<Expected> targets;
};

// Gives each test a section 1 with three scales: two of model 1, which lists can find, and one of
// model 6, which they must leave out.
class ScaleListTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // Example addresses: data only, never contacted.
        AddSection(1);
        // The scale number equals the last part of the address, so a row checked by `SC_No` 15 is
        // the one at 192.168.0.15.
        for (int n : {15, 35}) {
            Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_MODEL_ID) VALUES (?, 1, ?, 1)"),
                 {QString::number(n), QStringLiteral("192.168.0.%1").arg(n)});
        }
        // This address is in SCALE, so a list naming it comes back empty because of the model and
        // not because the address is unknown.
        Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_MODEL_ID) VALUES ('40', 1, '192.168.0.40', 6)"));
    }

    // Every call works on the same `table`, so a second list must replace the rows of the first
    // and not add to them.
    Outcome Analyse(const QString& list, QString* error = nullptr)
    {
        return table.AnalyScaleParameter(db, list, error);
    }

    // Kept across the whole case loop on purpose of the checks: rows left over from an earlier
    // list would break the size comparison of the next one.
    ScaleTargetTable table;
};

TEST_F(ScaleListTest, ListsGiveTheirTargets)
{
    const std::vector<ListCase> cases = {
        {"port 0 is 2000 plus the last number", "192.168.0.15,0", Outcome::Found, {{"192.168.0.15", 2015, "", 0}}},
        {"a given port is kept", "192.168.0.15,3000", Outcome::Found, {{"192.168.0.15", 3000, "", 0}}},
        {"a port that is no number counts as 0", "192.168.0.15,abc", Outcome::Found, {{"192.168.0.15", 2015, "", 0}}},
        {"port 0 of another address", "192.168.0.35,0", Outcome::Found, {{"192.168.0.35", 2035, "", 0}}},
        {"an address spelt with zeros finds its scale", "192.168.000.015,0", Outcome::Found,
         {{"192.168.0.15", 2015, "", 0}}},
        {"keys are read as numbers", "192.168.0.15,2015,007,,12x", Outcome::Found, {{"192.168.0.15", 2015, "7,0,12", 3}}},
        {"007 and 7 are one key", "192.168.0.15,2015,007,7", Outcome::Found, {{"192.168.0.15", 2015, "7,7", 2}}},
        {"keys written as their numbers keep their text", "192.168.0.15,2015,3,20,0,999999999", Outcome::Found,
         {{"192.168.0.15", 2015, "3,20,0,999999999", 4}}},
        {"a key of ten figures is read as its number", "192.168.0.15,2015,1,2147483647,12345678901", Outcome::Found,
         {{"192.168.0.15", 2015, "1,2147483647,0", 3}}},
        {"a sign or a blank is not kept in the key", "192.168.0.15,2015,-3,+4, 5", Outcome::Found,
         {{"192.168.0.15", 2015, "-3,4,5", 3}}},
        {"a trailing CR LF changes nothing", "192.168.0.15,2015,1\r\n", Outcome::Found, {{"192.168.0.15", 2015, "1", 1}}},
        {"blanks around the line are trimmed", "  192.168.0.15,2015,4  ", Outcome::Found, {{"192.168.0.15", 2015, "4", 1}}},
        {"two scales in list order", "192.168.0.35,0,1\r\n192.168.0.15,0,2", Outcome::Found,
         {{"192.168.0.35", 2035, "1", 1}, {"192.168.0.15", 2015, "2", 1}}},
        {"a scale listed twice is one target with the keys of both lines",
         "192.168.0.15,2015,1,2\r\n192.168.0.15,0,2,3", Outcome::Found, {{"192.168.0.15", 2015, "1,2,3", 3}}},
        {"the same address on another port is another target", "192.168.0.15,2015\r\n192.168.0.15,3000",
         Outcome::Found, {{"192.168.0.15", 2015, "", 0}, {"192.168.0.15", 3000, "", 0}}},
        {"an address not in SCALE is dropped", "192.168.0.99,0\r\n192.168.0.15,0", Outcome::Found,
         {{"192.168.0.15", 2015, "", 0}}},
        {"only unknown addresses find nothing", "192.168.0.99,0", Outcome::NoneFound, {}},
        {"a scale of the FTP model is not a driver scale", "192.168.0.40,0", Outcome::NoneFound, {}},
        {"a blank next to the comma is part of the address", "192.168.0.15 ,0", Outcome::NoneFound, {}},
        {"an address with a quote finds nothing and breaks nothing", "192.168.0.15',0", Outcome::NoneFound, {}},
        {"an empty list finds nothing", "", Outcome::NoneFound, {}},
        {"an address only, without a comma, refuses the list", "192.168.0.15,0\r\n192.168.0.35", Outcome::Refused, {}},
        {"a line of blanks refuses the list", "192.168.0.15,0\r\n   ", Outcome::Refused, {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(Analyse(c.list, &error), c.outcome);
        // A refused list must explain itself in `error`. Its rows are not compared, as the table's
        // content is not part of what is tested then.
        if (c.outcome == Outcome::Refused) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        // Must be an ASSERT: the loop below indexes `rows()` by the expected count and would read
        // past the end of a shorter table.
        ASSERT_EQ(table.rows().size(), c.targets.size());
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            const auto& t = table.rows()[i];
            EXPECT_EQ(t.SC_IP, c.targets[i].ip);
            EXPECT_EQ(t.Port, c.targets[i].port);
            EXPECT_EQ(t.Keys, c.targets[i].keys);
            EXPECT_EQ(t.RecordCount, c.targets[i].count);
            // The state of a target no driver has run for yet: no exit code, but taking part in
            // the run. Merged targets must show it too.
            EXPECT_EQ(t.ExitCode, -1);
            EXPECT_TRUE(t.InRun);
        }
    }
}

TEST_F(ScaleListTest, ScalesCarryTheirRowAndTheMainGroupsOfTheirSection)
{
    // Departments and groups are linked in descending order, 5 before 3 and 31 before 30.
    // Following insertion order would give "50,31,30", so the expected "30,31,50" needs real
    // sorting.
    AddSection(2);
    AddDept(3);
    AddDept(5);
    AddMG(31, 3);
    AddMG(30, 3);
    AddMG(50, 5);
    LinkDept(1, 5);
    LinkDept(1, 3);
    Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_MODEL_ID) VALUES ('7', 2, '192.168.0.7', 2)"));
    // Section 9 is never added. The scale must still become a target, only without main groups.
    Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_MODEL_ID) VALUES ('8', 9, '192.168.0.8', 1)"));

    ASSERT_EQ(Analyse(QStringLiteral("192.168.0.15,0\r\n192.168.0.7,0\r\n192.168.0.8,0")), Outcome::Found);
    ASSERT_EQ(table.rows().size(), 3u);
    // Departments in ascending number, groups of one department ascending.
    EXPECT_EQ(table.rows()[0].LinkedMG, QStringLiteral("30,31,50"));
    EXPECT_EQ(table.rows()[0].SC_No, 15);
    EXPECT_EQ(table.rows()[0].SECT_No, 1);
    EXPECT_EQ(table.rows()[0].SC_RptFileType, QStringLiteral("STANDARD"));
    // A section without departments, and one that SCALE_SECT lacks.
    EXPECT_EQ(table.rows()[1].LinkedMG, QString());
    // Scale 7 was inserted with model 2, while scale 15 above has model 1, hence the different
    // file type.
    EXPECT_EQ(table.rows()[1].SC_RptFileType, QStringLiteral("RZ210"));
    EXPECT_EQ(table.rows()[2].LinkedMG, QString());
}

TEST(ScaleListParts, NumbersAndAddresses)
{
    using namespace zd::zoltlink;
    // Reading skips leading blanks, takes a sign and stops at the first character that is no
    // digit, so "1e3" is 1. A number too big for qint32 gives 0 and is not cut to the maximum.
    const std::vector<std::pair<QString, qint32>> numbers = {
        {"007", 7}, {"  12x", 12}, {"", 0}, {"abc", 0}, {"-3", -3}, {"1e3", 1}, {"99999999999", 0}};
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(LeadingWhole(text), value) << text.toStdString();

    EXPECT_TRUE(IsDottedIPv4(QStringLiteral("192.168.1.21")));
    EXPECT_EQ(PlainIPv4(QStringLiteral("192.168.001.021")), QStringLiteral("192.168.1.21"));
    // A trailing blank is refused here, in line with the list case where a blank before the comma
    // finds no scale.
    for (const char* bad : {"192.168.1", "192.168.1.256", "192.168.1.2 ", "a.b.c.d", "1.2.3.4.5", "1..2.3", "1.2.3.-4"})
        EXPECT_FALSE(IsDottedIPv4(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(DefaultPort(QStringLiteral("192.168.0.35")), 2035);
    // Leading zeros do not make the part octal: 035 is 35 and gives 2035, not 2029.
    EXPECT_EQ(DefaultPort(QStringLiteral("192.168.000.035")), 2035);
    // No address, no port: never 2000 plus whatever the last part reads as.
    for (const char* bad : {"192.168.0.256", "192.168.0.2147483647", "192.168.0", "1.2.3.4.5", "x"})
        EXPECT_EQ(DefaultPort(QString::fromLatin1(bad)), 0) << bad;
}

// Whole exchanges on lists that name no driver scale end quietly and run no
// driver; a malformed list is reported and runs none either.
TEST_F(ScaleListTest, ListsWithoutDriverScalesRunNoDriver)
{
    AddPlu(1, 0, PluRecord(1));
    struct Call {
        const char* name;
        std::function<void(const QString&)> call;
        // True where `GetShellEndStatus()` must be false after a call that started no driver.
        bool saysNoRun;
    };
    const std::vector<Call> calls = {
        {"WRFPLU", [&](const QString& l) { link.WRFPLU(l); }, false},
        {"WRFDEPT", [&](const QString& l) { link.WRFDEPT(l); }, false},
        {"DELFPLU", [&](const QString& l) { link.DELFPLU(l); }, false},
        {"DELRPLU", [&](const QString& l) { link.DELRPLU(l); }, true},
        {"SyncKVZPLU", [&](const QString& l) { link.SyncKVZPLU(l, true); }, true},
    };
    for (const Call& c : calls) {
        // Three ways to name no driver scale: nothing at all, an address SCALE lacks, and the
        // model 6 scale.
        for (const QString& list : {QString(), QStringLiteral("192.168.0.99,0,1"), QStringLiteral("192.168.0.40,0,1")}) {
            SCOPED_TRACE(std::string(c.name) + " on \"" + list.toStdString() + "\"");
            zd::MessageBoxes::clearHistory();
            // Set afresh each round, so that a result left by the previous call cannot decide the
            // checks below.
            LinkContext::current().LastDriverResult = true;
            // A marker text: if it survives the call, no command line was put together for a
            // driver.
            LinkContext::current().DriverCommandLine = QStringLiteral("unchanged");
            c.call(list);
            EXPECT_EQ(LinkContext::current().DriverCommandLine, QStringLiteral("unchanged"));
            EXPECT_TRUE(Reported().isEmpty()) << Reported().join('\n').toStdString();
            // The record-delete family and the synchronisation, whose callers
            // read the outcome, say that no driver ran.
            EXPECT_EQ(link.GetShellEndStatus(), !c.saysNoRun);
            // The exchange must reach its finished state even with nothing to do.
            EXPECT_EQ(LinkContext::current().ExchangeState, zd::zoltlink::PhaseFinished);
            EXPECT_TRUE(LinkContext::current().ExchangeFinished);
        }
    }

    zd::MessageBoxes::clearHistory();
    // The first line is valid and names a known scale, the second lacks its comma. The missing
    // .DAT file below shows that the good line is not carried out on its own.
    link.WRFPLU(QStringLiteral("192.168.0.15,0,1\r\n192.168.0.35"));
    // ASSERT, because `first()` below needs an entry to read.
    ASSERT_EQ(Reported().size(), 1);
    EXPECT_TRUE(Reported().first().startsWith(QStringLiteral("AnalyScaleParameter()"))) << Reported().first().toStdString();
    EXPECT_FALSE(QFile::exists(root.binDir() + QStringLiteral("/192.168.0.15.25.DAT")));
    EXPECT_EQ(PrintStatus(1), 1);
}

} // namespace
} // namespace linktest

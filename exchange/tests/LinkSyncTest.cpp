// PLU synchronisation: only what differs from the last confirmed send goes
// to each scale, and what was sent is recorded only for scales that
// confirmed it.
#include "LinkFixture.h"

#include "exchange/link/PluSync.h"

#include <map>

namespace linktest {
namespace {

class SyncTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        AddSection(1);
        AddSection(2);
        AddDept(10);
        AddDept(20);
        AddMG(100, 10);
        AddMG(200, 20);
        LinkDept(1, 10);
        LinkDept(2, 20);
    }

    // The lines recorded for a scale, by PLU number.
    std::map<int, QString> Recorded(int n)
    {
        std::map<int, QString> out;
        const auto rows = db.query(QStringLiteral("SELECT PLU_No, KVZBinData FROM SCALE_PLUDATA WHERE SC_IP = ?"), {Ip(n)});
        for (const auto& row : rows->rows())
            out[row.value(0).toInt()] = row.value(1).toString();
        return out;
    }

    bool DriverRan()
    {
        const bool ran = LinkContext::current().DriverCommandLine != QStringLiteral("none");
        LinkContext::current().DriverCommandLine = QStringLiteral("none");
        return ran;
    }

    void Sync(const QStringList& lines)
    {
        LinkContext::current().DriverCommandLine = QStringLiteral("none");
        link.SyncKVZPLU(List(lines), true);
    }
};

TEST_F(SyncTest, AFirstSyncSendsEveryRecordOfTheSectionAndRecordsIt)
{
    StartScales({70});
    AddScale(70, 1);
    AddPlu(1, 100, PluRecord(1));
    AddPlu(2, 100, PluRecord(2));
    AddPlu(3, 100, QVariant());                          // no record: never sent
    AddPlu(4, 100, QStringLiteral("00000004"), true);    // deleted
    AddPlu(5, 200, PluRecord(5));                        // another section's group
    ASSERT_TRUE(sim.preloadHex(70, 0x25, {PluRecord(4, 9).toStdString()}));

    Sync({Line(70)});

    EXPECT_TRUE(DriverRan());
    EXPECT_EQ(ExitCode(70), 0);
    EXPECT_EQ(ExchangeFileLines(70, "25"), (QStringList{PluRecord(1), PluRecord(2), "00000004"}));
    EXPECT_EQ(OnScale(70, 0x25), Std({PluRecord(1), PluRecord(2)}));
    EXPECT_EQ(Recorded(70), (std::map<int, QString>{{1, PluRecord(1)}, {2, PluRecord(2)}, {4, "00000004"}}));
}

TEST_F(SyncTest, ASecondSyncWithNothingChangedStartsNoDriver)
{
    StartScales({71});
    AddScale(71, 1);
    AddPlu(1, 100, PluRecord(1));
    AddPlu(4, 100, QStringLiteral("00000004"), true);
    Sync({Line(71)});
    ASSERT_TRUE(DriverRan());
    const std::size_t connections = sim.connections(71);

    Sync({Line(71)});
    EXPECT_FALSE(DriverRan());
    EXPECT_EQ(sim.connections(71), connections);
    // No file is left that a later run could send.
    EXPECT_FALSE(QFile::exists(root.binDir() + QStringLiteral("/127.0.0.71.25.DAT")));
}

TEST_F(SyncTest, OnlyChangedRecordsAreSentAgain)
{
    StartScales({72});
    AddScale(72, 1);
    for (int plu : {1, 2, 3})
        AddPlu(plu, 100, PluRecord(plu));
    Sync({Line(72)});

    SetRecord(2, PluRecord(2, 1));
    // A difference in letter case only is a difference.
    SetRecord(3, PluRecord(3).toLower());
    Sync({Line(72)});

    EXPECT_TRUE(DriverRan());
    EXPECT_EQ(ExchangeFileLines(72, "25"), (QStringList{PluRecord(2, 1), PluRecord(3).toLower()}));
    EXPECT_EQ(Recorded(72)[2], PluRecord(2, 1));
    EXPECT_EQ(Recorded(72)[1], PluRecord(1));
}

TEST_F(SyncTest, ADeletionIsSentUntilConfirmedAndAnUndeletedPluComesBack)
{
    StartScales({73});
    AddScale(73, 1);
    AddPlu(1, 100, PluRecord(1));
    Sync({Line(73)});
    ASSERT_EQ(OnScale(73, 0x25), Std({PluRecord(1)}));

    SetRecord(1, QStringLiteral("00000001"), true);
    Sync({Line(73)});
    EXPECT_TRUE(DriverRan());
    EXPECT_TRUE(OnScale(73, 0x25).empty());
    EXPECT_EQ(Recorded(73)[1], QStringLiteral("00000001"));

    Sync({Line(73)});
    EXPECT_FALSE(DriverRan());

    SetRecord(1, PluRecord(1), false);
    Sync({Line(73)});
    EXPECT_TRUE(DriverRan());
    EXPECT_EQ(OnScale(73, 0x25), Std({PluRecord(1)}));
}

TEST_F(SyncTest, AnUnconfirmedScaleGetsTheSameLinesAgain)
{
    StartScales({74});
    AddScale(74, 1);
    AddScale(75, 1); // nothing listens there yet
    AddPlu(1, 100, PluRecord(1));
    AddPlu(2, 100, PluRecord(2));

    Sync({Line(74), Line(75)});
    EXPECT_EQ(ExitCode(74), 0);
    EXPECT_EQ(ExitCode(75), -5);
    EXPECT_EQ(Recorded(74).size(), 2u);
    EXPECT_TRUE(Recorded(75).empty());

    StartScales({75});
    Sync({Line(74), Line(75)});
    EXPECT_EQ(LinkContext::current().DriverCommandLine, QStringLiteral("KVZ WT 127.0.0.75.25.DAT 2075"));
    EXPECT_EQ(OnScale(75, 0x25), Std({PluRecord(1), PluRecord(2)}));
    EXPECT_EQ(Recorded(75).size(), 2u);
}

TEST_F(SyncTest, AScaleWhoseSectionHasNoGroupIsLeftOut)
{
    StartScales({76, 77});
    AddSection(3);
    AddScale(76, 3);
    AddScale(77, 2);
    AddPlu(5, 200, PluRecord(5));
    Sync({Line(76), Line(77)});
    EXPECT_EQ(LinkContext::current().DriverCommandLine, QStringLiteral("KVZ WT 127.0.0.77.25.DAT 2077"));
    EXPECT_EQ(sim.connections(76), 0u);
    EXPECT_EQ(OnScale(77, 0x25), Std({PluRecord(5)}));
    EXPECT_TRUE(Recorded(76).empty());
}

// A section's scales that take the same lines get one file under each
// name, and each of them its own rows of what it took.
TEST_F(SyncTest, ScalesThatTakeTheSameLinesShareOneFileAndEachGetsItsRows)
{
    StartScales({78, 79, 80});
    for (int n : {78, 79, 80})
        AddScale(n, 1);
    for (int plu = 1; plu <= 3; ++plu)
        AddPlu(plu, 100, PluRecord(plu));
    Sync({Line(78), Line(79), Line(80)});
    ASSERT_EQ(Recorded(80).size(), 3u);
    SetRecord(2, PluRecord(2, 1));
    Sync({Line(78), Line(79), Line(80)});

    const auto identity = [&](int n) {
        return zd::zoltlink::ExchangeFiles::FileIdentity(root.binDir() + QStringLiteral("/") + Ip(n) +
                                                         QStringLiteral(".25.DAT"));
    };
    EXPECT_FALSE(identity(78).isEmpty());
    EXPECT_EQ(identity(79), identity(78));
    EXPECT_EQ(identity(80), identity(78));
    for (int n : {78, 79, 80}) {
        EXPECT_EQ(OnScale(n, 0x25), Std({PluRecord(1), PluRecord(2, 1), PluRecord(3)})) << n;
        EXPECT_EQ(Recorded(n), (std::map<int, QString>{{1, PluRecord(1)}, {2, PluRecord(2, 1)}, {3, PluRecord(3)}}))
            << n;
    }
}

// The rows of several scales are read and written through the index that
// keeps one PLU's rows side by side, and through the table's key on a root
// that lacks it: either way a changed PLU and a new one reach every scale
// once and are recorded for each, and nothing is sent again after.
TEST_F(SyncTest, TheScalesRowsAreReadAndWrittenAlikeWithAndWithoutThePluFirstIndex)
{
    StartScales({82, 83, 84, 85});
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "with the index" : "without it");
        if (!withIndex)
            ASSERT_TRUE(db.exec(QStringLiteral("DROP INDEX idx_SCALE_PLUDATA_PLU_No_SC_IP"))) << db.lastError().toStdString();
        const std::vector<int> scales = withIndex ? std::vector<int>{82, 83} : std::vector<int>{84, 85};
        const int base = withIndex ? 0 : 10;
        QStringList lines;
        for (int n : scales) {
            AddScale(n, 1);
            lines << Line(n);
        }
        for (int plu = base + 1; plu <= base + 3; ++plu)
            AddPlu(plu, 100, PluRecord(plu));
        Sync(lines);
        ASSERT_TRUE(DriverRan());

        SetRecord(base + 2, PluRecord(base + 2, 1));
        AddPlu(base + 4, 100, PluRecord(base + 4));
        Sync(lines);
        EXPECT_TRUE(DriverRan());
        std::map<int, QString> group;
        std::vector<std::string> records;
        const auto rows = db.query(QStringLiteral("SELECT PLU_No, KVZBinData FROM PLU WHERE PLU_MG = 100 ORDER BY PLU_No"));
        for (const auto& row : rows->rows()) {
            group[row.value(0).toInt()] = row.value(1).toString();
            records.push_back(row.value(1).toString().toStdString());
        }
        for (int n : scales) {
            EXPECT_EQ(ExchangeFileLines(n, "25"), (QStringList{PluRecord(base + 2, 1), PluRecord(base + 4)})) << n;
            EXPECT_EQ(Recorded(n), group) << n;
            EXPECT_EQ(OnScale(n, 0x25), records) << n;
        }
        Sync(lines);
        EXPECT_FALSE(DriverRan());
    }
}

// Recording what the scales took sets the triggers that count changes of
// their rows aside for its own rows: a recording that fails leaves them as
// they were, reports, and records no digest or mark that could hide the
// lines it did not record.
TEST_F(SyncTest, ARecordingThatFailsKeepsTheCountingAndClaimsNothing)
{
    StartScales({81});
    AddScale(81, 1);
    for (int plu = 1; plu <= 3; ++plu)
        AddPlu(plu, 100, PluRecord(plu));
    const auto triggers = [&] {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = "
                                        "'SCALE_PLUDATA' AND name LIKE 'SCALE_PLUDATA_%'"))
            .toInt();
    };
    Exec(QStringLiteral("CREATE TRIGGER refuse_plu_2 BEFORE INSERT ON SCALE_PLUDATA WHEN NEW.PLU_No = 2 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Sync({Line(81)});
    EXPECT_EQ(ExitCode(81), 0);
    ASSERT_FALSE(Reported().isEmpty());
    EXPECT_TRUE(Reported().last().contains(QStringLiteral("SaveSentKVZPLU(%1)").arg(Ip(81))))
        << Reported().last().toStdString();
    EXPECT_EQ(triggers(), 3);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT PLU_DIGEST IS NULL AND PLU_PASS IS NULL FROM SCALE_SYNCSTATE "
                                         "WHERE SC_IP = ?"),
                          {Ip(81)}, 1)
                    .toBool());

    // Nothing of the failed recording stands: everything goes again.
    Exec(QStringLiteral("DROP TRIGGER refuse_plu_2"));
    Sync({Line(81)});
    EXPECT_TRUE(DriverRan());
    EXPECT_EQ(ExchangeFileLines(81, "25"), (QStringList{PluRecord(1), PluRecord(2), PluRecord(3)}));
    EXPECT_EQ(Recorded(81).size(), 3u);
    Sync({Line(81)});
    EXPECT_FALSE(DriverRan());
    // Still counted: a change of the scale's rows by hand is seen.
    Exec(QStringLiteral("DELETE FROM SCALE_PLUDATA WHERE SC_IP = ? AND PLU_No = 3"), {Ip(81)});
    Sync({Line(81)});
    EXPECT_TRUE(DriverRan());
    EXPECT_EQ(ExchangeFileLines(81, "25"), QStringList{PluRecord(3)});
}

TEST_F(SyncTest, DeletionLinesHaveEightFigures)
{
    EXPECT_EQ(zd::zoltlink::PluSync::DeletionLine(123), QStringLiteral("00000123"));
    EXPECT_EQ(zd::zoltlink::PluSync::DeletionLine(99999999), QStringLiteral("99999999"));
}

} // namespace
} // namespace linktest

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

TEST_F(SyncTest, DeletionLinesHaveEightFigures)
{
    EXPECT_EQ(zd::zoltlink::PluSync::DeletionLine(123), QStringLiteral("00000123"));
    EXPECT_EQ(zd::zoltlink::PluSync::DeletionLine(99999999), QStringLiteral("99999999"));
}

} // namespace
} // namespace linktest

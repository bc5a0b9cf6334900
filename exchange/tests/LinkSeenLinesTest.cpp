// What the PLU synchronisation saw of the PLUs: each pass sees what another
// program changed, a PLU that went and came back is seen anew, a scale's
// mark holds only while its rows and its groups stay as they were, and a
// pass that another program keeps changing PLUs under goes by the PLUs alone.
#include "LinkFixture.h"

#include "exchange/link/PluSync.h"
#include "exchange/link/SeenLines.h"

namespace linktest {
namespace {

using zd::zoltlink::SeenLines;

class SeenLinesTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        AddSection(1);
        AddDept(10);
        AddDept(20);
        AddMG(100, 10);
        AddMG(200, 20);
        LinkDept(1, 10);
        for (int plu = 1; plu <= 4; ++plu)
            AddPlu(plu, 100, PluRecord(plu));
        AddPlu(5, 200, PluRecord(5));
        ASSERT_TRUE(SeenLines::Prepare(db)) << db.lastError().toStdString();
    }

    // The PLUs of group 100 seen after a pass.
    QList<int> SeenAfter(qint64 pass)
    {
        QList<int> out;
        auto rows = db.query(QStringLiteral("SELECT p.PLU_No FROM ") +
                                 SeenLines::ChangedPlus(QStringLiteral("p"), QStringLiteral("?")) +
                                 QStringLiteral(" WHERE p.PLU_MG = 100 ORDER BY p.PLU_No"),
                             {pass});
        EXPECT_TRUE(rows.has_value()) << db.lastError().toStdString();
        for (const QVariantList& row : rows->rows())
            out << row.value(0).toInt();
        return out;
    }
    qint64 Pass()
    {
        SeenLines seen(db);
        EXPECT_TRUE(seen.open());
        EXPECT_TRUE(seen.current());
        return seen.pass();
    }
    QString Digest(const QList<qint64>& groups)
    {
        SeenLines seen(db);
        EXPECT_TRUE(seen.open());
        return seen.linesOf(groups).digest.digest();
    }
};

TEST_F(SeenLinesTest, EachPassSeesWhatChangedWhoeverChangedIt)
{
    const qint64 first = Pass();
    EXPECT_EQ(SeenAfter(first), QList<int>{});
    EXPECT_EQ(Pass(), first);   // nothing changed: no new pass

    // Written by another program on the file, as the sqlite3 shell would.
    zd::db::Database other;
    ASSERT_TRUE(other.open(root.mainDb()));
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE PLU SET KVZBinData = ? WHERE PLU_No = 2"), {PluRecord(2, 1)}));
    const qint64 second = Pass();
    EXPECT_GT(second, first);
    EXPECT_EQ(SeenAfter(first), QList<int>{2});

    const struct {
        const char* name;
        const char* change;
        QList<int> seen;
    } changes[] = {
        {"saved again as it was", "UPDATE PLU SET KVZBinData = KVZBinData WHERE PLU_No = 3", {}},
        {"marked deleted", "UPDATE PLU SET PLU_DELETE = 1 WHERE PLU_No = 3", {3}},
        {"its record taken away", "UPDATE PLU SET KVZBinData = '' WHERE PLU_No = 4", {4}},
        {"moved in from another group", "UPDATE PLU SET PLU_MG = 100 WHERE PLU_No = 5", {5}},
        {"renumbered", "UPDATE PLU SET PLU_No = 9 WHERE PLU_No = 1", {9}},
        {"a price change only another program's case differs",
         "UPDATE PLU SET KVZBinData = lower(KVZBinData) WHERE PLU_No = 2", {2}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const qint64 before = Pass();
        ASSERT_TRUE(other.exec(QString::fromLatin1(c.change)));
        const qint64 after = Pass();
        EXPECT_EQ(SeenAfter(before), c.seen);
        EXPECT_EQ(after > before, !c.seen.isEmpty());
    }
}

TEST_F(SeenLinesTest, APluThatWentAndCameBackIsSeenAnew)
{
    const qint64 first = Pass();
    const QString digest = Digest({100});
    Exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No = 3"));
    const qint64 gone = Pass();
    EXPECT_GT(gone, first);
    EXPECT_NE(Digest({100}), digest);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU_SEENLINE WHERE PLU_No = 3")).toInt(), 0);

    // Back as it was: a scale marked while it was gone never took it.
    AddPlu(3, 100, PluRecord(3));
    EXPECT_GT(Pass(), gone);
    EXPECT_EQ(SeenAfter(gone), QList<int>{3});
    EXPECT_EQ(Digest({100}), digest);

    // Pass numbers are never handed out twice, even with the table lost.
    const qint64 last = Pass();
    Exec(QStringLiteral("DROP TABLE PLU_SEENLINE"));
    ASSERT_TRUE(SeenLines::Prepare(db));
    EXPECT_GT(Pass(), last);
    EXPECT_EQ(SeenAfter(last), (QList<int>{1, 2, 3, 4}));
}

TEST_F(SeenLinesTest, AMarkHoldsWhileTheScaleRowsAndGroupsStayAsTheyWere)
{
    const QString ip = Ip(80);
    const qint64 pass = Pass();
    Exec(QStringLiteral("INSERT INTO SCALE_PLUDATA (SC_IP, PLU_No, KVZBinData) VALUES (?, 1, ?)"),
         {ip, PluRecord(1)});
    const auto markOf = [&](const QList<qint64>& groups) {
        SeenLines seen(db);
        EXPECT_TRUE(seen.open());
        return seen.markOf(ip, groups);
    };
    const auto changes = [&] {
        SeenLines seen(db);
        EXPECT_TRUE(seen.open());
        return seen.rowChanges(ip);
    };
    EXPECT_FALSE(markOf({100}).has_value());
    // Not while the rows changed since they were counted.
    EXPECT_FALSE(SeenLines::Mark(db, ip, pass, QStringLiteral("100"), changes() - 1));
    ASSERT_TRUE(SeenLines::Mark(db, ip, pass, QStringLiteral("100,200"), changes()));

    ASSERT_TRUE(markOf({100}).has_value());
    EXPECT_EQ(markOf({100})->pass, pass);
    EXPECT_EQ(markOf({200, 100})->groups, QStringLiteral("100,200"));
    // A group the mark did not cover.
    EXPECT_FALSE(markOf({100, 300}).has_value());
    // The scale's rows changed, by hand or by anyone.
    Exec(QStringLiteral("UPDATE SCALE_PLUDATA SET KVZBinData = 'X' WHERE SC_IP = ?"), {ip});
    EXPECT_FALSE(markOf({100}).has_value());
    EXPECT_EQ(SeenLines::GroupsText({200, 100, 200}), QStringLiteral("100,200"));
}

// Another program that changes a PLU every time the pass has written what
// it saw: the pass gives up writing after a few rounds, and neither marks
// nor differences go by the table then.
TEST_F(SeenLinesTest, APassThatAnotherProgramKeepsChangingGoesByThePlusAlone)
{
    StartScales({81});
    AddScale(81, 1);
    link.SyncKVZPLU(Line(81), true);
    ASSERT_EQ(OnScale(81, 0x25).size(), 4u);

    zd::db::Database other;
    ASSERT_TRUE(other.open(root.mainDb()));
    int version = 1;
    const auto keepChanging = [&] {
        ASSERT_TRUE(other.exec(QStringLiteral("UPDATE PLU SET KVZBinData = ? WHERE PLU_No = 4"),
                               {PluRecord(4, version++)}));
    };
    Exec(QStringLiteral("UPDATE PLU SET KVZBinData = ? WHERE PLU_No = 1"), {PluRecord(1, 1)});
    SeenLines seen(db);
    ASSERT_TRUE(seen.open(keepChanging));
    EXPECT_FALSE(seen.current());
    EXPECT_FALSE(seen.markOf(Ip(81), {100}).has_value());
    // The digest is of the lines as the snapshot has them.
    const QString digest = seen.linesOf({100}).digest.digest();
    seen.close();
    SeenLines again(db);
    ASSERT_TRUE(again.open());
    EXPECT_TRUE(again.current());
    EXPECT_EQ(again.linesOf({100}).digest.digest(), digest);
}

} // namespace
} // namespace linktest

// The automatic assignment: the PLUs of the scale's section laid over the
// chosen pages, the section's main groups read when the command runs, and
// what stays when nothing matches or no layout is loaded.
#include "keylayouts/model/AutoAssign.h"
#include "keylayouts/tests/PadmapFixture.h"

#include <tuple>
#include <vector>

namespace {

using namespace padmaptest;
using zd::padmap::AutoAssign;
using zd::padmap::KeyLayout;
using zd::padmap::KeyTable;
using Outcome = zd::padmap::AutoAssign::Outcome;

const QString kIp = QStringLiteral("10.0.0.5");

// One scale in section 1 with a 12 by 4 layout, and three departments with their main groups. No
// section is linked to a department yet; the tests add the links and PLUs they need.
class AutoAssignTest : public PadmapTest {
protected:
    void SetUp() override
    {
        PadmapTest::SetUp();
        AddLayout(1, 12, 4);  // 48 keys
        AddScale(kIp, QStringLiteral("1"), 1, 1);
        Exec(QStringLiteral("insert into SCALE_SECT (SECT_No, SECT_Name) values (1, 'Fresh'), (2, 'Bakery')"));
        Exec(QStringLiteral("insert into DEPT (DP_No, DP_Name, ST_No) values (1, 'Fruit', 1), (2, 'Meat', 1), "
                            "(3, 'Bread', 1)"));
        Exec(QStringLiteral("insert into MG (MG_No, DP_No, MG_Name) values (11, 1, 'Apples'), (12, 1, 'Pears'), "
                            "(21, 2, 'Beef'), (31, 3, 'Rolls')"));
    }

    // A section without a link takes in every PLU, so a test calls this to narrow the choice down
    // to the main groups of the linked departments.
    void Link(int section, int dept)
    {
        Exec(QStringLiteral("insert into DEPT_SECT (SECT_No, DEPT_No) values (?, ?)"), {section, dept});
    }

    // PLUs first .. first + count - 1 in the main group, named "Commodity <no>".
    void AddPlus(int first, int count, int mg)
    {
        for (int no = first; no < first + count; ++no)
            AddPlu(no, QStringLiteral("Commodity %1").arg(no), mg);
    }

    // Dereferences the loaded layout without a check, so the scale and its layout have to be
    // stored and Open() has to have set the session before the call.
    KeyLayout Layout() { return *KeyLayout::LoadPDMLayout(*session, kIp); }

    QStringList KeyNumbers()
    {
        return Rows(QStringLiteral("select PKEY_No from PADMAP where SC_IP = ? order by PKEY_No"), {kIp});
    }
};

TEST_F(AutoAssignTest, OnePageOfThirtyPlusReplacesEveryKey)
{
    // Department 1 holds main groups 11 and 12, so 20 + 10 = 30 PLUs qualify. The five PLUs of
    // group 21 belong to department 2 and must stay out.
    Link(1, 1);
    AddPlus(1001, 20, 11);
    AddPlus(2001, 10, 12);
    AddPlus(3001, 5, 21);
    // Neither of these keys is among the 30 the run writes: key 40 lies behind them on page 1, and
    // key 300 is key 44 of page 2 (256 + 44). Both have to disappear, although the run covers just
    // one page.
    AddKey(kIp, 40, 5, QStringLiteral("VOID"), 1);
    AddKey(kIp, 300, 999, QStringLiteral("OLD"));
    auto& s = Open();
    KeyTable table;
    EXPECT_EQ(AutoAssign::Run(s, kIp, 1, Layout(), table), Outcome::Written);
    const QStringList numbers = KeyNumbers();
    ASSERT_EQ(numbers.size(), 30);
    EXPECT_EQ(numbers.first(), QStringLiteral("1"));
    EXPECT_EQ(numbers.last(), QStringLiteral("30"));
    EXPECT_EQ(Keys(kIp).first(), QStringLiteral("1|0|1|1001|0|0|Commodity 1001|0|Commodity 1001"));
    // PLUs are laid out in number order: 1001 to 1020 take keys 1 to 20, and 2001 to 2010 take
    // keys 21 to 30.
    EXPECT_EQ(Keys(kIp).last(), QStringLiteral("30|0|30|2010|0|0|Commodity 2010|0|Commodity 2010"));
    EXPECT_EQ(table.size(), 30);
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
}

TEST_F(AutoAssignTest, ThreePagesCutTheNamesToFiveCharacters)
{
    // With 48 keys a page, 120 PLUs split into 48, 48 and 24. The pages start at keys 1, 257 and
    // 513, which gives the ranges 1 to 48, 257 to 304 and 513 to 536 checked below.
    AddPlus(1001, 120, 11);  // the section links no department: every PLU
    auto& s = Open();
    KeyTable table;
    EXPECT_EQ(AutoAssign::Run(s, kIp, 3, Layout(), table), Outcome::Written);
    EXPECT_EQ(Rows(QStringLiteral("select count(*), min(PKEY_No), max(PKEY_No) from PADMAP where PKEY_No <= 48")),
              QStringList({"48|1|48"}));
    EXPECT_EQ(Rows(QStringLiteral("select count(*), min(PKEY_No), max(PKEY_No) from PADMAP where PKEY_No between 257 "
                                  "and 304")),
              QStringList({"48|257|304"}));
    EXPECT_EQ(Rows(QStringLiteral("select count(*), min(PKEY_No), max(PKEY_No) from PADMAP where PKEY_No >= 513")),
              QStringList({"24|513|536"}));
    // Two full pages hold 96 PLUs, so the first key of page 3 gets PLU 1001 + 96 = 1097. The cut
    // applies to PKEY_Name, while Comm_Name keeps the whole name.
    EXPECT_EQ(Rows(QStringLiteral("select PKEY_LayNo, PKEY_KeySwitch, PKEY_Name, Comm_Name from PADMAP where "
                                  "PKEY_No = 513")),
              QStringList({"1|1097|Commo|Commodity 1097"}));
}

TEST_F(AutoAssignTest, NamesAreCutByThePageCount)
{
    EXPECT_EQ(AutoAssign::nameLength(1), 15);
    EXPECT_EQ(AutoAssign::nameLength(2), 10);
    EXPECT_EQ(AutoAssign::nameLength(3), 5);
    const std::vector<AutoAssign::Plu> plus = {{7, QStringLiteral("A very long commodity name")}, {8, QStringLiteral("Fig")}};
    // Two pages of one key each: the second PLU goes to the first key of page 2, number 257. With
    // two pages a name keeps 10 characters, blanks included, which gives "A very lon".
    const KeyTable two = AutoAssign::BuildKeys(plus, 2, 1);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.entries()[0].PKEY_Name, QStringLiteral("A very lon"));
    EXPECT_EQ(two.entries()[1].PKEY_No, 257);
    EXPECT_EQ(two.entries()[1].PKEY_LayNo, 1);
    EXPECT_EQ(two.entries()[1].PKEY_Name, QStringLiteral("Fig"));
    // More PLUs than keys: the rest stay unassigned.
    EXPECT_EQ(AutoAssign::BuildKeys(plus, 1, 1).size(), 1);
}

TEST_F(AutoAssignTest, TheSectionsMainGroupsAreReadWhenTheCommandRuns)
{
    // The departments are linked in the order 2, 1, yet the main groups come back sorted by
    // number. Group 31 belongs to department 3, which is not linked to this section.
    Link(1, 2);
    Link(1, 1);
    AddPlus(1001, 3, 11);
    AddPlus(2001, 3, 21);
    AddPlus(3001, 3, 31);
    auto& s = Open();
    EXPECT_EQ(AutoAssign::SectionMainGroups(s, kIp), QList<int>({11, 12, 21}));
    KeyTable table;
    ASSERT_EQ(AutoAssign::Run(s, kIp, 1, Layout(), table), Outcome::Written);
    EXPECT_EQ(Rows(QStringLiteral("select PKEY_KeySwitch from PADMAP order by PKEY_No")),
              QStringList({"1001", "1002", "1003", "2001", "2002", "2003"}));
    // The scale moves to the bakery section while the editor runs.
    Exec(QStringLiteral("update SCALE set SECT_No = 2"));
    // The second run uses the same session and table without opening anything again. Finding just
    // 3001 to 3003 shows that the section and its links were read anew and that the keys of the
    // first run were replaced.
    Link(2, 3);
    ASSERT_EQ(AutoAssign::Run(s, kIp, 1, Layout(), table), Outcome::Written);
    EXPECT_EQ(Rows(QStringLiteral("select PKEY_KeySwitch from PADMAP order by PKEY_No")),
              QStringList({"3001", "3002", "3003"}));
}

TEST_F(AutoAssignTest, NoMatchingPluLeavesKeysAndTableAsTheyWere)
{
    Link(1, 2);          // meat, which has no PLU
    // These PLUs exist but belong to department 1, so the run finds nothing for the section, which
    // differs from a database without PLUs.
    AddPlus(1001, 3, 11);
    AddKey(kIp, 5, 77, QStringLiteral("KEPT"));
    auto& s = Open();
    // The table is filled before the run, so a run that emptied it before noticing that no PLU
    // matches would show up as size 0.
    KeyTable table = KeyTable::loadPDMContent(s, kIp);
    EXPECT_EQ(AutoAssign::Run(s, kIp, 2, Layout(), table), Outcome::NoPlus);
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(Keys(kIp), QStringList({"5|0|5|77|0|0|KEPT|0|KEPT"}));
}

TEST_F(AutoAssignTest, WithoutALoadedLayoutNothingRuns)
{
    AddPlus(1001, 3, 11);
    AddKey(kIp, 5, 77, QStringLiteral("KEPT"));
    auto& s = Open();
    KeyTable table;
    // PLUs are stored and would match, so the outcome can come from nothing but the
    // default-constructed layout.
    EXPECT_EQ(AutoAssign::Run(s, kIp, 1, KeyLayout(), table), Outcome::NoLayout);
    EXPECT_EQ(Keys(kIp).size(), 1);
}

TEST_F(AutoAssignTest, AFailedWriteKeepsTheStoredKeys)
{
    AddPlus(1001, 3, 11);
    AddKey(kIp, 5, 77, QStringLiteral("KEPT"));
    auto& s = Open();
    // The trigger refuses PLU 1003, the last of the three, so the failure can come when other keys
    // have already been written. Finding key 5 alone afterwards requires the whole run to be
    // undone, not just the refused row.
    Exec(QStringLiteral("create trigger refuse before insert on PADMAP when new.PKEY_KeySwitch = 1003 "
                        "begin select raise(abort, 'refused'); end"));
    KeyTable table;
    EXPECT_EQ(AutoAssign::Run(s, kIp, 1, Layout(), table), Outcome::Failed);
    EXPECT_EQ(Keys(kIp), QStringList({"5|0|5|77|0|0|KEPT|0|KEPT"}));
    EXPECT_EQ(Shown().size(), 1) << Str(Shown());
}

// How many stored keys a run would take away: every key it moves, changes
// or empties, function keys among them; a key it writes again as it was
// is no loss.
struct ReplaceCase {
    const char* what;
    std::vector<std::tuple<int, int, const char*, int>> stored; // key, switch, name, status
    // Keys stored before the run, whether or not they would survive it; the number of keys to be
    // written is checked separately and is 3 in each case.
    int assigned;
    int replaced;
};

TEST_F(AutoAssignTest, ThePlanCountsTheStoredKeysItWouldReplace)
{
    // The run would put PLUs 1001 to 1003 on keys 1 to 3. With 1001 and 1002 swapped by hand, both
    // keys differ from that plan and count as 2. In the last case key 1 already holds what the run
    // would write, so only key 257 is lost and the count is 1.
    const ReplaceCase cases[] = {
        {"a scale without keys", {}, 0, 0},
        {"keys a former run wrote", {{1, 1001, "Commodity 1001", 0}, {2, 1002, "Commodity 1002", 0}}, 2, 0},
        {"a key moved by hand", {{1, 1002, "Commodity 1002", 0}, {2, 1001, "Commodity 1001", 0}}, 2, 2},
        {"a name typed by hand", {{1, 1001, "Apples", 0}}, 1, 1},
        {"a function key", {{3, 20, "VOID", 1}}, 1, 1},
        {"a key the run leaves empty", {{40, 1001, "Commodity 1001", 0}}, 1, 1},
        {"a key on the second page", {{257, 1001, "Commodity 1001", 0}, {1, 1001, "Commodity 1001", 0}}, 2, 1},
    };
    Link(1, 1);
    AddPlus(1001, 3, 11);
    for (const ReplaceCase& c : cases) {
        Exec(QStringLiteral("delete from PADMAP"));
        for (const auto& [key, keySwitch, name, status] : c.stored)
            AddKey(kIp, key, keySwitch, QString::fromLatin1(name), status);
        auto& s = Open();
        const AutoAssign::Plan plan = AutoAssign::Prepare(s, kIp, 1, Layout());
        EXPECT_EQ(plan.outcome, Outcome::Ready) << c.what;
        EXPECT_EQ(plan.keys.size(), 3) << c.what;
        EXPECT_EQ(plan.assigned, c.assigned) << c.what;
        EXPECT_EQ(plan.replaced, c.replaced) << c.what;
        // Preparing writes nothing.
        EXPECT_EQ(KeyNumbers().size(), static_cast<qsizetype>(c.stored.size())) << c.what;
    }
}

} // namespace

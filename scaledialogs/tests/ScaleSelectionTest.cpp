/*
 * Checks the rules for choosing scales without opening a window. The selection holds a flat list
 * of scales with check marks and a grid with the store in row 0 and one row per section below it;
 * the state of a row is worked out from the marks of its scales. Clicks, row toggles and probe
 * results all act on the list marks, and the tests then read marks, row states or the joined
 * address text. The rule tests build the selection by hand, the load tests fill it from the seeded
 * database.
 */
#include "KitlibFixture.h"

#include "scaledialogs/ScaleSelection.h"

namespace zd::kitlib::test {
namespace {

using RowCheck = ScaleSelection::RowCheck;

// Store with section A (scales .1 and .2) and section B (scale .3).
ScaleSelection twoSections(bool multi)
{
    // Items have to be added before sections, because a section keeps only addresses already in
    // the list. The result has items 0 to 2 and the rows 0 for the store, 1 for A and 2 for B, and
    // the tests below use these numbers.
    ScaleSelection s(multi);
    s.addItem(QStringLiteral("1"), QStringLiteral("10.0.0.1"), QStringLiteral("Standard"));
    s.addItem(QStringLiteral("2"), QStringLiteral("10.0.0.2"), QStringLiteral("Standard"));
    s.addItem(QStringLiteral("3"), QStringLiteral("10.0.0.3"), QStringLiteral("Standard"));
    s.setStore(QStringLiteral("Store"));
    s.addSection(QStringLiteral("A"), {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")});
    s.addSection(QStringLiteral("B"), {QStringLiteral("10.0.0.3")});
    // Called for its effect on the row states, as the result is dropped; tests read rows()
    // straight after this helper.
    s.GetRowCheckState(0);
    return s;
}

std::vector<bool> checks(const ScaleSelection& s)
{
    std::vector<bool> out;
    for (const auto& item : s.items())
        out.push_back(item.checked);
    return out;
}

// The checks stand in list order, one per item; store, a and b are the expected states of rows 0,
// 1 and 2.
struct GridCase {
    const char* name;
    std::vector<bool> listChecks;
    RowCheck store, a, b;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay next to
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridMirrorsList : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridMirrorsList, RowStatesFollowTheListChecks)
{
    const GridCase& c = GetParam();
    ScaleSelection s = twoSections(true);
    // Everything starts checked in multi-select mode, so the false entries do the work. Marks are
    // set one item at a time, which means the row states must be right after each single change
    // and not just after a bulk one.
    for (std::size_t i = 0; i < c.listChecks.size(); ++i)
        s.setItemsChecked({static_cast<int>(i)}, c.listChecks[i]);
    EXPECT_EQ(s.rows()[0].state, c.store);
    EXPECT_EQ(s.rows()[1].state, c.a);
    EXPECT_EQ(s.rows()[2].state, c.b);
}

// For true, false, true section A has one of two scales and is partly checked, B is full, and the
// store with two of three is partly checked. A full A beside an empty B also makes the store
// partly checked. The names become part of the test names and may therefore hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    States, GridMirrorsList,
    ::testing::Values(GridCase{"AllChecked", {true, true, true}, RowCheck::Checked, RowCheck::Checked, RowCheck::Checked},
                      GridCase{"NoneChecked", {false, false, false}, RowCheck::Unchecked, RowCheck::Unchecked, RowCheck::Unchecked},
                      GridCase{"OneOfASectionChecked", {true, false, true}, RowCheck::PartlyChecked, RowCheck::PartlyChecked, RowCheck::Checked},
                      GridCase{"OneSectionFullOtherEmpty", {true, true, false}, RowCheck::PartlyChecked, RowCheck::Checked, RowCheck::Unchecked},
                      GridCase{"PartialSectionAloneMakesStorePartial", {false, true, false}, RowCheck::PartlyChecked, RowCheck::PartlyChecked, RowCheck::Unchecked}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST(ScaleSelectionRules, MultiSelectStartsCheckedAndSingleSelectUnchecked)
{
    EXPECT_EQ(checks(twoSections(true)), (std::vector<bool>{true, true, true}));
    ScaleSelection single = twoSections(false);
    EXPECT_EQ(checks(single), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(single.rows()[0].state, RowCheck::Unchecked);
}

TEST(ScaleSelectionRules, CheckingTheLastScaleOfASectionChecksSectionAndStore)
{
    ScaleSelection s = twoSections(true);
    // Leaves A with one of its two scales and the store with two of three, so both rows turn
    // partly checked. Checking the item again has to lift both rows, not only the section.
    s.clickItemCheck(1, false);
    EXPECT_EQ(s.rows()[1].state, RowCheck::PartlyChecked);
    EXPECT_EQ(s.rows()[0].state, RowCheck::PartlyChecked);
    s.clickItemCheck(1, true);
    EXPECT_EQ(s.rows()[1].state, RowCheck::Checked);
    EXPECT_EQ(s.rows()[0].state, RowCheck::Checked);
}

TEST(ScaleSelectionRules, SingleSelectKeepsExactlyOneCheckedAndIgnoresGridClicks)
{
    ScaleSelection s = twoSections(false);
    s.clickItemCheck(0, true);
    // Takes the mark away from item 0, which the click before had set.
    s.clickItemCheck(2, true);
    EXPECT_EQ(checks(s), (std::vector<bool>{false, false, true}));
    s.doubleClickItem(1);
    EXPECT_EQ(checks(s), (std::vector<bool>{false, true, false}));
    // A click on a checked item's box leaves it the one checked item.
    s.clickItemCheck(1, false);
    EXPECT_EQ(checks(s), (std::vector<bool>{false, true, false}));
    // Row toggles are tried on the store and on a section; neither may move the single mark.
    s.toggleRow(0);
    s.toggleRow(2);
    EXPECT_EQ(checks(s), (std::vector<bool>{false, true, false}));
    // The pop-up commands act the same in single-scale mode.
    s.setAllChecked(true);
    // The limit of one mark applies to clicks only, so after this command even a single-scale
    // selection can hold several checked scales.
    EXPECT_EQ(checks(s), (std::vector<bool>{true, true, true}));
}

TEST(ScaleSelectionRules, ToggleRowChecksAllUnlessTheRowWasChecked)
{
    ScaleSelection s = twoSections(true);
    s.toggleRow(1);   // A was checked: its scales go off
    EXPECT_EQ(checks(s), (std::vector<bool>{false, false, true}));
    s.clickItemCheck(0, true);   // A partly checked
    s.toggleRow(1);   // partly checked: all on
    EXPECT_EQ(checks(s), (std::vector<bool>{true, true, true}));
    s.toggleRow(0);   // the store: everything off
    EXPECT_EQ(checks(s), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(s.rows()[0].state, RowCheck::Unchecked);
    // Starts from an empty selection, so this shows that item 2 gets its mark but not what a
    // double-click does to other marks in this mode.
    s.doubleClickItem(2);
    EXPECT_EQ(checks(s), (std::vector<bool>{false, false, true}));
}

TEST(ScaleSelectionRules, ProbeResultsUncheckOnlyTheScalesThatDidNotAnswer)
{
    ScaleSelection s = twoSections(true);
    // An answer leaves the mark as it was; only the missing answer of item 1 takes one away.
    // Section A then has one of two scales left, and the joined text skips 10.0.0.2.
    s.probeEnded(0, true);
    s.probeEnded(1, false);
    s.probeEnded(2, true);
    EXPECT_EQ(s.items()[0].ping, ScaleSelection::PingState::Answered);
    EXPECT_EQ(s.items()[1].ping, ScaleSelection::PingState::TimedOut);
    EXPECT_EQ(checks(s), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(s.rows()[1].state, RowCheck::PartlyChecked);
    EXPECT_EQ(s.CollectSelectedScales(), QStringLiteral("10.0.0.1;10.0.0.3"));
}

TEST(ScaleSelectionRules, ResultIsInListOrderWithoutTrailingSeparator)
{
    ScaleSelection s = twoSections(true);
    EXPECT_EQ(s.CollectSelectedScales(), QStringLiteral("10.0.0.1;10.0.0.2;10.0.0.3"));
    s.setItemsChecked({0, 2}, false);
    EXPECT_EQ(s.CollectSelectedScales(), QStringLiteral("10.0.0.2"));
    s.setAllChecked(false);
    // With nothing checked the result is an empty optional and not an empty text, so a caller can
    // tell that no scale was chosen.
    EXPECT_FALSE(s.CollectSelectedScales().has_value());
}

TEST(ScaleSelectionRules, HighlightCoversARowAndItsChildren)
{
    ScaleSelection s = twoSections(true);
    EXPECT_EQ(s.HighlightRowScales(0), (std::vector<int>{0, 1, 2}));
    // The numbers returned are item indexes, not rows. Row 2 is section B, and its only scale
    // happens to be item 2 as well.
    EXPECT_EQ(s.HighlightRowScales(2), (std::vector<int>{2}));
}

TEST(ScaleSelectionRules, SectionsWithoutListedScalesAreLeftOut)
{
    ScaleSelection s(true);
    s.addItem(QStringLiteral("1"), QStringLiteral("10.0.0.1"), QStringLiteral("Standard"));
    s.setStore(QStringLiteral("Store"));
    // A section with no listed address gets no row and gives -1. The next one receives row 1,
    // directly below the store, so the rejected section has used up no number; its unlisted
    // address is dropped while the listed one stays.
    EXPECT_EQ(s.addSection(QStringLiteral("Unlisted"), {QStringLiteral("10.0.0.9")}), -1);
    EXPECT_EQ(s.addSection(QStringLiteral("Mixed"), {QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.1")}), 1);
    EXPECT_EQ(s.rows()[1].scales, QStringList{QStringLiteral("10.0.0.1")});
    ScaleSelection empty(true);
    empty.setStore(QStringLiteral("Store"));
    EXPECT_EQ(empty.GetRowCheckState(0), RowCheck::Checked);   // nothing to check counts as checked
}

using ScaleSelectionLoad = KitlibTest;

TEST_F(ScaleSelectionLoad, AllUsedScalesWithTheirSections)
{
    seedShop();
    ScaleSelection s(true);
    // A department of -1 loads the scales of all departments.
    ASSERT_TRUE(s.load(session(), -1));
    ASSERT_EQ(s.items().size(), 3u);
    EXPECT_EQ(s.items()[0].SC_IP, QStringLiteral("192.168.1.11"));
    EXPECT_EQ(s.items()[2].SCALE_NAME, QStringLiteral("Standard"));
    ASSERT_EQ(s.rows().size(), 3u);
    EXPECT_EQ(s.rows()[0].text, QStringLiteral("Main Store"));
    EXPECT_EQ(s.rows()[2].scales, QStringList{QStringLiteral("192.168.1.13")});   // the unused .14 is not there
}

TEST_F(ScaleSelectionLoad, ListFollowsDepartmentModelAndUse)
{
    seedShop();
    exec(QStringLiteral("insert into SCALE_SECT(SECT_No,SECT_Name) values(3,'Idle')"));
    // Of the three scales added here only .20 may be listed: .15 is not in use, and the model of
    // .16 has no row. Section Idle is left with no listed scale and so must not appear either.
    addScale(QStringLiteral("5"), QStringLiteral("192.168.1.15"), 3, false);
    addScale(QStringLiteral("6"), QStringLiteral("192.168.1.16"), 2, true, 42);   // model without row
    addScale(QStringLiteral("10"), QStringLiteral("192.168.1.20"), 1, true);
    // Numbers are ordered as text, so 10 comes after 1 and before 2, which puts .20 in second
    // place. Department 10 is linked to Deli alone and gives just that section's scales. For
    // department 0 the load still succeeds, with an empty list.
    struct Case {
        const char* name;
        int dept;
        QStringList listed;
        QStringList sections;
    } cases[] = {
        {"all, by number as text", -1,
         {"192.168.1.11", "192.168.1.20", "192.168.1.12", "192.168.1.13"}, {"Deli", "Bakery"}},
        {"department 10", 10, {"192.168.1.11", "192.168.1.20", "192.168.1.12"}, {"Deli"}},
        {"department 0 has no section", 0, {}, {}},
    };
    for (const Case& c : cases) {
        ScaleSelection s(true);
        ASSERT_TRUE(s.load(session(), c.dept)) << c.name;
        QStringList listed;
        for (const auto& item : s.items())
            listed << item.SC_IP;
        EXPECT_EQ(listed, c.listed) << c.name;
        QStringList sections;
        // Starts at 1 because row 0 is the store.
        for (std::size_t r = 1; r < s.rows().size(); ++r)
            sections << s.rows()[r].text;
        EXPECT_EQ(sections, c.sections) << c.name;
    }
}

TEST_F(ScaleSelectionLoad, WithoutAStoreRowTheListWorksAlone)
{
    seedShop();
    exec(QStringLiteral("delete from STORE"));
    ScaleSelection s(true);
    ASSERT_TRUE(s.load(session(), -1));
    EXPECT_FALSE(s.hasStore());
    EXPECT_EQ(s.items().size(), 3u);
    // With no store there is no grid to choose from, but the items are loaded and checked all the
    // same, so the result is complete.
    EXPECT_EQ(s.CollectSelectedScales(), QStringLiteral("192.168.1.11;192.168.1.12;192.168.1.13"));
}

} // namespace
} // namespace zd::kitlib::test

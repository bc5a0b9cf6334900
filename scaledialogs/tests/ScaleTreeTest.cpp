/*
 * Checks the tree of store, sections and scales in two halves. The rule tests need no database:
 * the kind of a node is read from its key, and that kind then decides which commands are enabled,
 * which menu pops up, whether a double-click edits and which section a drag would land in. The
 * other half works on a freshly seeded shop and compares table contents before and after reading
 * the tree, deleting, moving and asking for tool tips.
 */
#include "KitlibFixture.h"

#include "scaledialogs/ScaleFunctions.h"
#include "scaledialogs/ScaleTree.h"

namespace zd::kitlib::test {
namespace {

using Kind = ScaleTree::NodeKind;

TEST(ScaleTreeRules, NodeKindsByTheFirstFourLettersOfTheKey)
{
    // Upper and lower case make no difference, and whatever follows the fourth letter is ignored.
    // "Roo" is too short to match, and "Store" gives no kind because the key of the store node
    // begins with Root.
    const struct {
        const char* key;
        Kind kind;
    } cases[] = {{"Root", Kind::Store},         {"ROOT", Kind::Store},     {"Sect12", Kind::Section},
                 {"sect3", Kind::Section},      {"Scale192.168.1.5", Kind::Scale}, {"SCAL", Kind::Scale},
                 {"", Kind::None},              {"Roo", Kind::None},       {"Store", Kind::None}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaleTree::kindOfKey(QString::fromLatin1(c.key)), c.kind) << c.key;
    // Ties the functions that build keys to those that read them, so a changed prefix on one side
    // alone is noticed.
    EXPECT_TRUE(ScaleTree::IsSectionNode(ScaleTree::sectionKey(4)));
    EXPECT_TRUE(ScaleTree::IsScaleNode(ScaleTree::scaleKey(QStringLiteral("10.0.0.1"))));
    EXPECT_TRUE(ScaleTree::IsStoreNode(ScaleTree::storeKey()));
}

TEST(ScaleTreeRules, CommandsAreEnabledByTheSelectedNode)
{
    // Columns: nothing selected, store, section, scale.
    const struct {
        int id;
        bool enabled[4];
    } table[] = {
        {ScaleTree::mnuSectionAdd, {true, true, true, true}},
        {ScaleTree::mnuSectionDel, {false, false, true, false}},
        {ScaleTree::mnuSectionProperty, {false, false, true, false}},
        {ScaleTree::mnuScaleAdd, {true, false, true, true}},
        {ScaleTree::mnuScaleDel, {false, false, false, true}},
        {ScaleTree::mnuScaleProperty, {false, false, false, true}},
    };
    // Position k here belongs to column k of the table above, so both must keep the same order.
    const Kind kinds[] = {Kind::None, Kind::Store, Kind::Section, Kind::Scale};
    for (const auto& row : table) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(ScaleTree::isEnabled(row.id, kinds[k]), row.enabled[k]) << row.id << " kind " << k;
    }
}

TEST(ScaleTreeRules, PopupMenusAndDoubleClick)
{
    auto ids = [](const std::vector<ScaleTree::MenuEntry>& menu) {
        std::vector<int> out;
        for (const auto& e : menu)
            out.push_back(e.beginGroup ? -e.id : e.id);   // a group's first entry counts negative
        return out;
    };
    // The ids are written out as numbers instead of names, so renumbering a command fails here
    // even if all names still fit together. The order of the entries is checked too.
    EXPECT_EQ(ids(ScaleTree::popupMenu(Kind::Scale)), (std::vector<int>{10006, 10007}));
    EXPECT_EQ(ids(ScaleTree::popupMenu(Kind::Section)), (std::vector<int>{10001, 10002, 10003, -10005}));
    EXPECT_EQ(ids(ScaleTree::popupMenu(Kind::Store)), (std::vector<int>{10001}));
    EXPECT_TRUE(ScaleTree::popupMenu(Kind::None).empty());
    EXPECT_EQ(ids(ScaleTree::sectionMenu()), (std::vector<int>{10001, 10002, -10003}));
    EXPECT_EQ(ids(ScaleTree::scaleMenu()), (std::vector<int>{10005, 10006, -10007}));

    // Both arguments count: in these cases the second has to be a scale and the first a scale or a
    // section. A store or nothing in first place prevents editing even when the second is a scale.
    EXPECT_TRUE(ScaleTree::doubleClickEditsScale(Kind::Scale, Kind::Scale));
    EXPECT_TRUE(ScaleTree::doubleClickEditsScale(Kind::Section, Kind::Scale));
    EXPECT_FALSE(ScaleTree::doubleClickEditsScale(Kind::Store, Kind::Scale));
    EXPECT_FALSE(ScaleTree::doubleClickEditsScale(Kind::None, Kind::Scale));
    EXPECT_FALSE(ScaleTree::doubleClickEditsScale(Kind::Scale, Kind::Section));
}

TEST(ScaleTreeRules, DropHighlightFollowsTheSectionUnderTheMouse)
{
    // Over a section or one of its scales the second argument is the result, here 2. Over the
    // store or empty space there is no section under the mouse, and the third argument, here 1, is
    // kept.
    EXPECT_EQ(ScaleTree::dropSection(Kind::Section, 2, 1), 2);
    EXPECT_EQ(ScaleTree::dropSection(Kind::Scale, 2, 1), 2);
    EXPECT_EQ(ScaleTree::dropSection(Kind::Store, 0, 1), 1);
    EXPECT_EQ(ScaleTree::dropSection(Kind::None, 0, 1), 1);
}

class ScaleTreeTest : public KitlibTest {
protected:
    // Overriding replaces the base set-up, so it has to be called explicitly, and before the shop
    // is seeded.
    void SetUp() override
    {
        KitlibTest::SetUp();
        seedShop();
    }
};

TEST_F(ScaleTreeTest, TheTreeShowsStoreSectionsAndAllTheirScales)
{
    // A scale whose section 42 has no row. It is in the table but belongs under no node, so the
    // tree must leave it out; the loop at the end searches all sections for it.
    addScale(QStringLiteral("9"), QStringLiteral("192.168.1.99"), 42, true);   // section without row
    const auto content = ScaleTree::BuildScaleTree(session());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->storeName, QStringLiteral("Main Store"));
    // The size checks stop the test before an element is read that is not there.
    ASSERT_EQ(content->sections.size(), 2u);
    EXPECT_EQ(content->sections[0].SECT_Name, QStringLiteral("Deli"));
    ASSERT_EQ(content->sections[1].scales.size(), 2u);   // used or not
    EXPECT_EQ(content->sections[1].scales[1].SC_IP, QStringLiteral("192.168.1.14"));
    EXPECT_EQ(content->sections[1].scales[1].SC_Dest, QStringLiteral("Scale 4"));
    for (const auto& section : content->sections) {
        for (const auto& scale : section.scales)
            EXPECT_NE(scale.SC_IP, QStringLiteral("192.168.1.99"));
    }
}

TEST(ScaleTreeNodes, AScaleWithoutDescriptionShowsItsAddress)
{
    // A description of blanks only counts as empty, so the node never shows up without a readable
    // text.
    const struct {
        const char* description;
        const char* shown;
    } cases[] = {{"Deli counter", "Deli counter"}, {"", "192.168.1.21"}, {"   ", "192.168.1.21"}};
    for (const auto& c : cases) {
        const ScaleTree::ScaleNode node{QStringLiteral("192.168.1.21"), QString::fromLatin1(c.description)};
        EXPECT_EQ(node.text(), QString::fromLatin1(c.shown)) << '"' << c.description << '"';
    }
}

TEST_F(ScaleTreeTest, DeletingASectionTakesItsScalesAndLinksAlong)
{
    ASSERT_TRUE(ScaleTree::DeleteSection(session(), 1));
    EXPECT_EQ(count(QStringLiteral("SCALE"), QStringLiteral("SECT_No=1")), 0);
    EXPECT_EQ(count(QStringLiteral("SCALE_SECT"), QStringLiteral("SECT_No=1")), 0);
    EXPECT_EQ(count(QStringLiteral("DEPT_SECT"), QStringLiteral("SECT_No=1")), 0);
    // Two of the four seeded scales were in section 1; the other two must survive.
    EXPECT_EQ(count(QStringLiteral("SCALE")), 2);
}

TEST_F(ScaleTreeTest, ASectionDeleteThatFailsHalfwayLeavesEverything)
{
    // Only deletes on the link table are refused, so the statements on the other tables could
    // succeed by themselves. Finding all rows still there shows that the three deletes stand or
    // fall together, whatever order they run in.
    exec(QStringLiteral("create trigger keep_links before delete on DEPT_SECT begin select raise(abort, 'kept'); end"));
    EXPECT_FALSE(ScaleTree::DeleteSection(session(), 1));
    EXPECT_EQ(count(QStringLiteral("SCALE"), QStringLiteral("SECT_No=1")), 2);
    EXPECT_EQ(count(QStringLiteral("SCALE_SECT"), QStringLiteral("SECT_No=1")), 1);
    EXPECT_EQ(count(QStringLiteral("DEPT_SECT"), QStringLiteral("SECT_No=1")), 1);
}

TEST_F(ScaleTreeTest, DeletingAScaleRemovesOnlyItsRow)
{
    ASSERT_TRUE(ScaleTree::DeleteScale(session(), QStringLiteral("192.168.1.12")));
    // One of four rows is gone, and its section stays untouched even if it has fewer scales.
    EXPECT_EQ(count(QStringLiteral("SCALE")), 3);
    EXPECT_EQ(count(QStringLiteral("SCALE"), QStringLiteral("SC_IP=?"), {QStringLiteral("192.168.1.12")}), 0);
}

TEST_F(ScaleTreeTest, MovingAScaleChangesItsSectionOnly)
{
    // Each case uses another address, so no case depends on an earlier move. The section 0 of the
    // last case is that of the empty record which GetScaleByIP gives for a missing scale.
    const struct {
        const char* name;
        const char* ip;
        int own, target;
        bool moved;
        int sectAfter;
    } cases[] = {
        {"to another section", "192.168.1.11", 1, 2, true, 2},
        {"to its own section", "192.168.1.12", 1, 1, false, 1},
        {"a scale no longer there", "192.168.1.77", 1, 2, false, 0},
    };
    for (const auto& c : cases) {
        const QString ip = QString::fromLatin1(c.ip);
        const ScaleRecord before = GetScaleByIP(session(), ip);
        // False covers two outcomes that a caller cannot tell apart: the scale was already in the
        // target section, or no row has this address.
        EXPECT_EQ(ScaleTree::MoveScale(session(), ip, c.own, c.target), c.moved) << c.name;
        const ScaleRecord after = GetScaleByIP(session(), ip);
        EXPECT_EQ(after.SECT_No, c.sectAfter) << c.name;
        // A copy of the record from before the move with only the section replaced, so that a
        // change to any other field fails the comparison.
        ScaleRecord expected = before;
        expected.SECT_No = c.sectAfter;
        EXPECT_EQ(after, expected) << c.name;
    }
}

TEST_F(ScaleTreeTest, ToolTipsShowAddressAndDescription)
{
    // The third argument depends on the kind: an address for a scale, a section number written as
    // text for a section. An unknown scale and the store node both give an empty tip.
    EXPECT_EQ(ScaleTree::toolTip(session(), Kind::Scale, QStringLiteral("192.168.1.13")), QStringLiteral("192.168.1.13"));
    EXPECT_EQ(ScaleTree::toolTip(session(), Kind::Section, QStringLiteral("2")), QStringLiteral("Bread and cakes"));
    EXPECT_TRUE(ScaleTree::toolTip(session(), Kind::Scale, QStringLiteral("10.9.9.9")).isEmpty());
    EXPECT_TRUE(ScaleTree::toolTip(session(), Kind::Store, QString()).isEmpty());
}

} // namespace
} // namespace zd::kitlib::test

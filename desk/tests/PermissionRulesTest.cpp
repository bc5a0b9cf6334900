// The rules of the users and rights editor without a window: the left tree
// built from a menu bar, a user's right tree, the moves between the trees and
// the prohibitions a save writes.
#include "desk/admin/PermissionRules.h"

#include <gtest/gtest.h>

using namespace zd::desk;

namespace {

MenuControl button(int id, const char* caption)
{
    return MenuControl{false, id, QString::fromLatin1(caption), {}};
}

MenuControl popup(int id, const char* caption, std::vector<MenuControl> children)
{
    return MenuControl{true, id, QString::fromLatin1(caption), std::move(children)};
}

// A small bar: Refresh stands in two menus; the Tool menu holds a user tool
// that has no entry in the command table.
std::vector<MenuControl> smallBar()
{
    return {
        popup(104, "File", {button(633, "Import"), button(111, "Exit")}),
        popup(112, "Edit", {button(113, "New PLU"), button(115, "Delete PLU"), button(123, "Refresh")}),
        popup(101, "Store", {button(123, "Refresh")}),
        popup(144, "Tools", {button(145, "Labels"), button(168, "My tool")}),
    };
}

// Function IDs for the commands of the small bar: each command id times ten;
// Refresh has no caption row.
std::vector<PermissionCommand> smallTable()
{
    std::vector<PermissionCommand> table;
    for (const auto& [id, key] : PermissionRules::commandKeys())
        table.push_back({id, id == 123 ? -1 : id * 10, QStringLiteral("frmMain.") + key});
    return table;
}

class PermissionRulesTest : public ::testing::Test {
protected:
    PermissionTree left()
    {
        int counter = 1;
        return PermissionRules::buildLeftTree(smallBar(), counter);
    }
    const PermissionNode* commandNode(const PermissionTree& tree, int id, int nth = 0)
    {
        for (const PermissionNode* n : tree.preorder()) {
            if (n->commandId() == id && nth-- == 0)
                return n;
        }
        return nullptr;
    }
};

TEST_F(PermissionRulesTest, TheCommandTableHoldsSixtyCommandsInItsOrder)
{
    const auto& keys = PermissionRules::commandKeys();
    ASSERT_EQ(keys.size(), 60u);
    EXPECT_EQ(keys.front(), std::make_pair(630, QStringLiteral("mnuID_MENU_IMPORT_REV_PLUDATA_CSVFILE")));
    EXPECT_EQ(keys[7], std::make_pair(635, QStringLiteral("mnuID_MENU_EDIT_CLEAR_PLU")));
    EXPECT_EQ(keys[52], std::make_pair(158, QStringLiteral("mnuID_MENU_TOOL_TRACEABLITY")));
    EXPECT_EQ(keys.back(), std::make_pair(165, QStringLiteral("mnuID_MENU_TOOL_DB_BACKUP")));
}

TEST_F(PermissionRulesTest, TheLeftTreeHoldsTheRootThePopupsAndTheirCommandsWithRunningNumbers)
{
    const PermissionTree tree = left();
    EXPECT_EQ(tree.keys(), QStringList({"R.M", "S.1", "L.633.2", "L.111.3", "S.4", "L.113.5", "L.115.6", "L.123.7",
                                        "S.8", "L.123.9", "S.10", "L.145.11", "L.168.12"}));
    EXPECT_EQ(tree.outline().first(), "    *    ");
    EXPECT_EQ(tree.outline().at(2), "    Import");
    EXPECT_EQ(tree.find("L.168.12")->commandId(), 168);
    EXPECT_EQ(tree.find("S.4")->commandId(), 0);
}

TEST_F(PermissionRulesTest, TheRightTreeLeavesOutForbiddenCommandsAndMenusLeftEmpty)
{
    const PermissionTree l = left();
    struct Case {
        const char* what;
        QSet<int> forbidden;
        QStringList keys;
    };
    const std::vector<Case> cases = {
        {"nothing forbidden", {}, l.keys()},
        {"the delete command",
         {115},
         {"R.M", "S.1", "L.633.2", "L.111.3", "S.4", "L.113.5", "L.123.7", "S.8", "L.123.9", "S.10", "L.145.11",
          "L.168.12"}},
        {"a command in two menus goes from both", {123},
         {"R.M", "S.1", "L.633.2", "L.111.3", "S.4", "L.113.5", "L.115.6", "S.10", "L.145.11", "L.168.12"}},
        {"every command of File", {633, 111},
         {"R.M", "S.4", "L.113.5", "L.115.6", "L.123.7", "S.8", "L.123.9", "S.10", "L.145.11", "L.168.12"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PermissionRules::userTree(l, c.forbidden).keys(), c.keys) << c.what;
}

TEST_F(PermissionRulesTest, RememberedCommandsAreTheEntriesOfTheUsersFunctions)
{
    const auto table = smallTable();
    EXPECT_EQ(PermissionRules::rememberedCommands({1150, 6330, 99999}, table), QSet<int>({115, 633}));
    EXPECT_TRUE(PermissionRules::rememberedCommands({}, table).isEmpty());
}

TEST_F(PermissionRulesTest, ToRightCopiesWhatIsMissingAndLeavesBranchesThatAreThere)
{
    const PermissionTree l = left();
    // The user may use New PLU alone of the Edit menu and nothing of File.
    PermissionTree r = PermissionRules::userTree(l, {633, 111, 115, 123});
    ASSERT_EQ(r.keys(), QStringList({"R.M", "S.4", "L.113.5", "S.10", "L.145.11", "L.168.12"}));

    // The root brings every missing menu whole; Edit, already there, keeps
    // only what it had.
    PermissionRules::toRight(l.find("R.M"), r);
    EXPECT_EQ(r.keys(), QStringList({"R.M", "S.4", "L.113.5", "S.10", "L.145.11", "L.168.12", "S.1", "L.633.2",
                                     "L.111.3", "S.8", "L.123.9"}));

    // A single command goes under its menu.
    const PermissionNode* placed = PermissionRules::toRight(l.find("L.115.6"), r);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parent->key, "S.4");
    EXPECT_EQ(placed->parent->children.back()->key, "L.115.6");
}

TEST_F(PermissionRulesTest, ToRightIntoAnEmptyTreePlacesTheMenuPath)
{
    const PermissionTree l = left();
    PermissionTree r;
    PermissionRules::toRight(l.find("L.145.11"), r);
    EXPECT_EQ(r.outline(), QStringList({"    *    ", "  Tools", "    Labels"}));
}

TEST_F(PermissionRulesTest, ToLeftPrunesMenusAndTheRootLeftWithoutCommands)
{
    const PermissionTree l = left();
    PermissionTree r = PermissionRules::userTree(l, {633, 111, 113, 115, 123, 168});
    ASSERT_EQ(r.keys(), QStringList({"R.M", "S.10", "L.145.11"}));
    const PermissionNode* next = PermissionRules::toLeft(r.find("L.145.11"), r);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(next, nullptr);
}

TEST_F(PermissionRulesTest, ToLeftRemovesABranchAndOffersTheNodeThatTookItsPlace)
{
    const PermissionTree l = left();
    PermissionTree r = PermissionRules::userTree(l, {});
    const PermissionNode* next = PermissionRules::toLeft(r.find("S.4"), r);
    EXPECT_FALSE(r.contains("L.113.5"));
    EXPECT_FALSE(r.contains("S.4"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->key, "S.8");

    // Nothing selected: nothing happens.
    const int before = r.size();
    EXPECT_EQ(PermissionRules::toLeft(nullptr, r), nullptr);
    EXPECT_EQ(r.size(), before);
}

TEST_F(PermissionRulesTest, ASaveForbidsWhatTheRightTreeLacksOncePerFunction)
{
    const PermissionTree l = left();
    const auto table = smallTable();
    struct Case {
        const char* what;
        QSet<int> forbidden;
        QList<qint64> written;
    };
    const std::vector<Case> cases = {
        {"everything allowed", {}, {}},
        {"one command", {115}, {1150}},
        // Refresh has no caption row, the user tool no entry: neither is written.
        {"commands that cannot be forbidden", {123, 168}, {}},
        {"in the left tree's order", {145, 633, 113}, {6330, 1130, 1450}},
    };
    for (const Case& c : cases) {
        const PermissionTree r = PermissionRules::userTree(l, c.forbidden);
        EXPECT_EQ(PermissionRules::prohibitionsToWrite(l, r, table), c.written) << c.what;
    }
    // Right after loading the right tree is empty: every command that can be
    // forbidden is.
    EXPECT_EQ(PermissionRules::prohibitionsToWrite(l, PermissionTree(), table),
              QList<qint64>({6330, 1110, 1130, 1150, 1450}));
}

} // namespace

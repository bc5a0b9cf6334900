// The command bars' contents, the dispatcher's table of ids and the rules of
// the commands' enabled states and check marks, as tables.
#include "common/ErrorReporter.h"
#include "desk/main/CommandCatalog.h"
#include "desk/main/CommandDispatcher.h"
#include "desk/main/CommandIds.h"
#include "desk/main/CommandState.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace zd;
using namespace zd::desk;

namespace {

// These tests pin the command catalogue to tables of literal ids, keys and flags, then drive the
// dispatcher and the state rules that work on those ids. The menu tests search the tree from
// menuBar() with findPopup, which goes depth first and returns a pointer into the vector it was
// given, or null when no pop-up has the id. The dispatcher tests take their handlers from the
// catalogue's own rows, so the literal table of ids is what notices a lost row. The state tests
// fill a CommandStateInput by hand and need no window.
const MenuEntry* findPopup(const std::vector<MenuEntry>& entries, int id)
{
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Kind::Popup && e.id == id)
            return &e;
        // Searching the children before the next sibling is how the Language menu, 131, is found:
        // it lies inside Setting, 135, not on the bar itself.
        if (const MenuEntry* inner = findPopup(e.children, id))
            return inner;
    }
    return nullptr;
}

// One expected menu entry. A letter missing from flags is an expectation too: the empty string
// demands that all six properties are false.
struct Entry {
    int id;
    const char* key;
    const char* flags;   // s separator, r rights, h hidden, m main groups only, n no icon, p pop-up
};

// popup is the id whose children are compared with entries, in the same order. name becomes the
// suffix of the test's name, so it must be unique in the suite and hold only letters, digits or
// underscores.
struct MenuCase {
    const char* name;
    int popup;
    std::vector<Entry> entries;
};

// googletest finds this by argument lookup and prints the case's name on a failure; without it the
// struct would be shown as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuContents : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuContents, EntriesInOrderWithTheirFlags)
{
    const MenuCase& c = GetParam();
    const MenuEntry* menu = findPopup(CommandCatalog::menuBar(), c.popup);
    // A fatal check, since the next line dereferences the pointer.
    ASSERT_NE(menu, nullptr);
    // Equal sizes keep the shared index below within both lists, and also catch an entry added to
    // the menu but not to the table.
    ASSERT_EQ(menu->children.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
        const MenuEntry& got = menu->children[i];
        const Entry& want = c.entries[i];
        const QString flags = QString::fromLatin1(want.flags);
        SCOPED_TRACE(want.key);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.key, QString::fromLatin1(want.key));
        // With "srm", as for 120 in the Edit menu, separator, right and mainGroupOnly must be
        // true, while hidden, noIcon and the pop-up kind must be false.
        EXPECT_EQ(got.separator, flags.contains('s'));
        EXPECT_EQ(got.right, flags.contains('r'));
        EXPECT_EQ(got.hidden, flags.contains('h'));
        EXPECT_EQ(got.mainGroupOnly, flags.contains('m'));
        EXPECT_EQ(got.noIcon, flags.contains('n'));
        EXPECT_EQ(got.kind == MenuEntry::Kind::Popup, flags.contains('p'));
    }
}

// Flags belong to the place in a menu, not to the command: 139 is "r" in Communicate but "sr" in
// StorePopup, and 121 is "rm" in Edit but only "r" in MainGroupPopup. A change to one copy
// therefore needs only that copy's row changed here.
INSTANTIATE_TEST_SUITE_P(
    CommandBars, MenuContents,
    ::testing::Values(
        MenuCase{"File", 104,
                 {{630, "mnuID_MENU_IMPORT_REV_PLUDATA_CSVFILE", "srh"},
                  {633, "mnuID_MENU_IMPORT_PLU_DATFILE", "sr"},
                  {107, "mnuID_MENU_FILE_LOGOUT", "srh"},
                  {111, "mnuID_MENU_FILE_EXIT", "sr"}}},
        MenuCase{"Edit", 112,
                 {{113, "mnuID_MENU_EDIT_NEW_PLU", "sr"},
                  {114, "mnuID_MENU_EDIT_EDIT_PLU", "r"},
                  {115, "mnuID_MENU_EDIT_DEL_PLU", "r"},
                  {117, "mnuID_MENU_EDIT_ADD_DEPT", "sr"},
                  {118, "mnuID_MENU_EDIT_DEL_DEPT", "r"},
                  {120, "mnuID_MENU_EDIT_ADD_MG", "srm"},
                  {121, "mnuID_MENU_EDIT_DEL_MG", "rm"},
                  {123, "mnuID_MENU_EDIT_REFRESH", "sr"}}},
        MenuCase{"View", 124,
                 {{125, "mnuID_MENU_VIEW_FIELD_CHOOSER", "r"},
                  {126, "mnuID_MENU_VIEW_STATUS", "r"},
                  {127, "panePage", "sr"},
                  {128, "paneQuery", "r"},
                  {129, "paneStore", "r"},
                  {130, "paneSelect", "r"},
                  {629, "panePLUEdit", "r"}}},
        MenuCase{"Setting", 135,
                 {{108, "mnuID_MENU_FILE_OPTION", "sr"},
                  {109, "mnuID_MENU_FILE_RESTORE_SETTING", "r"},
                  {110, "mnuID_MENU_FILE_SCALE_CONFIG", "r"},
                  {166, "mnuID_MENU_TOOL_CONFIG", "srn"},
                  {131, "mnuID_MENU_VIEW_LANGUAGE", "sp"},
                  {634, "mnuID_MENU_FILE_PERMISSION", "sr"}}},
        MenuCase{"Language", 131,
                 {{132, "mnuID_MENU_VIEW_LANGUAGE_CHINESE", "r"},
                  {133, "mnuID_MENU_VIEW_LANGUAGE_ENGLISH", "r"},
                  {134, "mnuID_MENU_VIEW_LANGUAGE_OTHER", "r"}}},
        MenuCase{"Communicate", 136,
                 {{139, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT", "r"},
                  {140, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE", "r"},
                  {143, "mnuID_MENU_COMMUNICATE_RECV_PLU", "r"},
                  {141, "mnuID_MENU_COMMUNICATE_DEL_ALL_PLU_BY_SCALE", "sr"},
                  {631, "mnuID_MENU_COMMUNICATE_SYNC_PLU_PC_TO_SCALE", "sr"}}},
        MenuCase{"Help", 361, {{363, "mnuID_MENU_HELP_ABOUT", ""}}},
        MenuCase{"StorePopup", 101,
                 {{117, "mnuID_MENU_EDIT_ADD_DEPT", "sr"},
                  {116, "mnuID_MENU_EDIT_STORE_PROPERTY", "sr"},
                  {139, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT", "sr"},
                  {140, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE", "r"}}},
        MenuCase{"DeptPopup", 102,
                 {{119, "mnuID_MENU_EDIT_DEPT_PROPERTY", "sr"},
                  {118, "mnuID_MENU_EDIT_DEL_DEPT", "r"},
                  {120, "mnuID_MENU_EDIT_ADD_MG", "srm"},
                  {139, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT", "sr"},
                  {140, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE", "r"}}},
        MenuCase{"MainGroupPopup", 103,
                 {{122, "mnuID_MENU_EDIT_MG_PROPERTY", "sr"},
                  {121, "mnuID_MENU_EDIT_DEL_MG", "r"},
                  {113, "mnuID_MENU_EDIT_NEW_PLU", "sr"},
                  {139, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT", "sr"},
                  {140, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE", "r"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandBarsCatalog, MenuBarHoldsTheSevenMenusThenTheThreeHiddenTreePopups)
{
    const auto& bar = CommandCatalog::menuBar();
    // Pairs of id and hidden, in bar order. The tree's pop-ups sit in the same list as the visible
    // menus, which lets one search from menuBar() reach them as well.
    const std::vector<std::pair<int, bool>> expected = {{104, false}, {112, false}, {124, false}, {135, false},
                                                        {136, false}, {144, false}, {361, false}, {101, true},
                                                        {102, true},  {103, true}};
    ASSERT_EQ(bar.size(), expected.size());
    for (size_t i = 0; i < bar.size(); ++i) {
        EXPECT_EQ(bar[i].id, expected[i].first);
        EXPECT_EQ(bar[i].hidden, expected[i].second) << bar[i].id;
        EXPECT_TRUE(bar[i].kind == MenuEntry::Kind::Popup);
    }
    EXPECT_EQ(CommandCatalog::standardToolbarButton().id, cmd::Refresh);
    EXPECT_EQ(CommandCatalog::standardToolbarButton().key, "mnuID_MENU_EDIT_REFRESH");
}

TEST(CommandBarsCatalog, EveryCopyOfACommandCarriesTheSameKey)
{
    std::map<int, QString> seen;
    // A std::function rather than auto, because the lambda calls itself by name to descend into
    // the children.
    std::function<void(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& e : entries) {
            // emplace keeps the key already stored for an id, so a later copy is compared with the
            // first one met. 139, for example, stands in Communicate and in the three tree
            // pop-ups. On the first meeting the key is compared with itself and passes.
            auto [it, fresh] = seen.emplace(e.id, e.key);
            EXPECT_EQ(it->second, e.key) << e.id;
            walk(e.children);
        }
    };
    walk(CommandCatalog::menuBar());
    EXPECT_EQ(CommandCatalog::keyOf(139), "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT");
    EXPECT_EQ(CommandCatalog::keyOf(158), "mnuID_MENU_TOOL_TRACEABLITY");
    // An id that the catalogue does not know gives an empty key rather than an error.
    EXPECT_EQ(CommandCatalog::keyOf(9999), "");
}

// ------------------------------------------------------------------ the dispatcher's table

TEST(CommandsDispatchTable, EveryCommandIdHasItsRow)
{
    // Compared position by position, so the ascending order counts as well as the contents; a new
    // command needs its id inserted here at the right place.
    const std::vector<int> table = {105, 106, 107, 108, 109, 110, 111, 113, 114, 115, 116, 117, 118, 119, 120,
                                    121, 122, 123, 125, 126, 127, 128, 129, 130, 132, 133, 134, 139, 140, 141,
                                    143, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158,
                                    159, 160, 161, 162, 163, 164, 165, 166, 363, 629, 630, 631, 632, 633, 634};
    ASSERT_EQ(CommandCatalog::commands().size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const CommandInfo& c = CommandCatalog::commands()[i];
        EXPECT_EQ(c.id, table[i]);
        // A row may leave its key empty; only a key that is given has to agree with the one keyOf
        // finds.
        if (!c.key.isEmpty()) {
            EXPECT_EQ(c.key, CommandCatalog::keyOf(c.id)) << c.id;
        }
    }
    // Menus and pop-ups only open, so their ids have no command row and the lookup gives null.
    for (int id : {101, 102, 103, 104, 112, 124, 131, 135, 136, 142, 144, 361})
        EXPECT_EQ(CommandCatalog::command(id), nullptr) << id;
}

// A dispatcher whose handlers do nothing but record. Commands are recorded by their id and user
// tools by their negated number, so one list tells the two apart: -3 is tool 3, 123 is command
// 123.
class CommandsDispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatcher.setContextUpdate([this] { ++contextUpdates; });
        dispatcher.setUserToolHandler([this](int n) { ran.push_back(-n); });
        for (const CommandInfo& c : CommandCatalog::commands()) {
            // The id is copied so that the handler captures a value; the loop's reference would
            // not outlive its iteration.
            const int id = c.id;
            dispatcher.setHandler(id, [this, id] { ran.push_back(id); });
        }
    }
    // Declared before the dispatcher, which is given its address: members are built in this order
    // and destroyed in reverse, so the reporter outlives its user.
    ErrorReporter reporter;
    CommandDispatcher dispatcher{&reporter};
    std::vector<int> ran;
    int contextUpdates = 0;
};

TEST_F(CommandsDispatcher, EachIdRunsExactlyItsOwnHandlerAfterTheSelectionContext)
{
    for (const CommandInfo& c : CommandCatalog::commands()) {
        // Cleared for each command, so the comparison below proves that one handler ran, once, and
        // that it was the right one.
        ran.clear();
        // The counter runs on through the loop, so each command is measured against the value just
        // before it.
        const int before = contextUpdates;
        EXPECT_TRUE(dispatcher.Execute(c.id)) << c.id;
        EXPECT_EQ(ran, std::vector<int>{c.id});
        EXPECT_EQ(contextUpdates, before + 1);
    }
}

TEST_F(CommandsDispatcher, PopupsAndUnusedIdsDoNothing)
{
    // Besides the ids without a row this tries the edges: 362 lies just past the highest user tool
    // id tried below, 360, and 635 just past the last command, 634. Zero and a negative id must be
    // refused as well.
    for (int id : {101, 102, 103, 104, 112, 124, 131, 135, 136, 142, 144, 361, 362, 0, -5, 635})
        EXPECT_FALSE(dispatcher.Execute(id)) << id;
    EXPECT_TRUE(ran.empty());
}

TEST_F(CommandsDispatcher, UserToolIdsRunTheirToolWithoutTheSelectionContext)
{
    // The tool's number is the id less 167: 168 gives 1, 170 gives 3 and 360 gives 193.
    const std::vector<std::pair<int, int>> cases = {{168, 1}, {170, 3}, {360, 193}};
    for (auto [id, tool] : cases) {
        ran.clear();
        EXPECT_TRUE(dispatcher.Execute(id));
        EXPECT_EQ(ran, std::vector<int>{-tool});
    }
    // Still zero after all three tools, whereas an ordinary command raises the count by one.
    EXPECT_EQ(contextUpdates, 0);
}

TEST_F(CommandsDispatcher, AFailingCommandIsReportedAndTheNextOneRuns)
{
    // Setting a handler again replaces the recording one from SetUp, which is why Refresh leaves
    // nothing in ran.
    dispatcher.setHandler(cmd::Refresh, [] { throw std::runtime_error("disk on fire"); });
    // The exception must not leave Execute; it becomes a false result and an entry in the
    // reporter.
    EXPECT_FALSE(dispatcher.Execute(cmd::Refresh));
    EXPECT_EQ(reporter.lastDescription(), "disk on fire");
    // The source carries the id of the failed command in brackets, here 123 for Refresh.
    EXPECT_EQ(reporter.lastSource(), "CommandBars_Execute (123)");
    EXPECT_TRUE(dispatcher.Execute(cmd::Exit));
    EXPECT_EQ(ran, std::vector<int>{cmd::Exit});
}

// ------------------------------------------------------------------ enabled states and checks

struct StateCase {
    const char* name;
    NodeKind node;
    bool root;
    int rows;
    // Expected enabled state of 113, 114, 115, 117, 118, 120, 121.
    bool expect[7];
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// Runs one selection against all seven editing commands, so each case also states what must stay
// disabled.
class CommandsState : public ::testing::TestWithParam<StateCase> {};

TEST_P(CommandsState, SelectionDecidesTheEditingCommands)
{
    const StateCase& c = GetParam();
    CommandStateInput in;
    in.selectedNode = c.node;
    in.storeNodeSelected = c.root;
    in.selectedPluRows = c.rows;
    // The order must match the columns of expect, as the two arrays are read with the same index.
    const int ids[7] = {113, 114, 115, 117, 118, 120, 121};
    for (int i = 0; i < 7; ++i) {
        // The rights check grants everything here, leaving the selection as the only thing that
        // can disable a command.
        const auto r = CommandState::evaluate(ids[i], in, [](const QString&) { return true; });
        // enabled is optional, and an empty one means that the rules do not decide this command;
        // the fatal check guards the dereference below.
        ASSERT_TRUE(r.enabled.has_value()) << ids[i];
        EXPECT_EQ(*r.enabled, c.expect[i]) << ids[i];
    }
}

// Read down the columns for the rules. Editing a PLU, 114, needs exactly one selected row, while
// deleting, 115, needs at least one: two rows give false and true. Adding a department, 117, works
// on the store or a department, deleting one, 118, only on a department. A main group can be
// added, 120, from a department or a main group, but deleted, 121, only from a main group.
INSTANTIATE_TEST_SUITE_P(
    Selection, CommandsState,
    ::testing::Values(StateCase{"NothingSelected", NodeKind::None, false, 0, {false, false, false, false, false, false, false}},
                      StateCase{"StoreNode", NodeKind::Store, true, 0, {false, false, false, true, false, false, false}},
                      StateCase{"Department", NodeKind::Dept, false, 0, {true, false, false, true, true, true, false}},
                      StateCase{"MainGroup", NodeKind::MainGroup, false, 0, {true, false, false, false, false, true, true}},
                      StateCase{"OnePluRow", NodeKind::MainGroup, false, 1, {true, true, true, false, false, true, true}},
                      StateCase{"TwoPluRows", NodeKind::MainGroup, false, 2, {true, false, true, false, false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandsStateRights, AForbiddenCommandStaysDisabledWhateverTheSelection)
{
    CommandStateInput in;
    in.selectedNode = NodeKind::MainGroup;
    in.selectedPluRows = 3;
    const auto forbidDelete = [](const QString& key) { return key != QLatin1String("mnuID_MENU_EDIT_DEL_PLU"); };
    // Three selected rows would enable the deletion, so only the refused right can explain the
    // false.
    EXPECT_FALSE(*CommandState::evaluate(cmd::DelPLU, in, forbidDelete).enabled);
    EXPECT_TRUE(*CommandState::evaluate(cmd::NewPLU, in, forbidDelete).enabled);
    // Without an answer from the rights check nothing is enabled.
    EXPECT_FALSE(*CommandState::evaluate(cmd::NewPLU, in, {}).enabled);
    // Commands outside the table keep their state.
    EXPECT_FALSE(CommandState::evaluate(cmd::StoreProperty, in, forbidDelete).enabled.has_value());
}

TEST(CommandsStateChecks, ChecksFollowPanesStatusBarChooserAndTheStartLanguage)
{
    CommandStateInput in;
    in.fieldChooserShown = true;
    in.statusBarVisible = false;
    // In the order of the ids 127, 128, 129, 130 and 629. The alternating values reveal two
    // neighbouring panes that have been exchanged.
    bool open[5] = {true, false, true, false, true};
    std::copy(std::begin(open), std::end(open), std::begin(in.paneOpen));
    in.language = QStringLiteral("Chinese");
    const std::vector<std::pair<int, bool>> expected = {{125, true},  {126, false}, {127, true}, {128, false},
                                                        {129, true},  {130, false}, {629, true}, {132, true},
                                                        {133, false}, {134, false}};
    for (auto [id, want] : expected) {
        // An empty rights function is enough here, as check marks do not depend on rights; the
        // same ids get no enabled state from the rules.
        const auto r = CommandState::evaluate(id, in, {});
        ASSERT_TRUE(r.checked.has_value()) << id;
        EXPECT_EQ(*r.checked, want) << id;
        EXPECT_FALSE(r.enabled.has_value()) << id;
    }
    // The language is compared with its case: "chinese" does not check the entry that "Chinese"
    // checks.
    in.language = QStringLiteral("chinese");
    EXPECT_FALSE(*CommandState::evaluate(132, in, {}).checked);
}

TEST(CommandsStateBuildTime, TheRightsAndTheAdministratorsCommands)
{
    struct Case {
        const char* what;
        int id;
        // When false, the command has no right to ask about and permitted is ignored: Exit is
        // enabled although permitted is false.
        bool rightsChecked;
        bool permitted;
        // Matters for Permission and ToolConfig, which need it in addition to the right. An
        // administrator without the right is refused Permission, and an ordinary user with the
        // right is refused both, while 145 is enabled without it.
        bool administrator;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"a permitted command", cmd::Refresh, true, true, false, true},
        {"a forbidden command", cmd::Refresh, true, false, false, false},
        {"a command without a right", cmd::Exit, false, false, false, true},
        {"about for everyone", cmd::About, false, true, false, true},
        {"users and rights for an ordinary user", cmd::Permission, true, true, false, false},
        {"users and rights for an administrator", cmd::Permission, true, true, true, true},
        {"users and rights forbidden to an administrator", cmd::Permission, true, false, true, false},
        {"the tool editor for an ordinary user", cmd::ToolConfig, true, true, false, false},
        {"the tool editor for an administrator", cmd::ToolConfig, true, true, true, true},
        {"a fixed tool", 145, true, true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandState::buildTimeEnabled(c.id, c.rightsChecked, c.permitted, c.administrator), c.enabled)
            << c.what;
}

} // namespace

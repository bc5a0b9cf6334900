/*
 * Holds the command tables as data that is built once and then only read. The builders in the
 * unnamed namespace assemble the bar tree and the command list, and the public functions keep the
 * results in function-local statics and hand out references or pointers into them. Ids tie the
 * tables together: command finds a record by binary search, while keyOf gathers captions from the
 * bar tree first and the fixed tools second. The remaining functions answer yes-or-no questions
 * about an id from fixed lists, a range or the image list.
 */
#include "desk/main/CommandCatalog.h"

#include "desk/Startup.h"
#include "desk/main/CommandIds.h"

#include <algorithm>
#include <map>

namespace zd::desk {

namespace {

using Kind = MenuEntry::Kind;

// Flags of an entry, written the way the menu tables read.
enum Flag : unsigned { Sep = 1, Right = 2, Hidden = 4, NoIcon = 8, MainGroupOnly = 16 };

// Makes a plain entry with no children; popup starts from the same function, so a flag means the
// same for both. The key is read as Latin-1, so it has to stay within that character set.
MenuEntry button(int id, const char* key, unsigned flags = 0)
{
    MenuEntry e;
    e.kind = Kind::Button;
    e.id = id;
    e.key = QString::fromLatin1(key);
    // Each test leaves the bit's own value, and the conversion to bool turns anything but zero
    // into true. Sep | Right is 3: 3 & 1 gives 1 and 3 & 2 gives 2, both true, while 3 & 4 gives 0
    // and leaves hidden false.
    e.separator = flags & Sep;
    e.right = flags & Right;
    e.hidden = flags & Hidden;
    e.noIcon = flags & NoIcon;
    e.mainGroupOnly = flags & MainGroupOnly;
    return e;
}

// The flags describe the pop-up itself, not its children: Sep on the language pop-up sets it apart
// within the Setting menu, and Hidden on the store tree's pop-ups leaves their entries unmarked.
MenuEntry popup(int id, const char* key, std::vector<MenuEntry> children, unsigned flags = 0)
{
    MenuEntry e = button(id, key, flags);
    e.kind = Kind::Popup;
    // The vector came in by value, so moving it spares a second copy of the whole subtree.
    e.children = std::move(children);
    return e;
}

// Position in these lists is the order of the entries. A command may carry different flags in each
// place: DelMainGroup is MainGroupOnly in the Edit menu but not in the main-group pop-up. Its id
// and key have to agree everywhere, because keyOf keeps one key for each id and the rights check
// is asked with that key.
std::vector<MenuEntry> buildMenuBar()
{
    using namespace cmd;
    // These two entries close each of the three store tree pop-ups, where the first needs a
    // separator to part it from the entries above. The Communicate menu starts with the same
    // commands, so it makes its own copy of the first without Sep.
    const MenuEntry sendByDept = button(SendPLUByDept, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT", Sep | Right);
    const MenuEntry sendByScale = button(SendPLUByScale, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE", Right);

    return {
        popup(MenuFile, "mnuID_MENU_FILE",
              {
                  button(ImportPLUCsv, "mnuID_MENU_IMPORT_REV_PLUDATA_CSVFILE", Sep | Right | Hidden),
                  button(ImportPLUDat, "mnuID_MENU_IMPORT_PLU_DATFILE", Sep | Right),
                  button(Logout, "mnuID_MENU_FILE_LOGOUT", Sep | Right | Hidden),
                  button(Exit, "mnuID_MENU_FILE_EXIT", Sep | Right),
              }),
        popup(MenuEdit, "mnuID_MENU_EDIT",
              {
                  button(NewPLU, "mnuID_MENU_EDIT_NEW_PLU", Sep | Right),
                  button(EditPLU, "mnuID_MENU_EDIT_EDIT_PLU", Right),
                  button(DelPLU, "mnuID_MENU_EDIT_DEL_PLU", Right),
                  button(AddDept, "mnuID_MENU_EDIT_ADD_DEPT", Sep | Right),
                  button(DelDept, "mnuID_MENU_EDIT_DEL_DEPT", Right),
                  button(AddMainGroup, "mnuID_MENU_EDIT_ADD_MG", Sep | Right | MainGroupOnly),
                  button(DelMainGroup, "mnuID_MENU_EDIT_DEL_MG", Right | MainGroupOnly),
                  button(Refresh, "mnuID_MENU_EDIT_REFRESH", Sep | Right),
              }),
        popup(MenuView, "mnuID_MENU_VIEW",
              {
                  button(FieldChooser, "mnuID_MENU_VIEW_FIELD_CHOOSER", Right),
                  button(StatusBar, "mnuID_MENU_VIEW_STATUS", Right),
                  button(ShowPanePage, "panePage", Sep | Right),
                  button(ShowPaneQuery, "paneQuery", Right),
                  button(ShowPaneStore, "paneStore", Right),
                  button(ShowPaneSelect, "paneSelect", Right),
                  button(ShowPanePLUEdit, "panePLUEdit", Right),
              }),
        popup(MenuSetting, "mnuID_MENU_SETTING",
              {
                  button(Option, "mnuID_MENU_FILE_OPTION", Sep | Right),
                  button(RestoreSetting, "mnuID_MENU_FILE_RESTORE_SETTING", Right),
                  button(ScaleConfig, "mnuID_MENU_FILE_SCALE_CONFIG", Right),
                  button(ToolConfig, "mnuID_MENU_TOOL_CONFIG", Sep | Right | NoIcon),
                  popup(MenuLanguage, "mnuID_MENU_VIEW_LANGUAGE",
                        {
                            button(LanguageChinese, "mnuID_MENU_VIEW_LANGUAGE_CHINESE", Right),
                            button(LanguageEnglish, "mnuID_MENU_VIEW_LANGUAGE_ENGLISH", Right),
                            button(LanguageOther, "mnuID_MENU_VIEW_LANGUAGE_OTHER", Right),
                        },
                        Sep),
                  button(Permission, "mnuID_MENU_FILE_PERMISSION", Sep | Right),
              }),
        popup(MenuCommunicate, "mnuID_MENU_COMMUNICATE",
              {
                  button(SendPLUByDept, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT", Right),
                  button(SendPLUByScale, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE", Right),
                  button(ReceivePLU, "mnuID_MENU_COMMUNICATE_RECV_PLU", Right),
                  button(DelAllPLUByScale, "mnuID_MENU_COMMUNICATE_DEL_ALL_PLU_BY_SCALE", Sep | Right),
                  button(SyncPLUPCToScale, "mnuID_MENU_COMMUNICATE_SYNC_PLU_PC_TO_SCALE", Sep | Right),
              }),
        // Filled from the tool table and the user's tools.
        popup(MenuTool, "mnuID_MENU_TOOL", {}),
        popup(MenuHelp, "mnuID_MENU_HELP", {button(About, "mnuID_MENU_HELP_ABOUT")}),
        popup(PopupStore, "mnuID_MENU_POPUP_STORE",
              {
                  button(AddDept, "mnuID_MENU_EDIT_ADD_DEPT", Sep | Right),
                  button(StoreProperty, "mnuID_MENU_EDIT_STORE_PROPERTY", Sep | Right),
                  sendByDept,
                  sendByScale,
              },
              Hidden),
        popup(PopupDept, "mnuID_MENU_POPUP_DEPT",
              {
                  button(DeptProperty, "mnuID_MENU_EDIT_DEPT_PROPERTY", Sep | Right),
                  button(DelDept, "mnuID_MENU_EDIT_DEL_DEPT", Right),
                  button(AddMainGroup, "mnuID_MENU_EDIT_ADD_MG", Sep | Right | MainGroupOnly),
                  sendByDept,
                  sendByScale,
              },
              Hidden),
        popup(PopupMainGroup, "mnuID_MENU_POPUP_MG",
              {
                  button(MainGroupProperty, "mnuID_MENU_EDIT_MG_PROPERTY", Sep | Right),
                  button(DelMainGroup, "mnuID_MENU_EDIT_DEL_MG", Right),
                  button(NewPLU, "mnuID_MENU_EDIT_NEW_PLU", Sep | Right),
                  sendByDept,
                  sendByScale,
              },
              Hidden),
    };
}

CommandInfo info(int id, const char* key, const char* action)
{
    return CommandInfo{id, QString::fromLatin1(key), QString::fromLatin1(action)};
}

// Lists what can be run, so pop-up ids are left out. Convertor, LoginManagement and ToolTallysheet
// are tools whose ids lie outside the fixed range; they are written out by hand, with an empty key
// like the tools added by the loop.
std::vector<CommandInfo> buildCommands()
{
    using namespace cmd;
    std::vector<CommandInfo> all = {
        info(Convertor, "", "start the conversion set-up tool"),
        info(LoginManagement, "", "start the user management program"),
        info(Logout, "mnuID_MENU_FILE_LOGOUT", "log out and let a user log in"),
        info(Option, "mnuID_MENU_FILE_OPTION", "options dialog"),
        info(RestoreSetting, "mnuID_MENU_FILE_RESTORE_SETTING", "restore a settings backup"),
        info(ScaleConfig, "mnuID_MENU_FILE_SCALE_CONFIG", "scale configuration dialog"),
        info(Exit, "mnuID_MENU_FILE_EXIT", "end the program"),
        info(NewPLU, "mnuID_MENU_EDIT_NEW_PLU", "new PLU in the editor"),
        info(EditPLU, "mnuID_MENU_EDIT_EDIT_PLU", "open the selected PLU in the editor"),
        info(DelPLU, "mnuID_MENU_EDIT_DEL_PLU", "delete the PLUs selected in the list"),
        info(StoreProperty, "mnuID_MENU_EDIT_STORE_PROPERTY", "store properties"),
        info(AddDept, "mnuID_MENU_EDIT_ADD_DEPT", "new department"),
        info(DelDept, "mnuID_MENU_EDIT_DEL_DEPT", "delete a department"),
        info(DeptProperty, "mnuID_MENU_EDIT_DEPT_PROPERTY", "department properties"),
        info(AddMainGroup, "mnuID_MENU_EDIT_ADD_MG", "new main group"),
        info(DelMainGroup, "mnuID_MENU_EDIT_DEL_MG", "delete a main group"),
        info(MainGroupProperty, "mnuID_MENU_EDIT_MG_PROPERTY", "main-group properties"),
        info(Refresh, "mnuID_MENU_EDIT_REFRESH", "refresh the tree and the PLU list"),
        info(FieldChooser, "mnuID_MENU_VIEW_FIELD_CHOOSER", "show or close the field chooser"),
        info(StatusBar, "mnuID_MENU_VIEW_STATUS", "show or hide the status bar"),
        info(ShowPanePage, "panePage", "open or close the page pane"),
        info(ShowPaneQuery, "paneQuery", "open or close the query pane"),
        info(ShowPaneStore, "paneStore", "open or close the store pane"),
        info(ShowPaneSelect, "paneSelect", "open or close the selection pane"),
        info(LanguageChinese, "mnuID_MENU_VIEW_LANGUAGE_CHINESE", "language Chinese from the next start"),
        info(LanguageEnglish, "mnuID_MENU_VIEW_LANGUAGE_ENGLISH", "language English from the next start"),
        info(LanguageOther, "mnuID_MENU_VIEW_LANGUAGE_OTHER", "language Other from the next start"),
        info(SendPLUByDept, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT",
             "send PLUs to the scales linked to their departments"),
        info(SendPLUByScale, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE", "send PLUs to picked scales"),
        info(DelAllPLUByScale, "mnuID_MENU_COMMUNICATE_DEL_ALL_PLU_BY_SCALE", "delete all PLUs on picked scales"),
        info(ReceivePLU, "mnuID_MENU_COMMUNICATE_RECV_PLU", "open the received-PLU window"),
        info(ToolConfig, "mnuID_MENU_TOOL_CONFIG", "open the user-tool configuration"),
        info(About, "mnuID_MENU_HELP_ABOUT", "about box"),
        info(ShowPanePLUEdit, "panePLUEdit", "open or close the PLU editor pane"),
        info(ImportPLUCsv, "mnuID_MENU_IMPORT_REV_PLUDATA_CSVFILE", "import PLUs from a CSV file"),
        info(SyncPLUPCToScale, "mnuID_MENU_COMMUNICATE_SYNC_PLU_PC_TO_SCALE",
             "synchronise PLUs from the PC to picked scales"),
        info(ToolTallysheet, "", "start the light report program"),
        info(ImportPLUDat, "mnuID_MENU_IMPORT_PLU_DATFILE", "replace the PLUs by those of a scale-record file"),
        info(Permission, "mnuID_MENU_FILE_PERMISSION", "users and rights editor"),
    };
    // Both ends count, so 145 to 165 gives 21 records. An id in this range must not also be listed
    // by hand above, or the list would hold it twice.
    for (int id = FirstFixedTool; id <= LastFixedTool; ++id)
        all.push_back(info(id, "", "start a fixed tool program"));
    // The lookup in command is a binary search and needs ascending ids. The loop has just put 145
    // to 165 behind 634, so without this sort the search could miss commands that are present.
    std::sort(all.begin(), all.end(), [](const CommandInfo& a, const CommandInfo& b) { return a.id < b.id; });
    return all;
}

// Walks the tree depth first, taking a pop-up's own id before those of its children; an entry
// without children ends the recursion. Hidden entries count too: StoreProperty stands only in a
// store tree pop-up and would otherwise have no key.
void collectKeys(const std::vector<MenuEntry>& entries, std::map<int, QString>& keys)
{
    for (const MenuEntry& e : entries) {
        // emplace leaves an existing id alone, so the first place a command stands decides its
        // key. AddDept is taken from the Edit menu, and its copy in the store pop-up changes
        // nothing.
        keys.emplace(e.id, e.key);
        collectKeys(e.children, keys);
    }
}

} // namespace

// The tree is built on the first call, and C++ guarantees that this happens once even when threads
// race for it. The reference stays valid until the statics are destroyed at program end. User and
// login state play no part in the tree, so whoever shows it has to apply the rights.
const std::vector<MenuEntry>& CommandCatalog::menuBar()
{
    static const std::vector<MenuEntry> bar = buildMenuBar();
    return bar;
}

// Differs from the Edit menu's entry in having no Sep, but keeps Right, so the rights check
// applies to the tool bar as well.
const MenuEntry& CommandCatalog::standardToolbarButton()
{
    // The tool bar's copy of Refresh: the same id and caption as the menu's.
    static const MenuEntry refresh = button(cmd::Refresh, "mnuID_MENU_EDIT_REFRESH", Right);
    return refresh;
}

const std::vector<CommandInfo>& CommandCatalog::commands()
{
    static const std::vector<CommandInfo> all = buildCommands();
    return all;
}

// Finds a record in the sorted list, or gives null when the id is not a command, as for a pop-up
// or a user tool. The pointer leads into the static list, so the caller must not delete it.
const CommandInfo* CommandCatalog::command(int id)
{
    const auto& all = commands();
    const auto it = std::lower_bound(all.begin(), all.end(), id,
                                     [](const CommandInfo& c, int value) { return c.id < value; });
    // lower_bound stops at the first id that is not smaller, which need not be the one wanted: 142
    // lands on 143 and gives null. The end test has to come first, since an id above 634 leaves
    // nothing to dereference.
    return it != all.end() && it->id == id ? &*it : nullptr;
}

// Covers commands that stand in the menu tree. The user management program is restricted by the
// administratorOnly field of its row in fixedTools instead, so this answers false for
// LoginManagement.
bool CommandCatalog::administratorOnly(int id)
{
    return id == cmd::Permission || id == cmd::ToolConfig;
}

// The cases repeat the pop-ups of buildMenuBar by hand, including the nested language pop-up, so a
// pop-up added there needs a case here. CommandDispatcher hands this function to the shared router
// as its test for pop-ups.
bool CommandCatalog::isPopup(int id)
{
    using namespace cmd;
    switch (id) {
    case PopupStore: case PopupDept: case PopupMainGroup: case MenuFile: case MenuEdit: case MenuView:
    case MenuLanguage: case MenuSetting: case MenuCommunicate: case MenuTool: case MenuHelp:
        return true;
    default:
        return false;
    }
}

// Both bounds belong to the range, which holds 194 ids, giving tool numbers 0 to 193. Its
// neighbours are other commands: 166 is ToolConfig and 361 is the Help menu, so the range cannot
// grow at either end without a clash.
bool CommandCatalog::isUserTool(int id)
{
    return id >= cmd::UserToolBase && id <= cmd::LastUserTool;
}

// Startup owns the list and this only passes its reference on, so the image order is kept in a
// single place.
const QList<int>& CommandCatalog::imageCommands()
{
    return Startup::imageCommandList();
}

bool CommandCatalog::hasStandardIcon(int id)
{
    return imageCommands().contains(id);
}

// The order of the rows is the order of the tools in the menu and does not follow the ids:
// ToolTallysheet, 632, stands between 146 and 147. The two flags at the end of a row are
// inRootFolder, set for Zoltbot alone, and administratorOnly, set for LoginManagement alone.
const std::vector<FixedTool>& CommandCatalog::fixedTools()
{
    static const std::vector<FixedTool> tools = {
        {cmd::Convertor, QStringLiteral("mnuID_MENU_FILE_CONVERTOR"), QStringLiteral("Recaster"), false, false},
        {cmd::LoginManagement, QStringLiteral("mnuID_MENU_FILE_LOGIN_MANAGEMENT"), QStringLiteral("Rosterkeep"), false, true},
        {145, QStringLiteral("mnuID_MENU_TOOL_TAGCRAFT"), QStringLiteral("Tagcraft"), false, false},
        {146, QStringLiteral("mnuID_MENU_TOOL_REPORT"), QStringLiteral("Report"), false, false},
        {cmd::ToolTallysheet, QStringLiteral("mnuID_MENU_TOOL_TALLYSHEET"), QStringLiteral("Tallysheet"), false, false},
        {147, QStringLiteral("mnuID_MENU_TOOL_PADMAP"), QStringLiteral("Padmap"), false, false},
        {148, QStringLiteral("mnuID_MENU_TOOL_LANG_TRANSLATION"), QStringLiteral("Zolttongue"), false, false},
        {149, QStringLiteral("mnuID_MENU_TOOL_REPRICER"), QStringLiteral("Repricer"), false, false},
        {150, QStringLiteral("mnuID_MENU_TOOL_CODEWEAVE"), QStringLiteral("Codeweave"), false, false},
        {151, QStringLiteral("mnuID_MENU_TOOL_TICKERPAD"), QStringLiteral("Tickerpad"), false, false},
        {152, QStringLiteral("mnuID_MENU_TOOL_PASSWORD"), QStringLiteral("Zoltkeeper"), false, false},
        {153, QStringLiteral("mnuID_MENU_TOOL_TIME"), QStringLiteral("Zoltchrono"), false, false},
        {154, QStringLiteral("mnuID_MENU_TOOL_PRODUCTION_PLACE"), QStringLiteral("Zoltorigin"), false, false},
        {155, QStringLiteral("mnuID_MENU_TOOL_INGREDIENT"), QStringLiteral("Zoltrecipe"), false, false},
        {156, QStringLiteral("mnuID_MENU_TOOL_SPECIAL_MSG"), QStringLiteral("Zoltnotice"), false, false},
        {157, QStringLiteral("mnuID_MENU_TOOL_CLERK"), QStringLiteral("Zoltstaff"), false, false},
        {158, QStringLiteral("mnuID_MENU_TOOL_TRACEABLITY"), QStringLiteral("Zolttrail"), false, false},
        {159, QStringLiteral("mnuID_MENU_TOOL_ZOLTBOT"), QStringLiteral("BGD/Zoltbot"), true, false},
        {160, QStringLiteral("mnuID_MENU_TOOL_ZOLTMONITOR"), QStringLiteral("Zoltmonitor"), false, false},
        {161, QStringLiteral("mnuID_MENU_TOOL_ITEMLISTER"), QStringLiteral("Itemlister"), false, false},
        {162, QStringLiteral("mnuID_MENU_TOOL_ITEMFORGE"), QStringLiteral("Itemforge"), false, false},
        {163, QStringLiteral("mnuID_MENU_TOOL_ITEMSMITH_ZEROPRICE"), QStringLiteral("Itemsmith"), false, false},
        {164, QStringLiteral("mnuID_MENU_TOOL_ITEMSMITH_INSTORE"), QStringLiteral("Shelfsmith"), false, false},
        {165, QStringLiteral("mnuID_MENU_TOOL_DB_BACKUP"), QStringLiteral("Zoltvault"), false, false},
    };
    return tools;
}

// CommandState asks the rights check with this key, so a changed key here also changes which right
// is consulted. Ids found in neither source, such as those of the user tools, give an empty
// string.
QString CommandCatalog::keyOf(int id)
{
    // The lambda runs once, on the first call, and fills the map before it becomes const. It calls
    // menuBar and fixedTools, so neither of those may call keyOf while being built: the static
    // would then be entered again during its own initialisation.
    static const std::map<int, QString> keys = [] {
        std::map<int, QString> k;
        collectKeys(menuBar(), k);
        // The Tool pop-up has no children in the tree, so the walk above cannot meet the fixed
        // tools. This is how 106 gets a key although its CommandInfo has none.
        for (const FixedTool& t : fixedTools())
            k.emplace(t.id, t.key);
        return k;
    }();
    const auto it = keys.find(id);
    return it == keys.end() ? QString() : it->second;
}

} // namespace zd::desk

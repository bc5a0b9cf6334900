/*
 * Holds the report program's menus and tool bar as tables of entries, and answers questions about
 * a command from its id. The menu bar is built once, on first use, and the key lookup is drawn
 * from that same tree, so a command added there gets its key without further work. The popup test
 * and the kind numbers are separate lists or ranges of ids that have to be kept in step by hand.
 */
#include "reports/ReportCommands.h"

#include <map>

namespace zd::report {

namespace {

// A true group puts a separator on the entry, which marks the start of a new group of commands.
MenuEntry button(int id, const char* key, bool group = false)
{
    MenuEntry e;
    e.id = id;
    e.key = QString::fromLatin1(key);
    e.separator = group;
    return e;
}

MenuEntry popup(int id, const char* key, std::vector<MenuEntry> children)
{
    // A popup is a button entry with its kind changed and children added, so both carry id and key
    // in the same way.
    MenuEntry e = button(id, key);
    e.kind = MenuEntry::Kind::Popup;
    e.children = std::move(children);
    return e;
}

// The report and group commands, in the Report menu and the tree's menu alike.
std::vector<MenuEntry> reportEntries()
{
    using namespace cmd;
    return {
        button(NewReport, "mnuID_MENU_REPORT_NEW"),
        button(DeleteReport, "mnuID_MENU_REPORT_DEL"),
        button(EditReport, "mnuID_MENU_REPORT_EDIT"),
        button(NewGroup, "mnuID_MENU_REPORT_NEW_GROUP", true),
        button(DeleteGroup, "mnuID_MENU_REPORT_DEL_GROUP"),
        button(RenameGroup, "mnuID_MENU_REPORT_EDIT_GROUP"),
        button(Preview, "mnuID_MENU_REPORT_PREVIEW", true),
        button(Print, "mnuID_MENU_REPORT_PRINT"),
    };
}

std::vector<MenuEntry> buildMenuBar()
{
    using namespace cmd;
    MenuEntry tree = popup(PopupTree, "mnuID_MENU_POPUP_TREREPORT", reportEntries());
    // The tree's menu is kept in the bar's table but marked hidden, so the key lookup finds it
    // like the visible menus.
    tree.hidden = true;
    return {
        popup(MenuReport, "mnuID_MENU_REPORT", reportEntries()),
        popup(MenuComm, "mnuID_MENU_COMM",
              {
                  popup(MenuReceive, "mnuID_MENU_COMM_RECV",
                        {
                            button(113, "mnuID_MENU_COMM_RECV_PLUTOTAL"),
                            button(114, "mnuID_MENU_COMM_RECV_MGTOTAL"),
                            button(115, "mnuID_MENU_COMM_RECV_DEPTTOTAL"),
                            button(116, "mnuID_MENU_COMM_RECV_CLERKTOTAL"),
                            button(117, "mnuID_MENU_COMM_RECV_REALTIMEBUFF_DETAIL"),
                            button(118, "mnuID_MENU_COMM_RECV_REALTIMEBUFF_TOTAL"),
                            button(119, "mnuID_MENU_COMM_RECV_PLUTRAN"),
                        }),
                  popup(MenuReset, "mnuID_MENU_COMM_RESET",
                        {
                            button(121, "mnuID_MENU_COMM_RESET_PLUTOTAL"),
                            button(122, "mnuID_MENU_COMM_RESET_MGTOTAL"),
                            button(123, "mnuID_MENU_COMM_RESET_DEPTTOTAL"),
                            button(124, "mnuID_MENU_COMM_RESET_CLERKTOTAL"),
                            button(125, "mnuID_MENU_COMM_RESET_REALTIMEBUFF_DETAIL"),
                            button(126, "mnuID_MENU_COMM_RESET_REALTIMEBUFF_TOTAL"),
                            button(127, "mnuID_MENU_COMM_RESET_PLUTRAN"),
                        }),
              }),
        popup(MenuSetting, "mnuID_MENU_SETTING",
              {
                  button(ScaleConfig, "mnuID_MENU_SETTING_SCALE_CONFIG"),
                  popup(MenuLanguage, "mnuID_MENU_SETTING_LANG",
                        {
                            button(LanguageEnglish, "mnuID_MENU_SETTING_LANG_ENG"),
                            button(LanguageChinese, "mnuID_MENU_SETTING_LANG_CHN"),
                            button(LanguageOther, "mnuID_MENU_SETTING_LANG_LOCAL"),
                        }),
              }),
        popup(MenuExport, "ID_MENU_EXPORT_REPORT",
              {
                  popup(MenuExportPluTotals, "ID_MENU_PLUTOTAL_REPORT",
                        {
                            button(ExportPluDayTotals, "ID_MENU_PLUDALTOTAL_REPORT"),
                            button(ExportPluTotalTotals, "ID_MENU_PLUTRMTOTAL_REPORT"),
                        }),
                  popup(MenuExportReceipts, "ID_MENU_RTBUF_REPORT",
                        {
                            button(ExportReceiptDetails, "ID_MENU_RTBUFDAILY_REPORT"),
                            button(ExportReceiptTotals, "ID_MENU_RTBUFTOTAL_REPORT"),
                        }),
              }),
        tree,
    };
}

void collectKeys(const std::vector<MenuEntry>& entries, std::map<int, QString>& keys)
{
    for (const MenuEntry& e : entries) {
        // emplace keeps the first key found for an id. The report commands occur twice, in the
        // Report menu and the tree's menu, with equal keys, so the second visit changes nothing.
        // Popups are entered as well as their children.
        keys.emplace(e.id, e.key);
        collectKeys(e.children, keys);
    }
}

} // namespace

const std::vector<MenuEntry>& ReportCommands::menuBar()
{
    // The table is initialised on the first call, and the reference stays valid for the rest of
    // the run, so callers needn't copy it.
    static const std::vector<MenuEntry> bar = buildMenuBar();
    return bar;
}

const std::vector<MenuEntry>& ReportCommands::standardToolBar()
{
    // The buttons reuse the ids of the Report menu, so one rule for enabling covers both places.
    static const std::vector<MenuEntry> bar = {
        button(cmd::Preview, "mnuID_MENU_REPORT_PREVIEW", true),
        button(cmd::Print, "mnuID_MENU_REPORT_PRINT", true),
    };
    return bar;
}

bool ReportCommands::isPopup(int id)
{
    using namespace cmd;
    switch (id) {
    // These are the ten ids that buildMenuBar passes to popup(); a new submenu must be added here
    // too.
    case MenuReport: case PopupTree: case MenuComm: case MenuReceive: case MenuReset: case MenuSetting:
    case MenuLanguage: case MenuExport: case MenuExportPluTotals: case MenuExportReceipts:
        return true;
    default:
        return false;
    }
}

QString ReportCommands::keyOf(int id)
{
    // The map is filled once from the menu bar, on the first call. An id that is not in the menus
    // gives a null string.
    static const std::map<int, QString> keys = [] {
        std::map<int, QString> k;
        collectKeys(menuBar(), k);
        return k;
    }();
    const auto it = keys.find(id);
    return it == keys.end() ? QString() : it->second;
}

int ReportCommands::readKind(int id)
{
    // The kind is the distance from the first id of the range: the first gives 0, the third 2, and
    // an id outside gives -1. The ids must therefore stay consecutive and in this order.
    return id >= cmd::ReceivePluTotals && id <= cmd::ReceivePluTransactions ? id - cmd::ReceivePluTotals : -1;
}

int ReportCommands::resetKind(int id)
{
    // The same rule holds for the reset commands, so a reset and a receive at the same place in
    // their ranges share one kind number.
    return id >= cmd::ResetPluTotals && id <= cmd::ResetPluTransactions ? id - cmd::ResetPluTotals : -1;
}

int ReportCommands::exportKind(int id)
{
    // The export kinds jump from 1 to 7, so they are listed singly and not worked out from the id.
    switch (id) {
    case cmd::ExportPluDayTotals: return 0;
    case cmd::ExportPluTotalTotals: return 1;
    case cmd::ExportReceiptDetails: return 7;
    case cmd::ExportReceiptTotals: return 8;
    default: return -1;
    }
}

QString ReportCommands::languageOf(int id)
{
    // ReportCommandState compares these names with the running language to place the check mark,
    // so a changed spelling here would lose the mark. Other ids give a null string.
    switch (id) {
    case cmd::LanguageEnglish: return QStringLiteral("English");
    case cmd::LanguageChinese: return QStringLiteral("Chinese");
    case cmd::LanguageOther: return QStringLiteral("Other");
    default: return {};
    }
}

} // namespace zd::report

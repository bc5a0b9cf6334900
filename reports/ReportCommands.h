#pragma once
// The report program's commands as plain data: their numbers, the menu bar
// with its pop-ups in their order, the "Standard" tool bar, and the hidden
// pop-up that serves as the report tree's context menu. Every caption is the
// language text of the form "frmMain" and the command's key.
#include "common/CommandEntries.h"

#include <QString>

#include <vector>

namespace zd::report {

namespace cmd {
enum : int {
    MenuReport = 101,
    NewReport = 102,
    DeleteReport = 103,
    EditReport = 104,
    NewGroup = 105,
    DeleteGroup = 106,
    RenameGroup = 107,
    Preview = 108,
    Print = 109,
    PopupTree = 110,
    MenuComm = 111,
    MenuReceive = 112,
    ReceivePluTotals = 113,      // 113 to 119: read kinds 0 to 6
    ReceivePluTransactions = 119,
    MenuReset = 120,
    ResetPluTotals = 121,        // 121 to 127: reset kinds 0 to 6
    ResetPluTransactions = 127,
    MenuSetting = 128,
    MenuLanguage = 129,
    ScaleConfig = 130,
    LanguageEnglish = 131,
    LanguageChinese = 132,
    LanguageOther = 133,
    MenuExport = 134,
    MenuExportPluTotals = 135,
    ExportPluDayTotals = 136,
    ExportPluTotalTotals = 137,
    MenuExportReceipts = 145,
    ExportReceiptDetails = 146,
    ExportReceiptTotals = 147,
};
} // namespace cmd

class ReportCommands {
public:
    // The menu bar's pop-ups in their order; the last is the tree's
    // context menu, built hidden.
    static const std::vector<MenuEntry>& menuBar();
    // Preview and print, each beginning a group.
    static const std::vector<MenuEntry>& standardToolBar();

    // Pop-ups only open a menu; choosing one runs nothing.
    static bool isPopup(int id);
    // The caption key of an id; empty when it stands nowhere.
    static QString keyOf(int id);

    // The kind of report data a read (113-119) or reset (121-127) command
    // works on; -1 for any other id.
    static int readKind(int id);
    static int resetKind(int id);
    // The export kind of 136, 137, 146 and 147; -1 for any other id.
    static int exportKind(int id);
    // The language a language command chooses; empty for any other id.
    static QString languageOf(int id);
};

} // namespace zd::report

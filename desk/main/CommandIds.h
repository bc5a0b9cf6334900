#pragma once
// The numbers of the main window's commands, pop-ups and docking panes. The
// dispatcher acts on these numbers alone, whichever bar the user chose from;
// the rights of the users name the same commands by their caption keys.
namespace zd::desk::cmd {

enum : int {
    // Pop-ups of the store tree (never on the menu bar).
    PopupStore = 101,
    PopupDept = 102,
    PopupMainGroup = 103,

    MenuFile = 104,
    Convertor = 105,
    LoginManagement = 106,
    Logout = 107,
    Option = 108,
    RestoreSetting = 109,
    ScaleConfig = 110,
    Exit = 111,

    MenuEdit = 112,
    NewPLU = 113,
    EditPLU = 114,
    DelPLU = 115,
    StoreProperty = 116,
    AddDept = 117,
    DelDept = 118,
    DeptProperty = 119,
    AddMainGroup = 120,
    DelMainGroup = 121,
    MainGroupProperty = 122,
    Refresh = 123,

    MenuView = 124,
    FieldChooser = 125,
    StatusBar = 126,
    ShowPanePage = 127,
    ShowPaneQuery = 128,
    ShowPaneStore = 129,
    ShowPaneSelect = 130,

    MenuLanguage = 131,
    LanguageChinese = 132,
    LanguageEnglish = 133,
    LanguageOther = 134,

    MenuSetting = 135,
    MenuCommunicate = 136,
    SendPLUByDept = 139,
    SendPLUByScale = 140,
    DelAllPLUByScale = 141,
    ReceivePLU = 143,

    MenuTool = 144,
    FirstFixedTool = 145,
    LastFixedTool = 165,
    ToolConfig = 166,
    // User tool n has the id 167 + n; the dispatcher accepts up to 360.
    UserToolBase = 167,
    LastUserTool = 360,

    MenuHelp = 361,
    About = 363,

    ShowPanePLUEdit = 629,
    ImportPLUCsv = 630,
    SyncPLUPCToScale = 631,
    ToolTallysheet = 632,
    ImportPLUDat = 633,
    Permission = 634,
};

// Docking panes, by the pane's own id.
enum : int {
    PanePage = 623,
    PaneQuery = 624,
    PaneStore = 625,
    PaneSelect = 626,
    PanePLUEdit = 627,
};

} // namespace zd::desk::cmd

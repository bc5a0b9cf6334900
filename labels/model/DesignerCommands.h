#pragma once
// The label designer's commands as data: their ids and caption keys (form
// "frmMain"), the menu bar and the tool bar with their groups, the key
// bindings, the update rule that sets every command's enabled state, check
// mark and the zoom box's text from a snapshot of the main window, and the
// zoom arithmetic.
#include "common/CommandEntries.h"

#include <QString>

#include <optional>
#include <vector>

namespace zd::tagcraft {

enum CommandId : int {
    kFileNew = 100,
    kFileOpen = 101,
    kFileClose = 102,
    kFileSave = 103,
    kFileSaveAs = 104,
    kFileExit = 105,
    kFileExport = 108,
    kFileImport = 109,
    kFileExportAll = 111,
    kFileExportFormat = 112,
    kFileExportText = 113,
    kFileExportShopname = 114,
    kFileImportAll = 115,
    kFileImportFormat = 116,
    kFileImportText = 117,
    kFileImportShopname = 118,
    kEditUndo = 120,
    kEditRedo = 121,
    kEditOption = 122,
    kEditCodeweave = 123,
    kSendToScale = 130,
    kSendReceive = 131,
    kSendMenu = 132,
    kViewStatusBar = 141,
    kPaneFields = 142,
    kPaneProperty = 143,
    kViewLanguage = 144,
    kLanguageEnglish = 145,
    kLanguageChinese = 146,
    kLanguageOther = 147,
    kWindowCascade = 150,
    kWindowTileHori = 151,
    kWindowTileVert = 152,
    kHelpAbout = 160,
    kZoomOut = 170,
    kZoomIn = 171,
    kZoomBox = 172,
    kWindowList = 35000,
    // Pop-ups of the menu bar without an id of their own.
    kFileMenu = -1,
    kEditMenu = -2,
    kViewMenu = -3,
    kWindowMenu = -4,
    kHelpMenu = -5,
};

struct ToolbarEntry {
    int id = 0;
    QString tipKey;          // caption key, shown as the tip
    QString descriptionKey;  // empty for none
    bool group = false;
};

struct CommandStateInput {
    bool document = false;        // a document window is active
    bool canUndo = false;
    bool canRedo = false;
    float zoom = 0;               // the active document's
    bool statusBarVisible = true;
    bool fieldsPaneShown = true;
    bool propertyPaneShown = true;
    QString language;             // the language the program runs in
    bool exchangeRunning = false; // a sending or receiving waits for its driver
};

struct CommandState : CommandStateResult {
    std::optional<QString> text;  // the zoom box's text
};

class DesignerCommands {
public:
    // Caption keys of form "frmMain"; a separator marks the start of a group.
    static const std::vector<MenuEntry>& menuBar();
    static const std::vector<ToolbarEntry>& toolbar();
    // The tool bar as entries of the command bars: the tips' keys as captions.
    static std::vector<MenuEntry> toolbarEntries();
    // Commands that carry a check mark.
    static bool isCheckable(int id);
    // Ctrl+letter bindings: (letter, id).
    static const std::vector<std::pair<char, int>>& keyBindings();
    // The commands that need an active document and do nothing without one.
    static bool needsDocument(int id);

    static CommandState UpdateCommand(int id, const CommandStateInput& input);

    // The language a language command chooses; empty for other ids.
    static QString languageOf(int id);

    // Zoom percentages, 50 to 500 in steps of 10.
    static int ZoomOutPercent(float zoom);
    static int ZoomInPercent(float zoom);
    // The leading number of the typed text, rounded to tens.
    static int ZoomTypedPercent(const QString& text);
    // Whether the typed text is a percentage: a number, blanks and "%"
    // around it allowed.
    static bool IsZoomText(const QString& text);
    // "250%": the zoom as the box shows it.
    static QString ZoomText(float zoom);
    // The ten entries of the zoom box: 50% to 500%.
    static std::vector<QString> ZoomEntries();

    // The caption keys of every command, pop-up and tip, for the language table.
    static std::vector<QString> captionKeys();
};

} // namespace zd::tagcraft

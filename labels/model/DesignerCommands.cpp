/*
 * Defines the designer's commands as data, apart from any widget: the menu tree, the toolbar, the
 * shortcut letters and the rules for when a command is enabled or checked. The command id ties
 * these together, so a menu entry and a toolbar button with the same id share one state from
 * UpdateCommand. Texts appear only as keys, which captionKeys gathers for translation. The zoom
 * helpers convert between a factor such as 1.0 and percentages in steps of ten. Nothing here keeps
 * changing state: the tables are built once and the rest depends on the arguments.
 */
#include "labels/model/DesignerCommands.h"

#include "common/TextNumbers.h"
#include "labels/model/DotMath.h"

namespace zd::tagcraft {

namespace {
// group sets the entry's separator flag; the trailing true in the tables below is this argument.
MenuEntry item(int id, const char* key, bool group = false)
{
    MenuEntry e;
    e.id = id;
    e.key = QString::fromLatin1(key);
    e.separator = group;
    return e;
}
MenuEntry popup(int id, const char* key, std::vector<MenuEntry> children, bool group = false)
{
    MenuEntry e = item(id, key, group);
    e.kind = MenuEntry::Kind::Popup;
    e.children = std::move(children);
    return e;
}

// Keeps a percentage within 50 to 500, the same span that ZoomEntries lists.
int clampPercent(int p)
{
    return static_cast<int>(ClampValue(p, 500, 50));
}
} // namespace

// Built on the first call and constant from then on, so references and pointers into it stay
// valid; captionKeys relies on that while it walks the tree.
const std::vector<MenuEntry>& DesignerCommands::menuBar()
{
    static const std::vector<MenuEntry> bar = {
        popup(kFileMenu, "mnuFile",
              {item(kFileNew, "mnuFileNew"), item(kFileOpen, "mnuFileOpen"), item(kFileSave, "mnuFileSave"),
               item(kFileSaveAs, "mnuFileSaveAs"), item(kFileClose, "mnuFileClose"),
               popup(kFileExport, "mnuFileExport",
                     {item(kFileExportAll, "mnuFileExportAll"),
                      item(kFileExportFormat, "mnuFileExportFormat", true),
                      item(kFileExportText, "mnuFileExportText"),
                      item(kFileExportShopname, "mnuFileExportShopname")},
                     true),
               popup(kFileImport, "mnuFileImport",
                     {item(kFileImportAll, "mnuFileImportAll"),
                      item(kFileImportFormat, "mnuFileImportFormat", true),
                      item(kFileImportText, "mnuFileImportText"),
                      item(kFileImportShopname, "mnuFileImportShopname")}),
               item(kFileExit, "mnuFileExit", true)}),
        popup(kEditMenu, "mnuEdit",
              {item(kEditUndo, "mnuEditUndo"), item(kEditRedo, "mnuEditRedo"),
               item(kEditOption, "mnuEditOption", true), item(kEditCodeweave, "mnuEditCodeweave", true)}),
        popup(kViewMenu, "mnuView",
              {item(kPaneProperty, "panProperty"), item(kPaneFields, "panPLUFields"),
               item(kViewStatusBar, "mnuViewStatusBar", true),
               popup(kViewLanguage, "mnuLanguage",
                     {item(kLanguageEnglish, "mnuID_VIEW_LANGUAGE_ENGLISH"),
                      item(kLanguageChinese, "mnuID_VIEW_LANGUAGE_CHINESE"),
                      item(kLanguageOther, "mnuID_VIEW_LANGUAGE_OTHER")},
                     true)}),
        popup(kSendMenu, "mnuSend", {item(kSendToScale, "mnuSendToScale"), item(kSendReceive, "mnuSendReceive")}),
        popup(kWindowMenu, "mnuWindow",
              {item(kWindowTileHori, "mnuWindowTileHori"), item(kWindowTileVert, "mnuWindowTileVert"),
               item(kWindowCascade, "mnuWindowCascade"), item(kWindowList, "mnuWindowList")}),
        popup(kHelpMenu, "mnuHelp", {item(kHelpAbout, "mnuHelpAbout")}),
    };
    return bar;
}

// The fields are id, tip key, description key and group flag. Several buttons borrow their menu
// entry's key as the tip and leave the description empty.
const std::vector<ToolbarEntry>& DesignerCommands::toolbar()
{
    static const std::vector<ToolbarEntry> bar = {
        {kFileNew, QStringLiteral("tblStandardFileNewToolTip"), QStringLiteral("tblStandardFileNewDesc"), false},
        {kFileOpen, QStringLiteral("tblStandardFileOpenToolTip"), QStringLiteral("tblStandardFileOpenDesc"), false},
        {kFileSave, QStringLiteral("tblStandardFileSaveToolTip"), QStringLiteral("tblStandardFileSaveDesc"), false},
        {kEditUndo, QStringLiteral("tblStandardEditUndoToolTip"), QStringLiteral("tblStandardEditUndoDesc"), true},
        {kEditRedo, QStringLiteral("tblStandardEditRedoToolTip"), QStringLiteral("tblStandardEditRedoDesc"), false},
        {kZoomOut, QStringLiteral("tlbZoomOut"), QString(), true},
        {kZoomBox, QStringLiteral("tlbZoomComboBox"), QString(), false},
        {kZoomIn, QStringLiteral("tlbZoomIn"), QString(), false},
        {kSendToScale, QStringLiteral("mnuSendToScale"), QString(), true},
        {kSendReceive, QStringLiteral("mnuSendReceive"), QString(), false},
        {kEditOption, QStringLiteral("mnuEditOption"), QString(), true},
        {kHelpAbout, QStringLiteral("mnuHelpAbout"), QString(), true},
    };
    return bar;
}

// Recasts the buttons as flat menu entries, with the tip key as caption key and the group flag as
// separator. Descriptions are not carried over.
std::vector<MenuEntry> DesignerCommands::toolbarEntries()
{
    std::vector<MenuEntry> out;
    for (const ToolbarEntry& t : toolbar()) {
        MenuEntry e;
        e.id = t.id;
        e.key = t.tipKey;
        e.separator = t.group;
        out.push_back(e);
    }
    return out;
}

// These are the same ids for which UpdateCommand sets checked; a new checkable command needs an
// entry in both switches.
bool DesignerCommands::isCheckable(int id)
{
    switch (id) {
    case kViewStatusBar:
    case kPaneFields:
    case kPaneProperty:
    case kLanguageEnglish:
    case kLanguageChinese:
    case kLanguageOther:
        return true;
    default:
        return false;
    }
}

const std::vector<std::pair<char, int>>& DesignerCommands::keyBindings()
{
    static const std::vector<std::pair<char, int>> keys = {
        {'N', kFileNew}, {'O', kFileOpen}, {'S', kFileSave}, {'Z', kEditUndo}, {'Y', kEditRedo}};
    return keys;
}

// This list is separate from the enabling rules in UpdateCommand and differs from them: the four
// export entries are named here, their popup kFileExport there. A new command that works on a
// document has to be considered in both.
bool DesignerCommands::needsDocument(int id)
{
    switch (id) {
    case kFileClose:
    case kFileSave:
    case kFileSaveAs:
    case kFileExportAll:
    case kFileExportFormat:
    case kFileExportText:
    case kFileExportShopname:
    case kEditUndo:
    case kEditRedo:
    case kSendToScale:
    case kWindowCascade:
    case kWindowTileHori:
    case kWindowTileVert:
    case kZoomOut:
    case kZoomIn:
    case kZoomBox:
        return true;
    default:
        return false;
    }
}

// Works from the snapshot in the input alone. An id without a case, such as kFileNew, gets a
// default CommandState, and each case sets only the members it governs.
CommandState DesignerCommands::UpdateCommand(int id, const CommandStateInput& in)
{
    CommandState s;
    switch (id) {
    case kFileClose:
    case kFileSave:
    case kFileSaveAs:
    case kFileExport:
    case kZoomOut:
    case kZoomIn:
        s.enabled = in.document;
        break;
    case kZoomBox:
        s.enabled = in.document;
        // The zoom text is set only with a document open; otherwise the state's text keeps its
        // default.
        if (in.document)
            s.text = ZoomText(in.zoom);
        break;
    // The exchange files have fixed names: one exchange at a time.
    case kSendToScale:
        s.enabled = in.document && !in.exchangeRunning;
        break;
    case kSendReceive:
        // Receiving needs no open document, unlike sending, but waits for a running exchange too.
        s.enabled = !in.exchangeRunning;
        break;
    case kEditUndo:
        s.enabled = in.document && in.canUndo;
        break;
    case kEditRedo:
        s.enabled = in.document && in.canRedo;
        break;
    case kViewStatusBar:
        s.checked = in.statusBarVisible;
        break;
    case kPaneFields:
        s.checked = in.fieldsPaneShown;
        break;
    case kPaneProperty:
        s.checked = in.propertyPaneShown;
        break;
    case kLanguageEnglish:
    case kLanguageChinese:
    case kLanguageOther:
        // The names are compared exactly, case included, so in.language has to be spelled as
        // languageOf spells it for an entry to be checked.
        s.checked = in.language == languageOf(id);
        break;
    default:
        break;
    }
    return s;
}

QString DesignerCommands::languageOf(int id)
{
    switch (id) {
    case kLanguageEnglish: return QStringLiteral("English");
    case kLanguageChinese: return QStringLiteral("Chinese");
    case kLanguageOther: return QStringLiteral("Other");
    // An id that is not a language entry yields an empty string.
    default: return QString();
    }
}

int DesignerCommands::ZoomOutPercent(float zoom)
{
    return clampPercent(RoundHalfEven((static_cast<double>(zoom) - 0.1) * 10) * 10);
}

// The counterpart upwards: 1.23 gives 13.3, then 13, then 130 percent. At 5.0 the result would be
// 510 and is held at 500.
int DesignerCommands::ZoomInPercent(float zoom)
{
    return clampPercent(RoundHalfEven((static_cast<double>(zoom) + 0.1) * 10) * 10);
}

// Typed values land on the same tens as the buttons: 132 becomes 130, and 20 is raised to 50.
// Whether the text is a number at all is for IsZoomText to tell.
int DesignerCommands::ZoomTypedPercent(const QString& text)
{
    return clampPercent(RoundHalfEven(TextNumbers::leadingNumber(text) / 10) * 10);
}

bool DesignerCommands::IsZoomText(const QString& text)
{
    QString t = text.trimmed();
    // One trailing percent sign is dropped before the test, so "120%" and "120" are judged alike.
    // The range is not checked here; ZoomTypedPercent limits it.
    if (t.endsWith(u'%'))
        t.chop(1);
    return TextNumbers::number(t).has_value();
}

QString DesignerCommands::ZoomText(float zoom)
{
    // Rounds before multiplying by ten, so the box shows whole tens even for a factor between
    // them: 1.23 shows as "120%".
    return QString::number(RoundHalfEven(10 * static_cast<double>(zoom)) * 10) + u'%';
}

std::vector<QString> DesignerCommands::ZoomEntries()
{
    std::vector<QString> entries;
    // Gives ten entries, from 50% to 500% in steps of 50.
    for (int p = 50; p <= 500; p += 50)
        entries.push_back(QString::number(p) + u'%');
    return entries;
}

// Collects the keys of the menus and then of the toolbar. The order is not that of the menu bar,
// and keys used by both a menu entry and a button, such as mnuSendToScale, occur twice.
std::vector<QString> DesignerCommands::captionKeys()
{
    std::vector<QString> keys;
    std::vector<const MenuEntry*> stack;
    for (const MenuEntry& e : menuBar())
        stack.push_back(&e);
    // An explicit stack replaces recursion. The last entry pushed is taken first, so the Help menu
    // and its child come out before the Window menu.
    while (!stack.empty()) {
        const MenuEntry* e = stack.back();
        stack.pop_back();
        keys.push_back(e->key);
        for (const MenuEntry& c : e->children)
            stack.push_back(&c);
    }
    for (const ToolbarEntry& t : toolbar()) {
        keys.push_back(t.tipKey);
        // An empty description key means the button has none and must not be passed on as a key to
        // look up.
        if (!t.descriptionKey.isEmpty())
            keys.push_back(t.descriptionKey);
    }
    return keys;
}

} // namespace zd::tagcraft

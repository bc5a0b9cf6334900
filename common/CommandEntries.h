#pragma once
// What a program's command bars hold, as plain data: the pop-ups and buttons
// of its menu bar, tool bars and context menus (id, caption key, separator,
// rights check, hidden), and the enabled state and check mark that a
// program's rules work out for one command. Rules and catalogs use these
// without any widget; CommandBars turns them into menus and actions.
#include <QString>

#include <optional>
#include <vector>

namespace zd {

struct MenuEntry {
    enum class Kind { Button, Popup };
    Kind kind = Kind::Button;
    int id = 0;
    QString key;                 // caption key under the main window's form name; also the rights key
    bool separator = false;      // a line above the entry: it begins a group
    bool right = false;          // enabled by the rights check of its key
    bool hidden = false;         // built but never shown
    bool noIcon = false;         // shown without the icon its id would carry
    bool mainGroupOnly = false;  // only while the main program uses main groups
    std::vector<MenuEntry> children;
};

struct CommandStateResult {
    std::optional<bool> enabled;     // nullopt: keep the state it has
    std::optional<bool> checked;     // nullopt: not a checked command
};

} // namespace zd

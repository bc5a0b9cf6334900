#pragma once
// Which commands are enabled and which carry a check mark, worked out from a
// snapshot of the main window: the store tree's selection, the PLU grid's
// selection, the open panes, the status bar, the field chooser, the language
// the program runs in and the user's rights. The window takes the snapshot
// whenever a menu is about to show or the selection changes.
#include "common/CommandEntries.h"

#include <QString>

#include <functional>
#include <optional>

namespace zd::desk {

enum class NodeKind { None = 0, Store = 1, Dept = 2, MainGroup = 3 };

struct CommandStateInput {
    NodeKind selectedNode = NodeKind::None;
    bool storeNodeSelected = false;  // the selected node is the one with the key "Root"
    int selectedPluRows = 0;
    bool fieldChooserShown = false;
    bool statusBarVisible = false;
    // Open (not closed) state of the panes 623 to 627.
    bool paneOpen[5] = {false, false, false, false, false};
    QString language;                // the language the program started with
};

class CommandState {
public:
    // permitted answers the rights check for a caption key; it is asked only
    // for the commands whose enabled state follows the selection.
    using Permission = std::function<bool(const QString& key)>;

    static CommandStateResult evaluate(int id, const CommandStateInput& input, const Permission& permitted);

    // The state a command gets when the bars are built or a new user logs
    // in: the rights check when its entry asks for it; the administrators'
    // commands for administrators alone.
    static bool buildTimeEnabled(int id, bool rightsChecked, bool permitted, bool administrator = false);
};

} // namespace zd::desk

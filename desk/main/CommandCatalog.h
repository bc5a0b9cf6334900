#pragma once
// What the main window's command bars hold, as plain data: the pop-ups of the
// menu bar and of the store tree with their entries (id, caption key,
// separator, rights check, hidden, icon), the commands the dispatcher knows
// with the action each runs, and the fixed tools of the Tool pop-up.
//
// One command may stand in several places; every copy carries the same id
// and key, so the dispatcher needs no knowledge of where the user clicked.
#include "common/CommandEntries.h"

#include <QList>
#include <QString>

#include <vector>

namespace zd::desk {

struct CommandInfo {
    int id = 0;
    QString key;          // empty for the tools, whose keys the tool table holds
    QString action;       // what the command does, for readers and tests
};

struct FixedTool {
    int id = 0;
    QString key;
    QString program;      // file name relative to its folder
    bool inRootFolder = false;  // else the program folder
    bool administratorOnly = false;
};

class CommandCatalog {
public:
    // The menu bar's pop-ups in their order; the last three are the store
    // tree's pop-ups, built invisible.
    static const std::vector<MenuEntry>& menuBar();
    // The one button of the "Standard" tool bar.
    static const MenuEntry& standardToolbarButton();

    // The commands the dispatcher runs, in id order.
    static const std::vector<CommandInfo>& commands();
    static const CommandInfo* command(int id);
    // The users and rights editor and the user-tool editor: the one would let
    // a user lift his own prohibitions, the other make every user's main
    // program run any command.
    static bool administratorOnly(int id);
    // Pop-up ids: they carry an id but run nothing.
    static bool isPopup(int id);
    static bool isUserTool(int id);

    // The commands whose icons the standard image list carries, in image order.
    static const QList<int>& imageCommands();
    static bool hasStandardIcon(int id);

    static const std::vector<FixedTool>& fixedTools();

    // The caption key of a command or pop-up, found in the bars; empty when
    // the id stands nowhere.
    static QString keyOf(int id);
};

} // namespace zd::desk

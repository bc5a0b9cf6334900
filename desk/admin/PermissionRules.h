#pragma once
// The rules of the users and rights editor, without a window: the table of
// the main window's commands that a user can be forbidden, the tree of every
// command of the menu bar (the left tree), the tree of the commands a user
// may use (the right tree) and the moves between them, and the prohibitions
// a save writes.
//
// A command is forbidden through the ID of its caption row "frmMain.<key>"
// of the main program in the language table; a command without such a row,
// or without an entry in the table (the user tools, the user management),
// stands in the trees but cannot be forbidden here.
#include "desk/admin/PermissionTree.h"

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace zd::desk {

// One control of the main window's menu bar as the editor sees it.
struct MenuControl {
    bool popup = false;
    int id = 0;
    QString caption;
    std::vector<MenuControl> children;
};

struct PermissionCommand {
    int commandId = 0;
    qint64 functionId = -1;   // -1: the caption row does not exist
    QString key;              // "frmMain.<caption key>"
};

class PermissionRules {
public:
    static constexpr const char* kRootKey = "R.M";
    static const QString& rootText();   // four blanks, an asterisk, four blanks

    // The commands a user can be forbidden, as command id and caption key
    // (without the window name), in their fixed order.
    static const std::vector<std::pair<int, QString>>& commandKeys();

    // The first entry of the table with the command id; nullptr when none.
    static const PermissionCommand* entryFor(const std::vector<PermissionCommand>& table, int commandId);

    // The left tree: the root, then every control of the bar in its order,
    // pop-ups with their entries below them. counter gives the running
    // numbers of the keys and goes on from where it stands.
    static PermissionTree buildLeftTree(const std::vector<MenuControl>& bar, int& counter);

    // The command ids of a user's prohibitions: the entries whose function
    // is one of the user's forbidden function IDs.
    static QSet<int> rememberedCommands(const QSet<qint64>& prohibitedFunctions,
                                        const std::vector<PermissionCommand>& table);

    // The right tree of a user: every command of the left tree whose id is
    // not remembered as forbidden, under its menus; a menu without an allowed
    // command does not appear.
    static PermissionTree userTree(const PermissionTree& left, const QSet<int>& rememberedCommands);

    // Puts a node of the left tree into the right tree under copies of its
    // parents (those already there are used) and gives its node there.
    static PermissionNode* placePath(const PermissionNode* node, PermissionTree& right);

    // ">>": the node with everything below it that the right tree lacks; a
    // branch whose top the right tree holds already stays as it is there.
    static PermissionNode* toRight(const PermissionNode* taken, PermissionTree& right);

    // "<<": removes the node with everything below it, then every menu and
    // the root left without a child on the way up. Gives the node that is
    // best selected afterwards: the one now standing where the removed node
    // stood, else the one before it; nullptr when the tree is empty.
    static const PermissionNode* toLeft(PermissionNode* selected, PermissionTree& right);

    // The function IDs a save writes for the user: those of the commands of
    // the left tree that the right tree lacks, in the left tree's order, each
    // once; commands without an entry or without a caption row write none.
    static QList<qint64> prohibitionsToWrite(const PermissionTree& left, const PermissionTree& right,
                                             const std::vector<PermissionCommand>& table);
};

} // namespace zd::desk

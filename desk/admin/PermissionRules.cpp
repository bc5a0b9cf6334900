/*
 * Builds and edits two trees whose nodes are matched by key alone: a command counts as allowed
 * while the right tree holds the key it has in the left tree. rememberedCommands and userTree turn
 * stored function IDs into a user's right tree, toRight and toLeft change it, and
 * prohibitionsToWrite turns the difference between the trees back into function IDs. The caller
 * owns the trees and the key counter. A right tree has to be filled from the same left tree it is
 * later compared with, because a rebuild with the running counter gives other keys.
 */
#include "desk/admin/PermissionRules.h"

#include <algorithm>
#include <functional>

namespace zd::desk {

const QString& PermissionRules::rootText()
{
    static const QString text = QStringLiteral("    *    ");
    return text;
}

const std::vector<std::pair<int, QString>>& PermissionRules::commandKeys()
{
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid. The order matters to a table made from this list: entryFor and
    // rememberedCommands both take the first match.
    static const std::vector<std::pair<int, QString>> keys = [] {
        const std::pair<int, const char*> raw[] = {
            {630, "mnuID_MENU_IMPORT_REV_PLUDATA_CSVFILE"},
            {633, "mnuID_MENU_IMPORT_PLU_DATFILE"},
            {107, "mnuID_MENU_FILE_LOGOUT"},
            {111, "mnuID_MENU_FILE_EXIT"},
            {113, "mnuID_MENU_EDIT_NEW_PLU"},
            {114, "mnuID_MENU_EDIT_EDIT_PLU"},
            {115, "mnuID_MENU_EDIT_DEL_PLU"},
            {635, "mnuID_MENU_EDIT_CLEAR_PLU"},
            {117, "mnuID_MENU_EDIT_ADD_DEPT"},
            {118, "mnuID_MENU_EDIT_DEL_DEPT"},
            {120, "mnuID_MENU_EDIT_ADD_MG"},
            {121, "mnuID_MENU_EDIT_DEL_MG"},
            {123, "mnuID_MENU_EDIT_REFRESH"},
            {125, "mnuID_MENU_VIEW_FIELD_CHOOSER"},
            {126, "mnuID_MENU_VIEW_STATUS"},
            {127, "panePage"},
            {128, "paneQuery"},
            {129, "paneStore"},
            {130, "paneSelect"},
            {629, "panePLUEdit"},
            {108, "mnuID_MENU_FILE_OPTION"},
            {109, "mnuID_MENU_FILE_RESTORE_SETTING"},
            {110, "mnuID_MENU_FILE_SCALE_CONFIG"},
            {166, "mnuID_MENU_TOOL_CONFIG"},
            {132, "mnuID_MENU_VIEW_LANGUAGE_CHINESE"},
            {133, "mnuID_MENU_VIEW_LANGUAGE_ENGLISH"},
            {134, "mnuID_MENU_VIEW_LANGUAGE_OTHER"},
            {634, "mnuID_MENU_FILE_PERMISSION"},
            {140, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE"},
            {139, "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT"},
            {141, "mnuID_MENU_COMMUNICATE_DEL_ALL_PLU_BY_SCALE"},
            {143, "mnuID_MENU_COMMUNICATE_RECV_PLU"},
            {631, "mnuID_MENU_COMMUNICATE_SYNC_PLU_PC_TO_SCALE"},
            {363, "mnuID_MENU_HELP_ABOUT"},
            {116, "mnuID_MENU_EDIT_STORE_PROPERTY"},
            {119, "mnuID_MENU_EDIT_DEPT_PROPERTY"},
            {122, "mnuID_MENU_EDIT_MG_PROPERTY"},
            {105, "mnuID_MENU_FILE_CONVERTOR"},
            {145, "mnuID_MENU_TOOL_TAGCRAFT"},
            {146, "mnuID_MENU_TOOL_REPORT"},
            {632, "mnuID_MENU_TOOL_TALLYSHEET"},
            {147, "mnuID_MENU_TOOL_PADMAP"},
            {148, "mnuID_MENU_TOOL_LANG_TRANSLATION"},
            {149, "mnuID_MENU_TOOL_REPRICER"},
            {150, "mnuID_MENU_TOOL_CODEWEAVE"},
            {151, "mnuID_MENU_TOOL_TICKERPAD"},
            {152, "mnuID_MENU_TOOL_PASSWORD"},
            {153, "mnuID_MENU_TOOL_TIME"},
            {154, "mnuID_MENU_TOOL_PRODUCTION_PLACE"},
            {155, "mnuID_MENU_TOOL_INGREDIENT"},
            {156, "mnuID_MENU_TOOL_SPECIAL_MSG"},
            {157, "mnuID_MENU_TOOL_CLERK"},
            {158, "mnuID_MENU_TOOL_TRACEABLITY"},
            {159, "mnuID_MENU_TOOL_ZOLTBOT"},
            {160, "mnuID_MENU_TOOL_ZOLTMONITOR"},
            {161, "mnuID_MENU_TOOL_ITEMLISTER"},
            {162, "mnuID_MENU_TOOL_ITEMFORGE"},
            {163, "mnuID_MENU_TOOL_ITEMSMITH_ZEROPRICE"},
            {164, "mnuID_MENU_TOOL_ITEMSMITH_INSTORE"},
            {165, "mnuID_MENU_TOOL_DB_BACKUP"},
        };
        std::vector<std::pair<int, QString>> out;
        for (const auto& [id, key] : raw)
            out.emplace_back(id, QString::fromLatin1(key));
        return out;
    }();
    return keys;
}

// The result points into the caller's vector and is valid only until that vector is changed or
// destroyed.
const PermissionCommand* PermissionRules::entryFor(const std::vector<PermissionCommand>& table, int commandId)
{
    for (const PermissionCommand& c : table) {
        if (c.commandId == commandId)
            return &c;
    }
    return nullptr;
}

PermissionTree PermissionRules::buildLeftTree(const std::vector<MenuControl>& bar, int& counter)
{
    PermissionTree tree;
    PermissionNode* root = tree.add(QString::fromLatin1(kRootKey), rootText());
    // A std::function, because a plain lambda cannot call itself by name.
    std::function<void(const std::vector<MenuControl>&, PermissionNode*)> walk =
        [&](const std::vector<MenuControl>& controls, PermissionNode* parent) {
            for (const MenuControl& c : controls) {
                // The number is taken before the children are walked, so numbers follow the order
                // of the tree from top to bottom. With counter at 0, a pop-up holding command 107
                // gives "S.0" and "L.107.1", and the next pop-up "S.2". The number also keeps keys
                // distinct when one command stands in several menus.
                const int n = counter++;
                const QString key = c.popup ? QStringLiteral("S.%1").arg(n) : QStringLiteral("L.%1.%2").arg(c.id).arg(n);
                PermissionNode* node = tree.add(key, c.caption, parent);
                if (c.popup)
                    walk(c.children, node);
            }
        };
    walk(bar, root);
    return tree;
}

QSet<int> PermissionRules::rememberedCommands(const QSet<qint64>& prohibitedFunctions,
                                              const std::vector<PermissionCommand>& table)
{
    QSet<int> out;
    for (qint64 function : prohibitedFunctions) {
        for (const PermissionCommand& c : table) {
            if (c.functionId == function) {
                out.insert(c.commandId);
                // One function stands for one command here: if several entries shared a function
                // ID, the first in the table would be the one remembered.
                break;
            }
        }
    }
    return out;
}

PermissionNode* PermissionRules::placePath(const PermissionNode* node, PermissionTree& right)
{
    // The parents are placed first, up to the root, so that a new node has its parent in the right
    // tree before it is added. For a command in a submenu the order is root, menu, submenu,
    // command; those found by key are reused, which makes a second call for the same node
    // harmless.
    PermissionNode* parent = node->parent ? placePath(node->parent, right) : nullptr;
    if (PermissionNode* existing = right.find(node->key))
        return existing;
    return right.add(node->key, node->text, parent);
}

PermissionTree PermissionRules::userTree(const PermissionTree& left, const QSet<int>& rememberedCommands)
{
    PermissionTree right;
    for (const PermissionNode* n : left.preorder()) {
        // Menus are skipped here and come in through placePath with their first allowed command. A
        // command without a table entry cannot be in the remembered set, so it is shown as
        // allowed.
        if (!n->isCommand() || rememberedCommands.contains(n->commandId()))
            continue;
        placePath(n, right);
    }
    return right;
}

PermissionNode* PermissionRules::toRight(const PermissionNode* taken, PermissionTree& right)
{
    if (!taken)
        return nullptr;
    PermissionNode* target = placePath(taken, right);
    std::function<void(const PermissionNode*, PermissionNode*)> copyMissing = [&](const PermissionNode* from,
                                                                                 PermissionNode* to) {
        for (const auto& child : from->children) {
            // Skipping the child skips its whole branch. If menu "S.0" is on the right with one of
            // its three commands, taking the root leaves it with that one, while taking "S.0"
            // itself adds the other two.
            if (right.contains(child->key))
                continue;
            copyMissing(child.get(), right.add(child->key, child->text, to));
        }
    };
    copyMissing(taken, target);
    return target;
}

const PermissionNode* PermissionRules::toLeft(PermissionNode* selected, PermissionTree& right)
{
    // The pointer is compared as well as the key, since a node of the left tree can have the same
    // key and must not be removed through the right tree.
    if (!selected || right.find(selected->key) != selected)
        return nullptr;
    // Where the removed branch stood in the order: the node that follows it
    // takes its place.
    const QStringList before = right.keys();
    const int at = static_cast<int>(before.indexOf(selected->key));
    // Read before the removal, because the selected node must not be touched after it.
    PermissionNode* parent = selected->parent;
    right.remove(selected);
    for (PermissionNode* p = parent; p;) {
        // The next parent is fetched before this one may be removed. The climb does not stop at a
        // menu that still has children; it goes on to the top and finds nothing more to remove
        // there.
        PermissionNode* up = p->parent;
        const bool menu = p->key.startsWith(QLatin1String("S.")) || p->key.startsWith(QLatin1String("R."));
        if (menu && p->children.empty())
            right.remove(p);
        p = up;
    }
    const auto after = right.preorder();
    if (after.empty())
        return nullptr;
    // The nodes before the removed one that are left keep their places.
    int kept = 0;
    for (int i = 0; i < at; ++i) {
        if (right.contains(before.at(i)))
            ++kept;
    }
    // The count of surviving predecessors is the index of the node that followed the removed
    // branch, provided keys() and preorder() list nodes in the same order. From R.M, S.0, L.1.1,
    // L.2.2, S.3, L.4.4, removing L.1.1 leaves two before it, and index 2 is now L.2.2. Removing
    // L.4.4 takes the emptied S.3 along; four nodes are left and kept is 4, so the limit of 3
    // selects L.2.2, the last one.
    return after[static_cast<size_t>(std::min<int>(kept, static_cast<int>(after.size()) - 1))];
}

QList<qint64> PermissionRules::prohibitionsToWrite(const PermissionTree& left, const PermissionTree& right,
                                                   const std::vector<PermissionCommand>& table)
{
    QList<qint64> out;
    for (const PermissionNode* n : left.preorder()) {
        // The test is by node, not by command id: a command that stands in two menus is written as
        // forbidden as soon as one of its nodes is missing on the right.
        if (!n->isCommand() || right.contains(n->key))
            continue;
        const PermissionCommand* entry = entryFor(table, n->commandId());
        // The search in out keeps the left tree's order, which a set would lose, and drops the
        // second node of a repeated command.
        if (entry && entry->functionId != -1 && !out.contains(entry->functionId))
            out << entry->functionId;
    }
    return out;
}

} // namespace zd::desk

#pragma once
// A tree of the rights editor as plain data: nodes with a text key, unique
// within the tree, and a text, in their order. The editor's two trees are two
// of these; the window only mirrors them.
//
// Keys: "R.M" the root of the menu bar, "S.<n>" a pop-up, "L.<command id>.<n>"
// a command; n is a running number that keeps every key of one editor unique.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zd::desk {

struct PermissionNode {
    QString key;
    QString text;
    PermissionNode* parent = nullptr;
    std::vector<std::unique_ptr<PermissionNode>> children;

    bool isCommand() const { return key.startsWith(QLatin1String("L.")); }
    // The number between the first and the second dot of a command's key;
    // 0 for a root or a pop-up.
    int commandId() const;
};

class PermissionTree {
public:
    PermissionTree() = default;
    PermissionTree(const PermissionTree&) = delete;
    PermissionTree& operator=(const PermissionTree&) = delete;
    PermissionTree(PermissionTree&&) = default;
    PermissionTree& operator=(PermissionTree&&) = default;

    // Adds the node as the last child of parent, or as the last root when
    // parent is null. A key the tree holds already is refused (nullptr).
    PermissionNode* add(const QString& key, const QString& text, PermissionNode* parent = nullptr);
    PermissionNode* find(const QString& key) const;
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // Removes the node and everything below it.
    void remove(PermissionNode* node);
    void clear();

    const std::vector<std::unique_ptr<PermissionNode>>& roots() const { return m_roots; }
    bool isEmpty() const { return m_roots.empty(); }
    int size() const { return static_cast<int>(m_index.size()); }

    // Every node, a parent before its children, in the tree's order.
    std::vector<const PermissionNode*> preorder() const;
    // The keys in that order; a test's view of the tree.
    QStringList keys() const;
    // One line per node: its text indented by two blanks per level.
    QStringList outline() const;

private:
    void unindex(PermissionNode* node);

    std::vector<std::unique_ptr<PermissionNode>> m_roots;
    QHash<QString, PermissionNode*> m_index;
};

} // namespace zd::desk

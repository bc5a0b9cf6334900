/*
 * Owns the nodes from m_roots down through their children and keeps m_index as a second way in,
 * from key to the same node. add(), remove() and clear() change both together, so a pointer from
 * find() holds until its node or an ancestor is removed or the tree is cleared or assigned over.
 * The listings walk the nodes in preorder.
 */
#include "desk/admin/PermissionTree.h"

#include <algorithm>

namespace zd::desk {

int PermissionNode::commandId() const
{
    if (!isCommand())
        return 0;
    // "L.1205.7" splits into "L", "1205" and "7", which gives 1205; a middle part that is no
    // number gives 0.
    const QStringList parts = key.split(u'.');
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

PermissionNode* PermissionTree::add(const QString& key, const QString& text, PermissionNode* parent)
{
    if (m_index.contains(key))
        return nullptr;
    auto node = std::make_unique<PermissionNode>();
    node->key = key;
    node->text = text;
    node->parent = parent;
    // Taken before the move empties node; the address stays the same when the vector grows.
    PermissionNode* raw = node.get();
    (parent ? parent->children : m_roots).push_back(std::move(node));
    m_index.insert(key, raw);
    return raw;
}

PermissionNode* PermissionTree::find(const QString& key) const
{
    return m_index.value(key, nullptr);
}

void PermissionTree::unindex(PermissionNode* node)
{
    m_index.remove(node->key);
    for (const auto& child : node->children)
        unindex(child.get());
}

void PermissionTree::remove(PermissionNode* node)
{
    // Turns away a node of another tree, so the search below is sure to find its sibling entry.
    if (!node || find(node->key) != node)
        return;
    // Must come before the erase, because it reads the keys of nodes the erase destroys.
    unindex(node);
    auto& siblings = node->parent ? node->parent->children : m_roots;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [node](const std::unique_ptr<PermissionNode>& n) { return n.get() == node; }));
}

void PermissionTree::clear()
{
    m_index.clear();
    m_roots.clear();
}

std::vector<const PermissionNode*> PermissionTree::preorder() const
{
    std::vector<const PermissionNode*> out;
    out.reserve(m_index.size());
    std::function<void(const PermissionNode*)> visit = [&](const PermissionNode* n) {
        out.push_back(n);
        for (const auto& child : n->children)
            visit(child.get());
    };
    for (const auto& root : m_roots)
        visit(root.get());
    return out;
}

QStringList PermissionTree::keys() const
{
    QStringList out;
    for (const PermissionNode* n : preorder())
        out << n->key;
    return out;
}

QStringList PermissionTree::outline() const
{
    QStringList out;
    for (const PermissionNode* n : preorder()) {
        int depth = 0;
        for (const PermissionNode* p = n->parent; p; p = p->parent)
            ++depth;
        out << QString(2 * depth, u' ') + n->text;
    }
    return out;
}

} // namespace zd::desk

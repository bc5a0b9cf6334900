/*
 * Shows the reports as a tree of three levels: root, groups, reports. ResetToRoot must run first,
 * since groups are hung under the root and reports under a group. Each node carries its kind as a
 * number in KindRole, which kindOf reads back to decide about pop-ups and commands. A change of
 * the current node is passed on as selectedNodeChanged, while rebuilding and removing block the
 * tree's signals so that steps in between stay unheard.
 */
#include "reports/ReportTreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <functional>

namespace zd::report {

ReportTreeView::ReportTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("treReport"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    // A long name is scrolled to rather than cut short.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // A current item of nullptr, as when the tree loses its last node, is not announced.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            emit selectedNodeChanged();
    });
}

// Without a parent the node becomes a top-level item. The tree owns the node in either case.
QTreeWidgetItem* ReportTreeView::addNode(QTreeWidgetItem* parent, const QString& text, NodeKind kind)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setData(0, KindRole, static_cast<int>(kind));
    QStyle* style = QApplication::style();
    switch (kind) {
    case NodeKind::Root: node->setIcon(0, style->standardIcon(QStyle::SP_ComputerIcon)); break;
    case NodeKind::Group: node->setIcon(0, style->standardIcon(QStyle::SP_DirIcon)); break;
    case NodeKind::Report: node->setIcon(0, style->standardIcon(QStyle::SP_FileDialogDetailedView)); break;
    case NodeKind::None: break;
    }
    return node;
}

// Example for a report at depth 2 with an indentation of 20, an icon of 16 and a name 100 pixels
// wide: 3 * 20 + 16 + 100 = 176, before the margins are added.
int ReportTreeView::widthForNames() const
{
    const QFontMetrics metrics(font());
    const int icon = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    int widest = 0;
    // A std::function rather than auto, because the lambda calls itself for the children.
    std::function<void(const QTreeWidgetItem*, int)> visit = [&](const QTreeWidgetItem* item, int depth) {
        // The branch sign takes one indentation in front of every level.
        widest = std::max(widest, (depth + 1) * indentation() + icon + metrics.horizontalAdvance(item->text(0)));
        for (int i = 0; i < item->childCount(); ++i)
            visit(item->child(i), depth + 1);
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        visit(topLevelItem(i), 0);
    // The item's own margins, the frame and a vertical scroll bar.
    return widest + 4 * metrics.averageCharWidth() + 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Deletes all items, so node pointers held from before are invalid afterwards. No
// selectedNodeChanged is sent; a caller that shows the selection has to refresh it.
QTreeWidgetItem* ReportTreeView::ResetToRoot(const QString& rootText)
{
    const QSignalBlocker quiet(this);
    clear();
    QTreeWidgetItem* root = addNode(nullptr, rootText, NodeKind::Root);
    root->setData(0, KeyRole, QStringLiteral("Root"));
    root->setExpanded(true);
    return root;
}

// Gives nullptr when there is no root yet. AddReportNode does the same without a group, and
// SelectNode ignores nullptr, so the calls can be chained.
QTreeWidgetItem* ReportTreeView::AddGroupNode(const QString& name)
{
    QTreeWidgetItem* root = rootNode();
    return root ? addNode(root, name, NodeKind::Group) : nullptr;
}

QTreeWidgetItem* ReportTreeView::AddReportNode(QTreeWidgetItem* group, const QString& name)
{
    return group ? addNode(group, name, NodeKind::Report) : nullptr;
}

QTreeWidgetItem* ReportTreeView::rootNode() const
{
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

QTreeWidgetItem* ReportTreeView::selectedNode() const
{
    return currentItem();
}

void ReportTreeView::SelectNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    setCurrentItem(node);
    scrollToItem(node);
}

void ReportTreeView::RemoveNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    QTreeWidgetItem* parent = node->parent();
    {
        // The parent is selected next; the node's own removal is no choice.
        const QSignalBlocker quiet(this);
        // The current item is moved away before the delete, so it never refers to a node that is
        // going. Deleting an item also takes it out of the tree and deletes its children.
        setCurrentItem(parent);
        delete node;
    }
    // The parent is already current, so this only scrolls and raises no change signal. The signal
    // is therefore sent by hand below, once per removal.
    SelectNode(parent);
    emit selectedNodeChanged();
}

QTreeWidgetItem* ReportTreeView::findGroup(const QString& name) const
{
    QTreeWidgetItem* root = rootNode();
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return root->child(i);
    }
    return nullptr;
}

// Searches all groups and gives the first match in tree order, so a name found in two groups leads
// to the upper one.
QTreeWidgetItem* ReportTreeView::findReport(const QString& name) const
{
    QTreeWidgetItem* root = rootNode();
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* group = root->child(i);
        for (int j = 0; j < group->childCount(); ++j) {
            if (group->child(j)->text(0).compare(name, Qt::CaseInsensitive) == 0)
                return group->child(j);
        }
    }
    return nullptr;
}

NodeKind ReportTreeView::kindOf(const QTreeWidgetItem* node)
{
    if (!node)
        return NodeKind::None;
    // The numbers are those addNode stored from NodeKind and must stay in step with it. An item
    // without the role reads as 0 and counts as None.
    switch (node->data(0, KindRole).toInt()) {
    case 1: return NodeKind::Root;
    case 2: return NodeKind::Group;
    case 3: return NodeKind::Report;
    default: return NodeKind::None;
    }
}

void ReportTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the release first, so the selection is settled before the pop-up is
    // asked for.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && selectedKind() != NodeKind::None)
        emit popupRequested(event->globalPosition().toPoint());
}

void ReportTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse asks on release; the menu key asks here, at the selected node.
    if (event->reason() != QContextMenuEvent::Mouse && selectedKind() != NodeKind::None) {
        // The item's rectangle is in viewport coordinates, so it is mapped by the viewport and not
        // by the tree itself.
        const QRect at = visualItemRect(selectedNode());
        emit popupRequested(viewport()->mapToGlobal(at.center()));
    }
    // Accepted for the mouse too, so that the event does not travel on to the parent widget and
    // ask a second time.
    event->accept();
}

} // namespace zd::report

/*
 * Shows the store hierarchy as a tree and turns mouse, edit and drag input into requests for its
 * owner. Each node carries its key, image and tag in item data, and the key prefix decides what
 * may be dragged and where it may land. A drag lives in two members, the dragged key and the
 * highlighted department: beginDrag sets the key, dragOver moves the highlight, drop reads both
 * and endDrag clears them. The highlight is a plain pointer to a node, so it must be reset before
 * that node is deleted.
 */
#include "desk/store/StoreTreeView.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace zd::desk {

namespace {

// Marks a drag as coming from such a tree. The drop handlers only test that the format is present;
// which node is moved comes from the members, not from the payload.
const char* const kDragFormat = "application/x-zoltdesk-maingroup";

// Hands a finished label edit to the tree instead of writing it: the node
// shows the new name only once its row took it. A cancelled edit never
// reaches here.
class RenameDelegate : public QStyledItemDelegate {
public:
    RenameDelegate(QObject* parent, std::function<void(const QModelIndex&, const QString&)> commit)
        : QStyledItemDelegate(parent), m_commit(std::move(commit))
    {
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The standard editor for a text item is a QLineEdit. With another kind of editor the edit
        // would end without a rename.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            m_commit(index, line->text());
    }

private:
    std::function<void(const QModelIndex&, const QString&)> m_commit;
};

QIcon imageIcon(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case StoreTreeView::StoreImage: return style->standardIcon(QStyle::SP_ComputerIcon);
    case StoreTreeView::DeptImage: return style->standardIcon(QStyle::SP_DirIcon);
    case StoreTreeView::MainGroupImage: return style->standardIcon(QStyle::SP_FileIcon);
    default: return {};
    }
}

// The key is raised to upper case but the prefix is not, so callers must pass it in capitals:
// "Dept3" becomes "DEPT3" and matches "DEPT".
bool keyStartsWith(const QTreeWidgetItem* item, const char* prefix)
{
    return item && StoreTreeView::keyOf(item).toUpper().startsWith(QLatin1String(prefix));
}

} // namespace

StoreTreeView::StoreTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("treStore"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A label is edited by clicking the selected node or pressing the platform's edit key. Both
    // also need the editable flag that addNode sets.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    // The view's own drop mark is off, because setHighlight colours the department that would
    // receive the group.
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The pop-up opens when the right button is released, not on the
    // platform's context-menu event.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The view does not take ownership of a delegate; the parent does. As a child of the tree it
    // is deleted with it, so the captured this does not outlive the tree.
    setItemDelegate(new RenameDelegate(this, [this](const QModelIndex& index, const QString& text) {
        applyRename(itemFromIndex(index), text);
    }));
}

QString StoreTreeView::keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

int StoreTreeView::imageOf(const QTreeWidgetItem* item)
{
    // 0 for no item is outside the Image values, which start at 1.
    return item ? item->data(0, ImageRole).toInt() : 0;
}

int StoreTreeView::tagOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, TagRole).toInt() : 0;
}

void StoreTreeView::setTag(QTreeWidgetItem* item, int tag)
{
    if (item)
        item->setData(0, TagRole, tag);
}

bool StoreTreeView::IsStoreNode(const QTreeWidgetItem* item) { return keyStartsWith(item, "ROOT"); }
bool StoreTreeView::IsDeptNode(const QTreeWidgetItem* item) { return keyStartsWith(item, "DEPT"); }
bool StoreTreeView::IsMainGroupNode(const QTreeWidgetItem* item) { return keyStartsWith(item, "MG"); }

QTreeWidgetItem* StoreTreeView::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image,
                                        int tag)
{
    // The constructor inserts the item under its parent, or at the top level without one, and the
    // tree then owns it.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    item->setData(0, ImageRole, image);
    item->setData(0, TagRole, tag);
    item->setIcon(0, imageIcon(image));
    // Every kind of node gets the drag flag; beginDrag is what limits dragging to main groups.
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    return item;
}

void StoreTreeView::setHierarchy(const StoreHierarchy& h)
{
    // Has to come before clear, which deletes the nodes: setHighlight would otherwise reset the
    // colour of a deleted item.
    endDrag();
    clear();
    QTreeWidgetItem* root = addNode(nullptr, QStringLiteral("Root"), h.storeName, StoreImage, h.storeNumber);
    for (const StoreHierarchy::Dept& d : h.depts) {
        QTreeWidgetItem* dept =
            addNode(root, QStringLiteral("Dept") + QString::number(d.number), d.name, DeptImage, d.number);
        for (const StoreHierarchy::MainGroup& g : d.mainGroups)
            addNode(dept, QStringLiteral("MG") + QString::number(g.number), g.name, MainGroupImage, g.number);
        dept->setExpanded(true);
    }
    root->setExpanded(true);
    selectNode(root);
}

// Walks the nodes from the top and compares the whole key, case included, unlike the prefix tests.
// The cast is needed because the iterator takes a non-const tree.
QTreeWidgetItem* StoreTreeView::findByKey(const QString& key) const
{
    for (QTreeWidgetItemIterator it(const_cast<StoreTreeView*>(this)); *it; ++it) {
        if (keyOf(*it) == key)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem* StoreTreeView::storeNode() const
{
    return findByKey(QStringLiteral("Root"));
}

QTreeWidgetItem* StoreTreeView::selectedNode() const
{
    const auto selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void StoreTreeView::selectNode(QTreeWidgetItem* item)
{
    setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

bool StoreTreeView::applyRename(QTreeWidgetItem* item, const QString& text)
{
    // An empty handler is tested first, since calling one would throw. The label changes only
    // after the handler returned true, so a refused name leaves the old text showing.
    if (!item || !m_rename || !m_rename(item, text))
        return false;
    item->setText(0, text);
    return true;
}

// Any drag state left over is dropped first, so a refused node also leaves no key behind. The key
// is kept rather than the pointer, so a node that has gone is simply not found later.
bool StoreTreeView::beginDrag(QTreeWidgetItem* item)
{
    endDrag();
    if (!item || !IsMainGroupNode(item))
        return false;
    m_dragKey = keyOf(item);
    return true;
}

// Over the store or empty space the target is the group's own department, which drop treats as no
// move, so this is a way to call the move off. Over another main group it is that group's parent:
// dragging MG12 from Dept3 over MG20 in Dept5 gives Dept5.
QTreeWidgetItem* StoreTreeView::dropTargetFor(QTreeWidgetItem* under) const
{
    QTreeWidgetItem* dragged = findByKey(m_dragKey);
    if (!under || IsStoreNode(under))
        return dragged ? dragged->parent() : nullptr;
    if (IsDeptNode(under))
        return under;
    if (IsMainGroupNode(under))
        return under->parent();
    return nullptr;
}

void StoreTreeView::dragOver(QTreeWidgetItem* under)
{
    if (m_dragKey.isEmpty())
        return;
    // Without a target the last highlight stays, and with it the department a drop would go to.
    if (QTreeWidgetItem* target = dropTargetFor(under))
        setHighlight(target);
}

// The highlight set by dragOver is the target, not the node under the pointer at the drop. Nothing
// is emitted when no drag is running, the dragged node is no longer in the tree or the group
// already belongs to the target.
void StoreTreeView::drop()
{
    QTreeWidgetItem* target = m_highlight;
    QTreeWidgetItem* selected = selectedNode();
    QTreeWidgetItem* dragged = findByKey(m_dragKey);
    if (m_dragKey.isEmpty() || !target || !IsMainGroupNode(selected) || !dragged || dragged->parent() == target)
        return;
    emit moveRequested(selected, target);
}

void StoreTreeView::endDrag()
{
    m_dragKey.clear();
    setHighlight(nullptr);
}

void StoreTreeView::moveNode(QTreeWidgetItem* item, QTreeWidgetItem* newParent)
{
    if (!item || !newParent || item->parent() == newParent)
        return;
    // Read before the node is taken out, because leaving the tree ends its selection.
    const bool wasSelected = item->isSelected();
    if (QTreeWidgetItem* old = item->parent())
        old->removeChild(item);
    newParent->addChild(item);
    if (wasSelected)
        selectNode(item);
}

void StoreTreeView::setHighlight(QTreeWidgetItem* item)
{
    if (m_highlight == item)
        return;
    if (m_highlight) {
        // An empty value removes the colour altogether, so the node is drawn with the palette's
        // background again.
        m_highlight->setData(0, Qt::BackgroundRole, QVariant());
    }
    m_highlight = item;
    if (m_highlight)
        m_highlight->setBackground(0, palette().highlight().color().lighter(160));
}

// Any button selects the node and emits, so a right press has already chosen the node that the
// pop-up refers to when the button is released.
void StoreTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
        selectNode(item);
        emit nodeActivated(item);
    }
}

void StoreTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        // The selected node counts, not the one under the pointer, so releasing over empty space
        // still opens the pop-up for the selection.
        if (QTreeWidgetItem* selected = selectedNode())
            emit popupRequested(selected, event->globalPosition().toPoint());
    }
}

void StoreTreeView::startDrag(Qt::DropActions)
{
    if (!beginDrag(selectedNode()))
        return;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDragFormat), m_dragKey.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // exec returns only when the drag is over, so the enter, move and drop handlers run during
    // this call and find the key set. The endDrag after it cleans up after a drop and a cancelled
    // drag alike.
    drag->exec(Qt::MoveAction);
    endDrag();
}

void StoreTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a main group of this tree may be dropped here.
    if (m_dragKey.isEmpty() || !event->mimeData()->hasFormat(QString::fromLatin1(kDragFormat))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void StoreTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_dragKey.isEmpty() || !event->mimeData()->hasFormat(QString::fromLatin1(kDragFormat))) {
        event->ignore();
        return;
    }
    dragOver(itemAt(event->position().toPoint()));
    // Accepted over every spot, empty space included, because dropTargetFor gives those places a
    // meaning too.
    event->acceptProposedAction();
}

// Key and highlight are kept, since the pointer may come back during the same drag; startDrag
// clears them at its end.
void StoreTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTreeWidget::dragLeaveEvent(event);
}

void StoreTreeView::dropEvent(QDropEvent* event)
{
    if (m_dragKey.isEmpty() || !event->mimeData()->hasFormat(QString::fromLatin1(kDragFormat))) {
        event->ignore();
        return;
    }
    // Runs while exec in startDrag is still waiting, so a directly connected slot is called before
    // endDrag. A slot that rebuilds the tree through setHierarchy ends the drag early, and the
    // second endDrag then finds nothing to clear.
    drop();
    // The tree moves the node itself once the row has moved; the view must
    // not move anything on its own.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

} // namespace zd::desk

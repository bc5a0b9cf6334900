#pragma once
// The store tree treStore: the store as the root (key "Root", image 1), its
// departments ("Dept" + number, image 2) and their main groups ("MG" +
// number, image 3); each node's tag is the number of its row. Pressing a
// node lists its PLUs, releasing the right button asks for the pop-up of the
// selected node's kind, editing a label asks to rename the row, and a main
// group dragged onto a department asks to move there. The window answers
// these requests; the tree changes only when the window accepts.
#include "desk/store/StoreRepository.h"

#include <QTreeWidget>

#include <functional>

namespace zd::desk {

class StoreTreeView : public QTreeWidget {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, ImageRole, TagRole };
    enum Image { StoreImage = 1, DeptImage = 2, MainGroupImage = 3 };

    explicit StoreTreeView(QWidget* parent = nullptr);

    // Replaces every node by the hierarchy, expands the store and its
    // departments and selects the store node.
    void setHierarchy(const StoreHierarchy& hierarchy);

    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image, int tag);
    QTreeWidgetItem* findByKey(const QString& key) const;
    QTreeWidgetItem* storeNode() const;
    QTreeWidgetItem* selectedNode() const;
    void selectNode(QTreeWidgetItem* item);

    static QString keyOf(const QTreeWidgetItem* item);
    static int imageOf(const QTreeWidgetItem* item);
    static int tagOf(const QTreeWidgetItem* item);
    static void setTag(QTreeWidgetItem* item, int tag);

    // The kind of a node by the prefix of its key.
    static bool IsStoreNode(const QTreeWidgetItem* item);
    static bool IsDeptNode(const QTreeWidgetItem* item);
    static bool IsMainGroupNode(const QTreeWidgetItem* item);

    // Answers a finished label edit; true when the row took the new name, so
    // that the node may show it.
    using RenameHandler = std::function<bool(QTreeWidgetItem* item, const QString& text)>;
    void setRenameHandler(RenameHandler handler) { m_rename = std::move(handler); }
    bool applyRename(QTreeWidgetItem* item, const QString& text);

    // The steps of moving a main group, as the drag and drop runs them.
    bool beginDrag(QTreeWidgetItem* item);
    // The department a drop over this node would go to; nullptr when the
    // node does not change the highlight.
    QTreeWidgetItem* dropTargetFor(QTreeWidgetItem* under) const;
    void dragOver(QTreeWidgetItem* under);
    // Asks to move the dragged main group to the highlighted department.
    void drop();
    void endDrag();
    const QString& dragKey() const { return m_dragKey; }
    QTreeWidgetItem* dropHighlight() const { return m_highlight; }

    // Puts a node under another parent, keeping its key, text and image.
    void moveNode(QTreeWidgetItem* item, QTreeWidgetItem* newParent);

signals:
    // A node was pressed: list its PLUs.
    void nodeActivated(QTreeWidgetItem* item);
    // The right button was released over the tree with a node selected.
    void popupRequested(QTreeWidgetItem* selected, const QPoint& globalPos);
    // A main group was dropped on another department.
    void moveRequested(QTreeWidgetItem* mainGroup, QTreeWidgetItem* dept);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHighlight(QTreeWidgetItem* item);

    RenameHandler m_rename;
    QString m_dragKey;
    QTreeWidgetItem* m_highlight = nullptr;
};

} // namespace zd::desk

#pragma once
// The report tree treReport: one root (key "Root", image 1), a node per
// report group (image 2) and a node per report (image 3). The kind of a node
// is its image number, kept in a data role beside its icon. Selecting a node
// with the mouse or the keys tells the window; releasing the right button,
// or the menu key, asks for the tree's pop-up over the selected node.
#include "reports/ReportCommandState.h"

#include <QTreeWidget>

namespace zd::report {

class ReportTreeView : public QTreeWidget {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, KeyRole };

    explicit ReportTreeView(QWidget* parent = nullptr);

    // Removes every node and adds the root with its text, expanded.
    QTreeWidgetItem* ResetToRoot(const QString& rootText);
    QTreeWidgetItem* AddGroupNode(const QString& name);
    QTreeWidgetItem* AddReportNode(QTreeWidgetItem* group, const QString& name);

    QTreeWidgetItem* rootNode() const;
    // The width in pixels at which every node, collapsed ones too, shows its
    // whole name beside its icon at its depth.
    int widthForNames() const;
    QTreeWidgetItem* selectedNode() const;
    // Selects the node and scrolls it into view.
    void SelectNode(QTreeWidgetItem* node);
    // Removes the node (and the nodes under it), selects its parent and
    // scrolls it into view.
    void RemoveNode(QTreeWidgetItem* node);
    // The group node of that name (compared without regard to case, as the
    // table compares names); nullptr when there is none.
    QTreeWidgetItem* findGroup(const QString& name) const;
    QTreeWidgetItem* findReport(const QString& name) const;

    static NodeKind kindOf(const QTreeWidgetItem* node);
    NodeKind selectedKind() const { return kindOf(selectedNode()); }

signals:
    void selectedNodeChanged();
    // The pop-up of the selected node is asked for at the global position.
    void popupRequested(const QPoint& globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, NodeKind kind);
};

} // namespace zd::report

#pragma once
// The configuration window: the store, its sections and their scales in a
// tree, with menus, a pop-up menu, double-click and drag to add, edit,
// delete and move them. Every change is written at once; the window only
// has a closing button. The rules live in ScaleTree.
#include "ScaleTree.h"

#include <QDialog>

#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QIcon;
class QTreeWidgetItem;

namespace zd::kitlib {

class KitSession;

class frmScaleConfig : public QDialog {
    Q_OBJECT
public:
    explicit frmScaleConfig(KitSession& session, QWidget* parent = nullptr);
    ~frmScaleConfig() override;

    // Builds the tree and the menus. False when the tree could not be read
    // (reported); the window must then not be shown.
    bool load();
    bool BuildScaleTree();

    QTreeWidget* treSection() const { return m_treSection; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QAction* commandAction(int id) const;
    QTreeWidgetItem* findNode(const QString& key) const;
    static QString nodeKey(const QTreeWidgetItem* node);
    static QString nodeTag(const QTreeWidgetItem* node);
    // The node's image in imlSection: 1 the store, 2 a section, 3 a scale.
    static int nodeImage(const QTreeWidgetItem* node);
    static QIcon sectionImage(int image);

    // Runs a command on the tree's selected node, when it is enabled for it.
    void runCommand(int id);
    // Enables the menu bar's commands for the selected node.
    void updateCommands();
    // The pop-up menu for a right click over that node (none over empty
    // space); its entries act on the selected node.
    std::unique_ptr<QMenu> buildPopupMenu(QTreeWidgetItem* underMouse);
    void doubleClickNode(QTreeWidgetItem* underMouse);
    QString nodeToolTip(QTreeWidgetItem* node);

    // Dragging a scale: only the selected scale node can start; the
    // highlight follows the section under the mouse; a drop on another
    // section moves the scale there.
    bool startScaleDrag();
    bool isDragging() const { return !m_dragKey.isEmpty(); }
    void dragOver(QTreeWidgetItem* node);
    QTreeWidgetItem* dropHighlight() const { return m_dropHighlight; }
    void dropScale();
    void endScaleDrag();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScaleTree::NodeKind selectedKind() const;
    QTreeWidgetItem* selectedNode() const;
    void setHighlight(QTreeWidgetItem* node);
    bool permitted(int id) const;
    bool askYesNo(const QString& key);
    void addSection();
    void deleteSection();
    void editSection();
    void addScale();
    void deleteScale();
    void editScale();

    KitSession& m_session;
    QLabel* m_captionBar = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QTreeWidget* m_treSection = nullptr;
    QPushButton* m_cmdOK = nullptr;
    std::map<int, QAction*> m_actions;
    std::map<int, bool> m_permitted;
    QString m_dragKey;
    QTreeWidgetItem* m_dropHighlight = nullptr;
};

} // namespace zd::kitlib

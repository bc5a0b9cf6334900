#pragma once
// The main window frmMain. It comes up in a fixed order (store row, place,
// translation, caption, command bars, grid layouts, store tree, docking
// panes, field chooser, main-group properties and barcode dictionary, PLU
// editor, library objects), runs every command through one dispatcher, keeps
// the commands' enabled states and check marks current, and saves its
// placement and layouts on every way out.
//
// What other parts reach:
//   pluWorkspace()      the PLU grid, pages, queries and editor
//   selectionPanel()    the selection panel's grid and buttons
//   kvz()               the data-exchange object (nullptr when it could not be made)
//   selectionContext()  the store, department and main-group nodes a command acts on
//   SendPLUByDept(), SendPLUByScale(), DelAllPLUByScale(), SyncPLUPCToScale()
//                       the communication commands 139, 140, 141 and 631
#include "desk/main/CommandDispatcher.h"
#include "desk/main/CommandState.h"
#include "desk/main/LibraryObjects.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QDockWidget;
class QHeaderView;
class QMenu;
class QTimer;
class QTreeWidgetItem;

namespace zd {
struct FormLook;
}

namespace zd::desk {

class CommandBars;
class DockingPanes;
class PluWorkspace;
class SelectionPanel;
class StoreTreeView;
class NumberedPropertyDialog;
class frmFieldChooser;
class frmToolConfig;
struct Program;
struct StartRequest;
struct PropertyContext;
struct TreeRowKind;

// The nodes a command acts on, taken from the tree's selected node: a
// main group gives its department and the store too, a department the store.
struct SelectionContext {
    QTreeWidgetItem* storeNode = nullptr;
    QTreeWidgetItem* deptNode = nullptr;
    QTreeWidgetItem* mainGroupNode = nullptr;
    NodeKind kind = NodeKind::None;
    int storeNo = 0;
    int deptNo = 0;
    int mainGroupNo = 0;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Asks for a login and gives the user name; empty when cancelled.
    using LoginFunction = std::function<QString()>;

    MainWindow(Program& program, LoginFunction login, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Builds the window's parts in their order. A step that fails is
    // reported and the next one runs.
    void Load();

    // --- Commands
    // Runs a command by its id, as every bar does.
    bool Execute(int id);
    // Sets the enabled state and check mark of every command from the
    // present selection, panes, language and rights.
    void UpdateCommandStates();
    QAction* commandAction(int id) const;
    QMenu* popupMenu(int id) const;
    CommandBars* commandBars() const { return m_bars; }
    const CommandDispatcher& dispatcher() const { return m_dispatcher; }
    SelectionContext selectionContext() const;

    // --- Parts
    Program& program() { return m_program; }
    PluWorkspace* pluWorkspace() const { return m_plu; }
    StoreTreeView* storeTree() const { return treStore; }
    SelectionPanel* selectionPanel() const { return picFrameSelect; }
    QDockWidget* pane(int paneId) const;
    DockingPanes* dockingPanes() const { return m_panes; }
    frmFieldChooser* fieldChooser() const;
    zoltlink::KVZTCP* kvz() const { return m_objects.kvz.get(); }
    LibraryObjects& libraryObjects() { return m_objects; }
    QColor backColor() const { return m_backColor; }
    FormLook formLook() const;

    // --- Store tree
    // Builds the tree anew and lists the store node; keepSelection selects
    // and lists the node selected before instead, while it still exists.
    void BuildStoreTree(bool keepSelection = false);
    // After a PLU save: the main group's node is added under its department
    // when the tree lacks it, and the selected node is listed again. The
    // tree is built anew only when the department's node is missing too.
    void UpdateStoreNode(int mainGroup);
    // Rebuilds the tree and shows the current PLU page again.
    void RefreshPLUList();
    // Lists the node's PLUs and makes a main group the current one.
    void ListNodePLUs(QTreeWidgetItem* node);

    // --- Communication commands; they run on the selection context.
    void SendPLUByDept();       // 139
    void SendPLUByScale();      // 140
    void DelAllPLUByScale();    // 141
    void SyncPLUPCToScale();    // 631
    // Received PLUs and PLU files.
    void ReceivePLU();          // 143
    void ImportPLUCsv();        // 630
    void ImportPLUDat();        // 633

    // Saves the placement, the grid's column layout, the pane layout and
    // whether the field chooser is open. Runs once per way out.
    void SaveWindowState();
    // A message in the status bar until the next one.
    void showStatus(const QString& text);
    // The tools pop-up for the user logged in, with the user tools of the
    // settings file.
    void BuildToolMenu();
    // The user-tool editor while it is open.
    frmToolConfig* toolConfig() const;

    // Starts what a tool command names (a program, or a document opened by
    // the desktop); false with the reason. Tests replace it.
    std::function<bool(const StartRequest& request, QString* error)> startProgram;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerCommands();
    void runStep(const char* name, const std::function<void()>& step);
    void BuildCommandBars();
    void BuildStandardToolbar();
    void CreateDockingPanes();
    void ApplyEditorPageVisibility();
    void LoadGridLayouts();
    void LoadMGProperties();
    void ShowFieldChooser();
    void placeFieldChooser();
    void fitFrameOnce();
    CommandStateInput stateInput() const;
    QString frmMainText(const QString& key) const;
    QString globalText(const QString& key) const;
    PropertyContext propertyContext();
    QHeaderView* pluGridHeader() const;
    bool handleEditorKey(QKeyEvent* key);
    // The height of the list with its header and a number of rows.
    int listHeightWanted() const;
    void leaveProgram();
    // Whether an exchange with the scales runs, or a command that makes one
    // is still under way.
    bool exchangeRunning() const;
    // Asks whether the program may end once the running exchange has
    // ended; on Yes the window closes then.
    void confirmEndDuringExchange();

    // Commands of the File, View, Setting and Help menus.
    void Logout();
    void RestoreSetting();
    void ScaleConfig();
    void ToggleFieldChooser();
    void ToggleStatusBar();
    void TogglePane(int paneId);
    void ChooseLanguage(const QString& language);
    // The enabled state of every command as the bars give it, taken again
    // for the user now logged in.
    void ApplyCommandRights();

    // Commands of the Setting, Help and Tool menus.
    void Options();
    void About();
    void Permission();
    void ToolConfig();
    void StartFixedTool(int id);
    void StartUserTool(int toolNumber);
    void runStartRequest(const StartRequest& request);

    // Commands of the store tree and the PLUs.
    void NewPLU();
    void EditPLU();
    void DeletePLUs();
    void StoreProperty();
    void AddDept();
    void DelDept();
    void DeptProperty();
    void AddMainGroup();
    void DelMainGroup();
    void MainGroupProperty();
    // The department and main-group commands take the same steps; the kind
    // holds what tells them apart.
    void addTreeRow(NumberedPropertyDialog& dialog, const TreeRowKind& kind, QTreeWidgetItem* parent,
                    bool showNode);
    void deleteTreeRow(const TreeRowKind& kind);
    QTreeWidgetItem* selectedTreeRow(const TreeRowKind& kind) const;
    void editTreeRow(NumberedPropertyDialog& dialog, const TreeRowKind& kind, QTreeWidgetItem* node);

    // The tree's requests.
    bool renameNode(QTreeWidgetItem* item, const QString& text);
    void moveMainGroup(QTreeWidgetItem* mainGroup, QTreeWidgetItem* dept);
    void showNodePopup(QTreeWidgetItem* selected, const QPoint& globalPos);

    Program& m_program;
    LoginFunction m_login;
    CommandDispatcher m_dispatcher;
    PluWorkspace* m_plu = nullptr;
    StoreTreeView* treStore = nullptr;
    SelectionPanel* picFrameSelect = nullptr;
    CommandBars* m_bars = nullptr;
    DockingPanes* m_panes = nullptr;
    QPointer<frmFieldChooser> m_fieldChooser;
    QPointer<frmToolConfig> m_toolConfig;
    LibraryObjects m_objects;
    QColor m_backColor;
    SelectionContext m_context;
    bool m_leaving = false;
    bool m_shown = false;
    bool m_showFieldChooserAtStart = false;
    bool m_frameToFit = false;
    QTimer* m_closeWhenIdle = nullptr;
};

} // namespace zd::desk

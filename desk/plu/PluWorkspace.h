#pragma once
// The PLU side of the main window: the grid of PLUs (wndPLU), the page
// navigation (fraPage), the query frame (fraQuery) and the PLU editor panel
// (picItemsmith). The main window places these widgets in its centre and
// panes, and calls the operations below from the store tree, its commands and
// its buttons; the workspace owns the editor's state and the PLU queries.
#include <QObject>
#include <QString>
#include <QList>

class QWidget;

namespace zd {
class PluPageModel;
class PluPageQuery;
}

namespace zd::desk {

struct Program;
class PluEditor;

class PluWorkspace : public QObject {
    Q_OBJECT
public:
    // Placed in the main window (MainWindow), the workspace takes the
    // window's program; elsewhere it shows its widgets but lists and edits
    // nothing until attachProgram.
    explicit PluWorkspace(QWidget* windowParent, QObject* parent = nullptr);
    PluWorkspace(Program& program, QWidget* windowParent, QObject* parent = nullptr);
    ~PluWorkspace() override;

    // The program-wide values (connections, settings, field table, rights).
    // Resets the editor, disables it and leaves only New enabled.
    void attachProgram(Program& program);

    // The hosted widgets; the main window parents and places them.
    QWidget* pluGrid() const;       // wndPLU
    QWidget* pageFrame() const;     // fraPage
    QWidget* queryFrame() const;    // fraQuery
    QWidget* editorPanel() const;   // picItemsmith

    // The user whose rights enable the editor's buttons.
    void setUserName(const QString& userName);

    // Lists the PLUs of a store tree node, by its key ("Root", "Dept<n>",
    // "MG<n>"); the node's query becomes the remembered one. A main-group
    // node becomes the current main group.
    void ListNodePLUs(const QString& nodeKey);
    // After a save, a delete by scale or the refresh command: asks the main
    // window to rebuild the store tree (storeTreeRebuildRequested, whose
    // receiver lists the store node), else lists the store node itself, then
    // shows the remembered query again on the page kept within range.
    void RefreshPLUList();
    // Sets the opened PLU and loads it from the current main group; an
    // unknown number (or one of another main group) resets and disables the
    // editor.
    void ShowPLUInEditor(int pluNo);
    // Opens a PLU for editing: resets and enables the editor, makes the
    // PLU's main group current (the one given, or the PLU's own for -1) and
    // loads it. False when the PLU is not found.
    bool OpenPLU(int pluNo, int mainGroup = -1);
    // Empties the editor for a new PLU with the current main group's defaults.
    void ResetItemsmith();
    // Clears and enables the editor with no PLU opened, so that a save adds
    // a PLU and refuses a number in use: the editor's New command, whose
    // buttons let the user save (as far as the user's rights allow).
    void StartNewPLU();
    // Before another PLU replaces the one in the editor: false when the user
    // chose to keep editing (see PluEditor::ConfirmLeave).
    bool ConfirmLeaveEditor();
    void ItemsmithEnabled(bool enabled);
    void ItemsmithCmdEnabled(const QString& state);
    // The main group a new PLU goes to (997 until one is chosen).
    void setCurrentMainGroup(int mgNo);
    int currentMainGroup() const;
    // The PLU open in the editor, 0 when none.
    int openedPluNo() const;
    // PLU numbers of the rows selected in the grid.
    QList<int> selectedPluNumbers() const;

    // Editor commands, also reachable from the menus.
    void NewPLU();
    bool SavePLU();
    // Deletes the PLUs by number with their discount rows (no question is
    // asked here) and shows the remembered query again.
    void DeletePLUs(const QList<int>& pluNumbers);

    // The main groups' effective defaults again (after a property dialog saved).
    void LoadMGProperties();
    // The page shown and the page count of the grid.
    int pageNo() const;
    int pageCount() const;
    // The key of the node listed last ("" before any).
    QString currentNodeKey() const;

    // For window tests and the main window's own use.
    PluEditor& editor() const;
    PluPageModel& gridModel() const;
    PluPageQuery* pageQuery() const;

signals:
    // The editor's Upload button: the sending side picks scales and sends.
    void uploadRequested(int pluNo);
    // The grid's selection changed (command states follow it).
    void selectionChanged();
    // RefreshPLUList wants the store tree rebuilt; the receiver rebuilds it
    // and lists the store node through ListNodePLUs("Root"). After a save
    // it keeps the selected node instead (keepSelection) and the workspace
    // lists that node with the saved PLU selected.
    void storeTreeRebuildRequested(bool keepSelection);
    // After a save: the receiver gives the saved PLU's main group its node
    // when the tree lacks it (the tree is not built again) and lists the
    // selected node; the workspace then selects the saved PLU on its page.
    void storeNodeUpdateRequested(int mainGroup);
    // A save from the editor succeeded; the list shows the PLU.
    void pluSaved(int pluNo);
    // These PLUs were deleted from the database.
    void plusDeleted(const QList<int>& pluNumbers);

private:
    struct Impl;
    Impl* d;
};

} // namespace zd::desk

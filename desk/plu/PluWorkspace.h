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

namespace zd::desk {

class PluWorkspace : public QObject {
    Q_OBJECT
public:
    explicit PluWorkspace(QWidget* windowParent, QObject* parent = nullptr);
    ~PluWorkspace() override;

    // The hosted widgets; the main window parents and places them.
    QWidget* pluGrid() const;       // wndPLU
    QWidget* pageFrame() const;     // fraPage
    QWidget* queryFrame() const;    // fraQuery
    QWidget* editorPanel() const;   // picItemsmith

    // The user whose rights enable the editor's buttons.
    void setUserName(const QString& userName);

    // Lists the PLUs of a store tree node, by its key ("Root", "Dept<n>",
    // "MG<n>"); the node's query becomes the remembered one.
    void ListNodePLUs(const QString& nodeKey);
    // Runs the remembered query again on the current page.
    void RefreshPLUList();
    // Loads one PLU into the editor; an unknown number resets the editor.
    void ShowPLUInEditor(int pluNo);
    // Empties the editor for a new PLU with the current main group's defaults.
    void ResetItemsmith();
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
    void DeletePLUs(const QList<int>& pluNumbers);

signals:
    // The editor's Upload button: the sending side picks scales and sends.
    void uploadRequested(int pluNo);
    // The grid's selection changed (command states follow it).
    void selectionChanged();

private:
    struct Impl;
    Impl* d;
};

} // namespace zd::desk

#pragma once
// The scale picker window: the used scales with their probe icons and
// checks, the store and its sections with three-state checks beside them,
// OK and Cancel. The rules live in ScaleSelection; the probes in ScaleProbes.
#include "ScaleSelection.h"

#include <QDialog>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zd::kitlib {

class KitSession;
class ScaleProbes;

class frmScaleSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmScaleSelect(KitSession& session, QWidget* parent = nullptr);
    ~frmScaleSelect() override;

    // Set before load(), read after the window closed.
    bool m_bMultiSelect = true;
    bool m_bCancel = true;
    QString m_strScales;
    int m_iDeptID = -1;
    // The reachability test to run; empty for <root>/bin/Echoprobe.
    QString m_strProbeProgram;
    // Scales that start unticked in a multi-select list (a copy's source).
    QStringList m_startUnticked;

    // Reads the lists and starts the probes. False when the database could
    // not be read (reported); the window must then not be shown.
    bool load();

    const ScaleSelection& selection() const { return m_selection; }
    int runningProbes() const;

    QTreeWidget* lvwScale() const { return m_lvwScale; }
    QTreeWidget* wndStore() const { return m_wndStore; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QMenu* mnuPopup() const { return m_mnuPopup; }

    // CollectSelectedScales: closes with the result, or tells the user that
    // no scale is checked and stays open.
    void confirm();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void startProbes();
    void refreshList();
    void refreshGrid();
    void listItemChanged(QTreeWidgetItem* item, int column);
    void gridItemChanged(QTreeWidgetItem* item, int column);
    void gridSelectionChanged();
    std::vector<int> highlightedItems() const;

    KitSession& m_session;
    ScaleSelection m_selection;
    ScaleProbes* m_probes = nullptr;
    bool m_refreshing = false;

    QLabel* m_captionBar = nullptr;
    QTreeWidget* m_lvwScale = nullptr;
    QTreeWidget* m_wndStore = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QMenu* m_mnuPopup = nullptr;
};

} // namespace zd::kitlib

#pragma once
// The report program's main window: the command bars (menu bar, "Standard"
// tool bar and the report tree's pop-up), the report tree on the left, the
// description panel on the right and between them a divider the user drags
// to change the tree's width. The window comes back where it was closed,
// with the tree as wide as it was, from the user's own settings store.
//
// Every command runs here by its id; the report and group wizards and the
// report builder come from the ReportEditing given, and their commands stay
// disabled without one. A command that fails is reported and the window
// goes on.
#include "common/CommandActions.h"
#include "common/CommandRouter.h"
#include "reports/DividerLayout.h"
#include "reports/ReportCommandState.h"
#include "reports/ReportStore.h"
#include "reports/TotalsExport.h"

#include <QMainWindow>

#include <functional>

class QTreeWidgetItem;

namespace zd::report {

class ReportDivider;
class ReportEditing;
class ReportPanel;
class ReportTreeView;
struct ReportProgram;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The per-user store's keys and their defaults, in twips.
    static constexpr const char* kPlacementPrefix = "Main";
    static constexpr const char* kTreeWidthKey = "TreReportWidth";

    explicit frmMain(ReportProgram& program, ReportEditing* editing = nullptr, QWidget* parent = nullptr);
    ~frmMain() override;

    // The window load: placement, caption with the version, command bars,
    // tool bar and the report tree. A part that cannot be built is reported
    // and the window comes up without it.
    void Load();

    void BuildCommandBars();
    void BuildToolBar();
    // Fills the tree from the table Report, storing the built-in
    // definitions first when the table holds no row; ends with the root
    // selected and described. False when the table could not be read (reported).
    bool BuildTreReport();
    // Describes the selected node in the panel.
    void SetPicReportDisp();
    // Enabled states and check marks for the selected node.
    void UpdateCommandStates();

    // Runs the command; true when a handler ran to its end.
    bool Execute(int id);

    // Reads (operation 0) or resets (operation 1) one kind of report data on
    // scales the user picks.
    void RecvResetTotalFileFromScale(int operation, int kind);
    // Writes the export of the kind for today.
    void ExportRport(int kind);

    // The part of the window the command bars leave free, in twips.
    TwipsRect GetBarsClientRect() const;
    int treReportWidth() const { return m_treeWidth; }
    // Sets the tree's width (twips) and lays the window out again.
    void setTreReportWidth(int twips);
    void LayoutPanes();

    ReportProgram& program() const { return m_program; }
    ReportTreeView* reportTree() const { return m_tree; }
    ReportPanel* descriptionPanel() const { return m_panel; }
    ReportDivider* divider() const { return m_divider; }
    CommandActions* commandBars() const { return m_bars; }
    QTreeWidgetItem* selectedNode() const;
    NodeKind selectedKind() const;
    // The text of a key of the form "frmMain".
    QString frmMainText(const QString& key) const;

    // The reachability test the scale picker runs; empty for the root's own.
    void setProbeProgram(const QString& program) { m_probeProgram = program; }

    static int toTwips(int pixels, int dpi);
    static int toPixels(int twips, int dpi);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerCommands();
    void showTreePopup(const QPoint& globalPos);
    void DeleteReport();
    void DeleteGroup();
    void deleteSelected(NodeKind kind, const char* textKey, const char* titleKey, const char* source,
                        bool (ReportStore::*remove)(const QString&));
    void ResetTotals(int kind);
    void ScaleConfig();
    void ChooseLanguage(const QString& language);
    void runEditing(const std::function<void(ReportEditing&)>& work);
    bool confirm(const QString& textKey, const QString& titleKey, bool cancelByDefault);
    void runStep(const char* name, const std::function<void()>& step);
    void savePlacement();

    ReportProgram& m_program;
    ReportEditing* m_editing;
    CommandActions* m_bars = nullptr;
    CommandRouter m_router;
    QWidget* m_client = nullptr;
    ReportTreeView* m_tree = nullptr;
    ReportDivider* m_divider = nullptr;
    ReportPanel* m_panel = nullptr;
    int m_treeWidth = DividerLayout::kDefaultTreeWidth;
    QString m_probeProgram;
    bool m_unloaded = false;
};

} // namespace zd::report

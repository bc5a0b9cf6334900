/*
 * Runs the report program's main window: a tree of groups and reports at the left, a divider, and
 * a panel describing the selected node. The constructor creates and connects the parts; Load must
 * follow to restore the place and fill the bars and the tree. A command from a menu or the tool
 * bar goes to Execute, whose router calls the handler set in registerCommands, and the command
 * states are then worked out again from the selection. Pane widths are kept in twips and turned
 * into pixels in LayoutPanes. Closing saves the place and closes the databases once.
 */
#include "reports/frmMain.h"

#include "common/IniValues.h"
#include "common/MainSettings.h"
#include "common/MessageBoxes.h"
#include "common/WindowPlacement.h"
#include "reports/ReportCommands.h"
#include "reports/ReportDivider.h"
#include "reports/ReportDraft.h"
#include "reports/ReportEditing.h"
#include "reports/ReportPanel.h"
#include "reports/ReportPanelLines.h"
#include "reports/ReportProgram.h"
#include "reports/ReportTreeView.h"
#include "reports/TotalsExchange.h"
#include "scaledialogs/KitScalePicker.h"
#include "scaledialogs/clsScaleConfig.h"

#include <QCloseEvent>
#include <QDate>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <exception>

#ifndef REPORT_VERSION_MAJOR
// Only the major number is tested, so a build that sets it must set the other two as well. With
// these values the title ends in V1.0.0.
#define REPORT_VERSION_MAJOR 1
#define REPORT_VERSION_MINOR 0
#define REPORT_VERSION_PATCH 0
#endif

namespace zd::report {

namespace {
constexpr WindowPlacement::Defaults kMainDefaults{1000, 1000, 9500, 9500};
} // namespace

frmMain::frmMain(ReportProgram& program, ReportEditing* editing, QWidget* parent)
    : QMainWindow(parent),
      m_program(program),
      m_editing(editing),
      m_router(&program.reporter, &ReportCommands::isPopup)
{
    setObjectName(QStringLiteral("frmMain"));
    m_bars = new CommandActions(this);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(m_client);
    m_tree = new ReportTreeView(m_client);
    m_divider = new ReportDivider(m_client);
    m_panel = new ReportPanel(m_client);
    // The three panes have no layout manager; the filter tells when the client area changes its
    // size so that LayoutPanes can place them.
    m_client->installEventFilter(this);

    connect(m_bars, &CommandActions::commandTriggered, this, [this](int id) { Execute(id); });
    connect(m_bars, &CommandActions::aboutToShowMenu, this, &frmMain::UpdateCommandStates);
    // The description and the command states both depend on the selected node, so they are renewed
    // together.
    connect(m_tree, &ReportTreeView::selectedNodeChanged, this, [this] {
        SetPicReportDisp();
        UpdateCommandStates();
    });
    connect(m_tree, &ReportTreeView::popupRequested, this, &frmMain::showTreePopup);
    connect(m_divider, &ReportDivider::dragged, this,
            [this](int x) { setTreReportWidth(toTwips(x, logicalDpiX())); });
    // While the divider is dragged only the panes move; the description is built anew once, when
    // it is let go.
    connect(m_divider, &ReportDivider::released, this, [this] {
        m_tree->viewport()->update();
        SetPicReportDisp();
    });
    registerCommands();
}

// The child objects outlive this destructor's body and are deleted by the base classes, when the
// members of frmMain are already gone. A signal or event they send on the way would reach a
// half-destroyed window, hence the cuts here. A further sender connected to this window may need
// to join the list.
frmMain::~frmMain()
{
    for (QObject* sender : {static_cast<QObject*>(m_bars), static_cast<QObject*>(m_tree),
                            static_cast<QObject*>(m_divider)})
        disconnect(sender, nullptr, this, nullptr);
    m_client->removeEventFilter(this);
}

// At 96 dpi one pixel is 15 twips, so 100 pixels give 1500. A resolution of zero or less counts as
// 96, which also avoids a division by zero.
int frmMain::toTwips(int pixels, int dpi)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / (dpi > 0 ? dpi : 96)));
}

// The result is rounded to whole pixels: 1000 twips at 96 dpi are 66.67, so 67 pixels, and these
// convert back to 1005 twips.
int frmMain::toPixels(int twips, int dpi)
{
    return static_cast<int>(std::lround(twips * (dpi > 0 ? dpi : 96) / 1440.0));
}

QString frmMain::frmMainText(const QString& key) const
{
    return m_program.GetLangString(QStringLiteral("frmMain"), key);
}

// Exceptions derived from std::exception are caught here. A step that signals failure by its
// return value, as BuildTreReport does, has to report it itself.
void frmMain::runStep(const char* name, const std::function<void()>& step)
{
    // A part that cannot be built is reported; the window comes up without it.
    try {
        step();
    } catch (const std::exception& e) {
        m_program.reporter.report(QStringLiteral("Form_Load (%1)").arg(QString::fromLatin1(name)),
                                  QString::fromLocal8Bit(e.what()));
    }
}

// The place and the tree width come first, since the steps below use the window's size. The tree
// must be filled before its names can be measured, and the commands exist only after the bars are
// built, so their states are set last.
void frmMain::Load()
{
    const WindowPlacement placement(QString::fromLatin1(ReportProgram::kTitle));
    placement.restore(this, QString::fromLatin1(kPlacementPrefix), kMainDefaults);
    // A first start opens in the middle of the screen rather than near its
    // top-left corner: the wizard's steps, wider than the window, open
    // centred over it and need room on both sides of it for that.
    if (!placement.stored(QString::fromLatin1(kPlacementPrefix))) {
        if (const QScreen* s = screen())
            setGeometry(WindowPlacement::centredOver(s->availableGeometry(), size(), s->availableGeometry()));
    }
    WindowPlacement::fitOnScreen(this);
    m_treeWidth = static_cast<int>(
        std::lround(placement.readNumber(QString::fromLatin1(kTreeWidthKey), DividerLayout::kDefaultTreeWidth)));

    setWindowTitle(frmMainText(QStringLiteral("Caption")) +
                   QStringLiteral("  V%1.%2.%3").arg(REPORT_VERSION_MAJOR).arg(REPORT_VERSION_MINOR).arg(
                       REPORT_VERSION_PATCH));
    runStep("BuildCommandBars", [this] { BuildCommandBars(); });
    runStep("BuildToolBar", [this] { BuildToolBar(); });
    runStep("BuildTreReport", [this] { BuildTreReport(); });
    // Without a width of the user's, the tree takes the room its names need,
    // up to half the window: the built-in reports' names are whole in the
    // first window, and the description keeps the other half.
    if (placement.readNumber(QString::fromLatin1(kTreeWidthKey), -1) < 0) {
        // The fallback of -1 above tells a missing width from a stored one. Names needing 300
        // pixels in a window 640 wide pass the limit of 320 and ask for 4500 twips at 96 dpi; the
        // default width stays if it is larger.
        const int needed = std::min(m_tree->widthForNames(), width() / 2);
        m_treeWidth = std::max(m_treeWidth, toTwips(needed, logicalDpiX()));
    }
    UpdateCommandStates();
}

void frmMain::BuildCommandBars()
{
    CommandActions::Services services;
    services.caption = [this](const QString& key) { return frmMainText(key); };
    m_bars->BuildMenuBar(ReportCommands::menuBar(), services);
    // The Setting menu (scale configuration and language) is for a report
    // program run on its own, as the settings file says; it is read once.
    const bool independent = IniValues::GetFromINI(QStringLiteral("REPORT"), QStringLiteral("INDEPENDENT"),
                                                   m_program.settingsPath, 255,
                                                   IniValues::Cleaning::Raw) == QLatin1String("1");
    // The menu is hidden, not left out, so its commands still exist and receive states like the
    // others.
    if (QMenu* setting = m_bars->popup(cmd::MenuSetting))
        setting->menuAction()->setVisible(independent);
}

void frmMain::BuildToolBar()
{
    CommandActions::Services services;
    services.caption = [this](const QString& key) { return frmMainText(key); };
    QToolBar* bar = m_bars->BuildToolBar(QStringLiteral("Standard"), ReportCommands::standardToolBar(), services);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// Rebuilds the whole tree from the database, with the root selected afterwards. The result is
// false when adding the built-in reports or reading groups or reports failed; the root is there in
// either case, so the window stays usable.
bool frmMain::BuildTreReport()
{
    ReportStore store(m_program.mainDb);
    const auto textOf = [this](const QString& form, const QString& key) {
        return m_program.GetLangString(form, key);
    };
    bool ok = store.InsertBuiltInsIfEmpty(textOf);
    if (!ok)
        m_program.reporter.report(QStringLiteral("BuildTreReport"), store.lastError());
    QTreeWidgetItem* root = m_tree->ResetToRoot(frmMainText(QStringLiteral("msgDataReport")));
    if (ok) {
        const auto groups = store.Groups();
        ok = groups.has_value();
        // When the groups could not be read the list is empty and the loop does nothing; the
        // report follows below.
        for (const QString& group : groups.value_or(QStringList())) {
            QTreeWidgetItem* node = m_tree->AddGroupNode(group);
            const auto reports = store.ReportsOf(group);
            // Stopping at the first failure keeps lastError about this one, as a further call on
            // the store might replace it. The groups added so far remain, the last of them without
            // reports.
            if (!reports) {
                ok = false;
                break;
            }
            for (const QString& name : *reports)
                m_tree->AddReportNode(node, name);
        }
        if (!ok)
            m_program.reporter.report(QStringLiteral("BuildTreReport"), store.lastError());
    }
    root->setExpanded(true);
    {
        // With the tree's signals held back, its selection handler does not run; the two calls
        // after the block do that work once, even if selecting the root changed nothing.
        const QSignalBlocker quiet(m_tree);
        m_tree->SelectNode(root);
    }
    SetPicReportDisp();
    UpdateCommandStates();
    return ok;
}

QTreeWidgetItem* frmMain::selectedNode() const
{
    return m_tree->selectedNode();
}

NodeKind frmMain::selectedKind() const
{
    return m_tree->selectedKind();
}

// A report's definition is read from the database at every call, so calling this again after an
// edit is enough to show the new state. Having no node selected falls under the default case and
// shows the root's text.
void frmMain::SetPicReportDisp()
{
    const auto textOf = [this](const QString& key) { return frmMainText(key); };
    QTreeWidgetItem* node = selectedNode();
    switch (ReportTreeView::kindOf(node)) {
    case NodeKind::Report: {
        ReportStore store(m_program.mainDb);
        bool failed = false;
        const auto definition = store.Load(node->text(0), &failed);
        if (failed)
            m_program.reporter.report(QStringLiteral("SetPicReportDisp (%1)").arg(node->text(0)), store.lastError());
        // A field without an entry in the language table appears under its own name: PLU_No is
        // then shown as PLU_No.
        const auto caption = [this](int type, const QString& field) {
            const QString text = m_program.GetLangString(ReportDraft::FieldCaptionPrefixOf(type), field);
            return text.isEmpty() ? field : text;
        };
        m_panel->setLines(
            ReportPanelLines::ReportView(node->text(0), definition, textOf, QDate::currentDate(), {}, caption));
        break;
    }
    case NodeKind::Group:
        m_panel->setLines(ReportPanelLines::GroupView(node->text(0), textOf));
        break;
    default:
        m_panel->setLines(ReportPanelLines::RootView(textOf));
        break;
    }
}

void frmMain::UpdateCommandStates()
{
    // Once the window has closed, a late call does nothing, such as the one Execute makes after a
    // command that closed it.
    if (m_unloaded)
        return;
    ReportCommandInput in;
    in.selected = selectedKind();
    in.language = m_program.language;
    in.editingAvailable = m_editing != nullptr;
    for (int id : m_bars->commandIds())
        m_bars->applyState(id, ReportCommandState::evaluate(id, in));
}

// The states are worked out after the command because it may have changed the selection, for
// example by deleting the selected report. The result is what the router returned, not whether the
// command's work succeeded.
bool frmMain::Execute(int id)
{
    const bool ran = m_router.Execute(id);
    UpdateCommandStates();
    return ran;
}

// ------------------------------------------------------------------ layout

TwipsRect frmMain::GetBarsClientRect() const
{
    // The central area is what the menu bar and the tool bar leave free;
    // its own corner is the origin of the tree, divider and panel.
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    // A client area of 800 by 600 pixels at 96 dpi gives 12000 by 9000 twips.
    return TwipsRect{0, 0, toTwips(m_client->width(), dpiX), toTwips(m_client->height(), dpiY)};
}

// The width is a wish: LayoutPanes replaces it with the one DividerLayout allows.
void frmMain::setTreReportWidth(int twips)
{
    m_treeWidth = twips;
    LayoutPanes();
}

void frmMain::LayoutPanes()
{
    // Before the window shows, its client area has no size of its own yet:
    // the clamps would cut the stored width down to it.
    if (isMinimized() || !isVisible())
        return;
    const DividerPlaces places = DividerLayout::Place(GetBarsClientRect(), m_treeWidth);
    // The clamped width is what later resizes start from and what savePlacement stores, which is
    // why the early return above matters.
    m_treeWidth = places.treeWidth;
    const int dpiX = logicalDpiX();
    const int height = m_client->height();
    // Edges are converted, not widths, and the divider fills whatever lies between the two. The
    // panes therefore meet exactly, with no gap or overlap of a pixel from rounding.
    const int treeRight = toPixels(places.tree.Right, dpiX);
    const int panelLeft = toPixels(places.panel.Left, dpiX);
    // A width below nothing (a window narrower than the clamps allow) leaves
    // that part where it was; the others still move.
    if (treeRight >= 0)
        m_tree->setGeometry(0, 0, treeRight, height);
    if (panelLeft >= treeRight && treeRight >= 0)
        m_divider->setGeometry(treeRight, 0, panelLeft - treeRight, height);
    if (m_client->width() - panelLeft >= 0)
        m_panel->setGeometry(panelLeft, 0, m_client->width() - panelLeft, height);
    // A new size can push the selected node out of sight.
    if (QTreeWidgetItem* node = selectedNode())
        m_tree->scrollToItem(node);
}

// LayoutPanes returns early while the window is hidden, so this is where the width found by Load
// first takes effect.
void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    LayoutPanes();
}

// Watching the client area rather than the window also catches a change that comes from the bars
// alone. The event is passed on, so the client area still handles it.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        LayoutPanes();
    return QMainWindow::eventFilter(watched, event);
}

// A minimised window writes nothing, neither place nor tree width, so the values of an earlier run
// stay. The tree width is stored in twips and is thus independent of the screen's resolution.
void frmMain::savePlacement()
{
    if (isMinimized())
        return;
    const WindowPlacement placement(QString::fromLatin1(ReportProgram::kTitle));
    placement.save(this, QString::fromLatin1(kPlacementPrefix));
    if (!placement.writeText(QString::fromLatin1(kTreeWidthKey), QString::number(m_treeWidth)))
        m_program.reporter.report(QStringLiteral("Form_Unload"),
                                  QStringLiteral("The window's place could not be kept for the next start."));
}

// A window can receive more than one close event; the flag lets the saving and the closing of the
// databases happen for the first alone. It is set before the databases close, so that
// UpdateCommandStates is already quiet by then.
void frmMain::closeEvent(QCloseEvent* event)
{
    if (!m_unloaded) {
        savePlacement();
        m_unloaded = true;
        m_program.CloseDatabases();
    }
    QMainWindow::closeEvent(event);
}

// ------------------------------------------------------------------ commands

void frmMain::registerCommands()
{
    m_router.setHandler(cmd::DeleteReport, [this] { DeleteReport(); });
    m_router.setHandler(cmd::DeleteGroup, [this] { DeleteGroup(); });
    m_router.setHandler(cmd::NewReport, [this] { runEditing([this](ReportEditing& e) { e.NewReport(*this); }); });
    m_router.setHandler(cmd::EditReport, [this] { runEditing([this](ReportEditing& e) { e.EditReport(*this); }); });
    m_router.setHandler(cmd::NewGroup, [this] { runEditing([this](ReportEditing& e) { e.NewGroup(*this); }); });
    m_router.setHandler(cmd::RenameGroup, [this] { runEditing([this](ReportEditing& e) { e.RenameGroup(*this); }); });
    // One handler serves both commands, with print captured by value; without a selected node it
    // does nothing.
    for (bool print : {false, true}) {
        m_router.setHandler(print ? cmd::Print : cmd::Preview, [this, print] {
            runEditing([this, print](ReportEditing& e) {
                if (QTreeWidgetItem* node = selectedNode())
                    e.ShowReport(*this, node->text(0), print);
            });
        });
    }
    // The command ids of the kinds must follow one another in the order of the kinds: kind 3 is
    // ReceivePluTotals + 3 for reading and ResetPluTotals + 3 for the reset. A gap or another
    // order in the ids would run the wrong kind. The reset goes through ResetTotals, which asks
    // first.
    for (int kind = 0; kind < TotalsExchange::kKinds; ++kind) {
        m_router.setHandler(cmd::ReceivePluTotals + kind,
                            [this, kind] { RecvResetTotalFileFromScale(TotalsExchange::Read, kind); });
        m_router.setHandler(cmd::ResetPluTotals + kind, [this, kind] { ResetTotals(kind); });
    }
    m_router.setHandler(cmd::ScaleConfig, [this] { ScaleConfig(); });
    for (int id : {cmd::LanguageEnglish, cmd::LanguageChinese, cmd::LanguageOther})
        m_router.setHandler(id, [this, id] { ChooseLanguage(ReportCommands::languageOf(id)); });
    for (int id : {cmd::ExportPluDayTotals, cmd::ExportPluTotalTotals, cmd::ExportReceiptDetails,
                   cmd::ExportReceiptTotals})
        m_router.setHandler(id, [this, id] { ExportRport(ReportCommands::exportKind(id)); });
}

void frmMain::runEditing(const std::function<void(ReportEditing&)>& work)
{
    // Without the wizards the commands are disabled; a key press that still
    // reaches one does nothing.
    if (m_editing)
        work(*m_editing);
}

// The menu is missing if building the bars failed, and a click beside the nodes may leave nothing
// selected; neither opens anything. The states are renewed just before the menu shows.
void frmMain::showTreePopup(const QPoint& globalPos)
{
    QMenu* menu = m_bars->popup(cmd::PopupTree);
    if (!menu || selectedKind() == NodeKind::None)
        return;
    UpdateCommandStates();
    menu->popup(globalPos);
}

// Any answer but OK counts as a no. cancelByDefault decides which of the two buttons Enter
// presses.
bool frmMain::confirm(const QString& textKey, const QString& titleKey, bool cancelByDefault)
{
    const auto answer = MessageBoxes::show(this, frmMainText(titleKey), frmMainText(textKey),
                                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                                           cancelByDefault ? QMessageBox::Cancel : QMessageBox::Ok);
    return answer == QMessageBox::Ok;
}

void frmMain::DeleteReport()
{
    deleteSelected(NodeKind::Report, "msgDeleteReport", "msgDeleteReportTitle", "DeleteReport",
                   &ReportStore::DeleteReport);
}

void frmMain::DeleteGroup()
{
    deleteSelected(NodeKind::Group, "msgDeleteGroup", "msgDeleteGroupTitle", "DeleteGroup",
                   &ReportStore::DeleteGroup);
}

// Shared by both delete commands; remove is the store's method for the kind. The kind of the node
// is checked again here, so a command that arrives while another kind is selected deletes nothing.
// The name shown in the tree is the key handed to the store.
void frmMain::deleteSelected(NodeKind kind, const char* textKey, const char* titleKey, const char* source,
                             bool (ReportStore::*remove)(const QString&))
{
    QTreeWidgetItem* node = selectedNode();
    if (ReportTreeView::kindOf(node) != kind)
        return;
    if (!confirm(QString::fromLatin1(textKey), QString::fromLatin1(titleKey), false))
        return;
    ReportStore store(m_program.mainDb);
    // The tree follows the table only once the table has changed.
    if (!(store.*remove)(node->text(0))) {
        m_program.reporter.report(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(source), node->text(0)),
                                  store.lastError());
        return;
    }
    // Reached only after a successful delete; taking out the one node spares reading the whole
    // tree again.
    m_tree->RemoveNode(node);
}

void frmMain::ResetTotals(int kind)
{
    // Deleting the totals on the scales cannot be undone: Enter alone does
    // not confirm it.
    if (!confirm(QStringLiteral("msgResetReport"), QStringLiteral("msgResetReportTitle"), true))
        return;
    RecvResetTotalFileFromScale(TotalsExchange::Reset, kind);
}

// Picker and link live for this one run. The picker has this window as its owner, and the choice
// of scales and the run itself lie with TotalsExchange.
void frmMain::RecvResetTotalFileFromScale(int operation, int kind)
{
    kitlib::KitScalePicker picker(QString(), this);
    picker.setProbeProgram(m_probeProgram);
    KvzTotalsLink link;
    TotalsExchange::RecvResetTotalFileFromScale(operation, kind, picker, link);
}

// The kind here is the exporter's own numbering (0, 1, 7 and 8), not that of TotalsExchange. The
// exporter reports its failures itself.
void frmMain::ExportRport(int kind)
{
    TotalsExport exporter(m_program.mainDb, m_program.programFolder, m_program.reporter);
    exporter.ExportRport(kind, QDate::currentDate());
}

void frmMain::ScaleConfig()
{
    kitlib::clsScaleConfig config;
    config.m_pParent = this;
    config.Show();
}

void frmMain::ChooseLanguage(const QString& language)
{
    // The running program keeps its texts and check marks; the choice holds
    // from the next start. A settings file that cannot be written has been
    // reported.
    if (!MainSettings::writeKey(m_program.settingsPath, QStringLiteral("Setting"), QStringLiteral("Language"), language,
                                m_program.reporter))
        return;
    // Shown only after the setting was written, so the user is not promised a language that the
    // next start would not find.
    MessageBoxes::show(this, QString::fromLatin1(ReportProgram::kTitle),
                       frmMainText(QStringLiteral("msgLangAvailableNextStart")), QMessageBox::Ok,
                       QMessageBox::Information);
}

} // namespace zd::report

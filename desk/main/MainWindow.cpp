#include "desk/main/MainWindow.h"

#include "common/FormTranslator.h"
#include "common/IniValues.h"
#include "common/MainSettings.h"
#include "common/TextNumbers.h"
#include "common/WindowPlacement.h"
#include "desk/Program.h"
#include "desk/main/CommandBars.h"
#include "desk/main/CommandIds.h"
#include "desk/main/DockingPanes.h"
#include "desk/main/EditorPages.h"
#include "desk/main/MainMessages.h"
#include "common/GridLayout.h"
#include "desk/main/MainWindowRules.h"
#include "desk/main/SelectionPanel.h"
#include "desk/receive/MainWindowReceiving.h"
#include "desk/send/MainWindowSending.h"
#include "desk/send/ScaleSending.h"
#include "desk/main/frmFieldChooser.h"
#include "desk/plu/PluEditor.h"
#include "desk/plu/PluEditorPanel.h"
#include "desk/plu/PluWorkspace.h"
#include "desk/store/PropertyDialog.h"
#include "desk/store/StoreRepository.h"
#include "desk/store/StoreTreeView.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/LinkContext.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <array>
#include <exception>

#ifndef ZOLTDESK_VERSION_MAJOR
#define ZOLTDESK_VERSION_MAJOR 1
#define ZOLTDESK_VERSION_MINOR 0
#define ZOLTDESK_VERSION_PATCH 0
#endif

namespace zd::desk {

MainWindow::MainWindow(Program& program, LoginFunction login, QWidget* parent)
    : QMainWindow(parent), m_program(program), m_login(std::move(login)), m_dispatcher(&program.reporter)
{
    setObjectName(QStringLiteral("frmMain"));
    m_plu = new PluWorkspace(m_program, this, this);
    m_plu->setUserName(m_program.userName);
    setCentralWidget(m_plu->pluGrid());
    treStore = new StoreTreeView(this);
    picFrameSelect = new SelectionPanel(this);
    m_bars = new CommandBars(this);
    m_panes = new DockingPanes(this);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    registerCommands();
    connect(m_bars, &CommandBars::commandTriggered, this, [this](int id) { Execute(id); });
    connect(m_bars, &CommandBars::aboutToShowMenu, this, &MainWindow::UpdateCommandStates);
    connect(m_panes, &DockingPanes::layoutChanged, this, &MainWindow::UpdateCommandStates);
    connect(m_plu, &PluWorkspace::selectionChanged, this, &MainWindow::UpdateCommandStates);
    // A save or a delete can add or remove departments and main groups that
    // the tree shows; the workspace then asks for the tree to be built again.
    connect(m_plu, &PluWorkspace::storeTreeRebuildRequested, this, &MainWindow::BuildStoreTree);
    connect(m_plu, &PluWorkspace::storeNodeUpdateRequested, this, &MainWindow::UpdateStoreNode);
    // What was saved or deleted shows in the status bar.
    connect(m_plu, &PluWorkspace::pluSaved, this,
            [this](int pluNo) { showStatus(frmMainText(QStringLiteral("msgStatusPLUSaved")).arg(pluNo)); });
    connect(m_plu, &PluWorkspace::plusDeleted, this, [this](const QList<int>& numbers) {
        QStringList list;
        for (int n : numbers)
            list << QString::number(n);
        showStatus(frmMainText(QStringLiteral("msgStatusPLUDeleted")).arg(list.join(QStringLiteral(", "))));
    });
    connect(treStore, &StoreTreeView::nodeActivated, this, [this](QTreeWidgetItem* node) {
        ListNodePLUs(node);
        UpdateCommandStates();
    });
    connect(treStore, &StoreTreeView::popupRequested, this, &MainWindow::showNodePopup);
    connect(treStore, &StoreTreeView::moveRequested, this, &MainWindow::moveMainGroup);
    treStore->setRenameHandler([this](QTreeWidgetItem* item, const QString& text) { return renameNode(item, text); });
    // The window sees key presses before its controls.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    // The panes and views report their own teardown; the window that would
    // answer is already half gone.
    for (QObject* sender : {static_cast<QObject*>(m_panes), static_cast<QObject*>(m_bars),
                            static_cast<QObject*>(m_plu), static_cast<QObject*>(treStore)})
        disconnect(sender, nullptr, this, nullptr);
}

void MainWindow::runStep(const char* name, const std::function<void()>& step)
{
    // A part that cannot be built is reported; the window comes up without it.
    try {
        step();
    } catch (const std::exception& e) {
        m_program.reporter.report(QStringLiteral("Form_Load (%1)").arg(QString::fromLatin1(name)),
                                  QString::fromLocal8Bit(e.what()));
    } catch (...) {
        m_program.reporter.report(QStringLiteral("Form_Load (%1)").arg(QString::fromLatin1(name)),
                                  QStringLiteral("unknown failure"));
    }
}

QString MainWindow::frmMainText(const QString& key) const
{
    return m_program.texts ? m_program.texts->GetLangString(QStringLiteral("frmMain"), key) : key;
}

void MainWindow::showStatus(const QString& text)
{
    statusBar()->showMessage(text);
}

QString MainWindow::globalText(const QString& key) const
{
    return m_program.texts ? m_program.texts->GetLangString(QStringLiteral("Global"), key) : key;
}

FormLook MainWindow::formLook() const
{
    // The main program's translation sets captions and looks only; rights
    // act on the commands and the editor's buttons, never on any captioned
    // control (that rule is the dialog library's).
    return FormLook::fromSettings(m_program.settings, m_backColor);
}

void MainWindow::Load()
{
    runStep("BackColor", [&] { m_backColor = palette().color(QPalette::Window); });
    runStep("Store", [&] {
        StoreRepository(m_program.connections)
            .ensureDefaultRows({frmMainText(QStringLiteral("DefaultStore")), frmMainText(QStringLiteral("DefaultDept")),
                                frmMainText(QStringLiteral("DefaultMainGroup"))});
    });
    runStep("Placement", [&] {
        const WindowPlacement placement(QString::fromLatin1(Program::kTitle));
        placement.restore(this, QStringLiteral("Main"), WindowPlacement::kMain);
        // The first start opens on the screen's free area rather than at the
        // stored default, far too small for the panes; a rectangle kept from
        // a larger screen is brought back onto this one. Once the window
        // manager has framed the window, the frame is fitted there too.
        if (!placement.stored(QStringLiteral("Main"))) {
            if (const QScreen* s = screen())
                setGeometry(s->availableGeometry());
        }
        WindowPlacement::fitOnScreen(this);
        // A window closed maximised opens maximised.
        if (placement.maximized(QStringLiteral("Main")))
            setWindowState(windowState() | Qt::WindowMaximized);
        m_frameToFit = true;
    });
    runStep("SetFormLangString", [&] {
        if (m_program.texts)
            FormTranslator::SetFormLangString(this, *m_program.texts, formLook());
        picFrameSelect->fitButtonsToCaptions();
    });
    runStep("Caption", [&] {
        const QString edition = IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("VersionType"),
                                                      m_program.settingsPath);
        setWindowTitle(MainWindowRules::caption(windowTitle(), ZOLTDESK_VERSION_MAJOR, ZOLTDESK_VERSION_MINOR,
                                                ZOLTDESK_VERSION_PATCH, edition));
    });
    runStep("BuildCommandBars", [&] {
        BuildCommandBars();
        BuildStandardToolbar();
    });
    runStep("LoadGridLayout", [&] { LoadGridLayouts(); });
    runStep("BuildStoreTree", [&] { BuildStoreTree(); });
    runStep("CreateDockingPanes", [&] { CreateDockingPanes(); });
    runStep("Resize", [&] {
        if (QTreeWidgetItem* node = treStore->selectedNode())
            treStore->scrollToItem(node);
    });
    // The chooser shows once this window is on the screen: shown before,
    // a window manager stacks it under the window it belongs to.
    m_showFieldChooserAtStart = m_program.settings.showFieldChooser;
    runStep("CurrentMainGroup", [&] { m_plu->setCurrentMainGroup(StoreRepository::kDefaultMainGroup); });
    runStep("LoadMGProperties", [&] {
        LoadMGProperties();
        if (auto e = m_program.barcodeDictionary.LoadBarcodeDictionary(m_program.connections.main()))
            e->reportTo(m_program.reporter);
    });
    runStep("ResetItemsmith", [&] {
        m_plu->ResetItemsmith();
        m_plu->ItemsmithEnabled(false);
        m_plu->ItemsmithCmdEnabled(QStringLiteral("Form load"));
    });
    runStep("LibraryObjects", [&] { m_objects.create(m_program.reporter); });
    runStep("Sending", [&] { MainWindowSending::attach(*this); });
    runStep("Receiving", [&] { MainWindowReceiving::attach(*this); });
    runStep("EnableTraceability", [&] {
        const QString value = IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("EnableTraceability"),
                                                    m_program.settingsPath, 5120);
        if (QWidget* frame = m_plu->editorPanel()->findChild<QWidget*>(QStringLiteral("fraTraceability")))
            frame->setVisible(TextNumbers::leadingNumber(value) != 0);
    });
    UpdateCommandStates();
}

// ------------------------------------------------------------------ bars

namespace {
CommandBars::Services barServices(Program& p, const std::function<QString(const QString&)>& caption)
{
    CommandBars::Services s;
    s.caption = caption;
    s.permitted = [&p](const QString& key) { return p.GetSecurityPermission(QStringLiteral("frmMain"), key); };
    s.useMainGroup = p.settings.useMainGroup;
    s.administrator = p.administrator;
    return s;
}
} // namespace

void MainWindow::BuildCommandBars()
{
    const auto services = barServices(m_program, [this](const QString& key) { return frmMainText(key); });
    m_bars->BuildCommandBars(services);
    BuildToolMenu();
}

void MainWindow::BuildStandardToolbar()
{
    m_bars->BuildStandardToolbar(barServices(m_program, [this](const QString& key) { return frmMainText(key); }));
}

void MainWindow::BuildToolMenu()
{
    std::vector<ToolEntry> tools;
    const int count = UserTools::ToolsCount(m_program.settingsPath);
    for (int n = 1; n <= count; ++n)
        tools.push_back(UserTools::LoadToolMenuEntries(m_program.settingsPath, n));
    m_bars->BuildToolMenu(barServices(m_program, [this](const QString& key) { return frmMainText(key); }),
                          m_program.programFolder, m_program.rootFolder, tools);
}

void MainWindow::ApplyCommandRights()
{
    m_bars->applyRights(barServices(m_program, [this](const QString& key) { return frmMainText(key); }));
}

QAction* MainWindow::commandAction(int id) const
{
    return m_bars->action(id);
}

QMenu* MainWindow::popupMenu(int id) const
{
    return m_bars->popup(id);
}

frmFieldChooser* MainWindow::fieldChooser() const
{
    return m_fieldChooser.data();
}

QDockWidget* MainWindow::pane(int paneId) const
{
    return m_panes->pane(paneId);
}

bool MainWindow::Execute(int id)
{
    return m_dispatcher.Execute(id);
}

SelectionContext MainWindow::selectionContext() const
{
    SelectionContext c;
    QTreeWidgetItem* node = treStore->selectedNode();
    if (!node)
        return c;
    switch (StoreTreeView::imageOf(node)) {
    case StoreTreeView::StoreImage:
        c.kind = NodeKind::Store;
        c.storeNode = node;
        break;
    case StoreTreeView::DeptImage:
        c.kind = NodeKind::Dept;
        c.deptNode = node;
        c.storeNode = treStore->storeNode();
        break;
    case StoreTreeView::MainGroupImage:
        c.kind = NodeKind::MainGroup;
        c.mainGroupNode = node;
        c.deptNode = node->parent();
        c.storeNode = treStore->storeNode();
        break;
    default:
        break;
    }
    c.storeNo = StoreTreeView::tagOf(c.storeNode);
    c.deptNo = StoreTreeView::tagOf(c.deptNode);
    c.mainGroupNo = StoreTreeView::tagOf(c.mainGroupNode);
    return c;
}

CommandStateInput MainWindow::stateInput() const
{
    CommandStateInput in;
    if (QTreeWidgetItem* node = treStore->selectedNode()) {
        switch (StoreTreeView::imageOf(node)) {
        case StoreTreeView::StoreImage: in.selectedNode = NodeKind::Store; break;
        case StoreTreeView::DeptImage: in.selectedNode = NodeKind::Dept; break;
        case StoreTreeView::MainGroupImage: in.selectedNode = NodeKind::MainGroup; break;
        default: break;
        }
        in.storeNodeSelected = StoreTreeView::keyOf(node) == QLatin1String("Root");
    }
    in.selectedPluRows = static_cast<int>(m_plu->selectedPluNumbers().size());
    in.fieldChooserShown = m_fieldChooser && m_fieldChooser->isVisible();
    in.statusBarVisible = !statusBar()->isHidden();
    const int paneIds[5] = {cmd::PanePage, cmd::PaneQuery, cmd::PaneStore, cmd::PaneSelect, cmd::PanePLUEdit};
    for (int i = 0; i < 5; ++i)
        in.paneOpen[i] = !m_panes->isClosed(paneIds[i]);
    in.language = m_program.settings.language;
    return in;
}

void MainWindow::UpdateCommandStates()
{
    // A window that is closing has given up its connections; the rights
    // cannot be read and nothing is left to enable.
    if (m_leaving)
        return;
    const CommandStateInput in = stateInput();
    Program& p = m_program;
    const CommandState::Permission permitted = [&p](const QString& key) {
        return p.GetSecurityPermission(QStringLiteral("frmMain"), key);
    };
    for (int id : m_bars->commandIds())
        m_bars->applyState(id, CommandState::evaluate(id, in, permitted));
}

// ------------------------------------------------------------------ panes and grids

QHeaderView* MainWindow::pluGridHeader() const
{
    QWidget* grid = m_plu->pluGrid();
    if (auto* table = qobject_cast<QTableView*>(grid))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(grid))
        return tree->header();
    return grid ? grid->findChild<QHeaderView*>() : nullptr;
}

void MainWindow::LoadGridLayouts()
{
    const QString layout = IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("PLUList"),
                                                 m_program.settingsPath, 5120);
    GridLayout::LoadGridLayout(pluGridHeader(), m_program.fieldTable, layout, true);
    GridLayout::buildColumns(picFrameSelect->model(), m_program.fieldTable);
    GridLayout::LoadGridLayout(picFrameSelect->grid()->horizontalHeader(), m_program.fieldTable, layout, false);
    GridLayout::followLayout(pluGridHeader(), picFrameSelect->grid()->horizontalHeader());
}

void MainWindow::CreateDockingPanes()
{
    QHash<int, QWidget*> hosted;
    hosted.insert(cmd::PanePage, m_plu->pageFrame());
    hosted.insert(cmd::PaneQuery, m_plu->queryFrame());
    hosted.insert(cmd::PaneStore, treStore);
    hosted.insert(cmd::PaneSelect, picFrameSelect);
    hosted.insert(cmd::PanePLUEdit, m_plu->editorPanel());
    const QString saved = IniValues::GetFromINI(QStringLiteral("Setting"), QStringLiteral("DockingPane"),
                                                m_program.settingsPath, DockingPanes::kLayoutBuffer);
    m_panes->CreateDockingPanes(
        hosted, saved, [this](const QString& key) { return frmMainText(key); },
        [this] { ApplyEditorPageVisibility(); });
}

void MainWindow::ApplyEditorPageVisibility()
{
    auto* panel = qobject_cast<PluEditorPanel*>(m_plu->editorPanel());
    if (!panel)
        return;
    // The frames lose their borders; the shown pages go into the strip in
    // their fixed order.
    std::array<bool, PluEditorPanel::PageCount> shown{};
    std::array<QString, PluEditorPanel::PageCount> captions{};
    const auto& pages = EditorPages::all();
    const auto visible = EditorPages::visible(m_program.settingsPath);
    for (int p = 0; p < PluEditorPanel::PageCount && p < static_cast<int>(pages.size()); ++p) {
        const EditorPage& page = pages[static_cast<size_t>(p)];
        if (auto* f = qobject_cast<QFrame*>(panel->page(static_cast<PluEditorPanel::Page>(p))))
            f->setFrameShape(QFrame::NoFrame);
        captions[static_cast<size_t>(p)] = globalText(page.captionKey);
        shown[static_cast<size_t>(p)] = std::any_of(visible.begin(), visible.end(),
                                                    [&](const EditorPage& v) { return v.frame == page.frame; });
    }
    panel->setPages(shown, captions);
}

void MainWindow::ShowFieldChooser()
{
    if (!m_fieldChooser && m_program.texts)
        m_fieldChooser = new frmFieldChooser(*m_program.texts, formLook(), this);
    if (!m_fieldChooser)
        return;
    m_fieldChooser->bind(pluGridHeader(), &m_program.fieldTable);
    m_fieldChooser->show();
    placeFieldChooser();
}

void MainWindow::placeFieldChooser()
{
    // Where the user put it last wins; until then it stands small at the
    // top right of the list, clear of the menus and the tree. Before the
    // window shows, the list has no place yet: showing the window asks again.
    if (!m_fieldChooser || !m_fieldChooser->isVisible() || !isVisible() ||
        WindowPlacement(QString::fromLatin1(Program::kTitle)).stored(QStringLiteral("FieldChooser")))
        return;
    QWidget* grid = m_plu->pluGrid();
    const int width = std::max({180, m_fieldChooser->minimumSizeHint().width(), m_fieldChooser->titleWidth()});
    const int height = std::clamp(grid->height() - 16, 120, 360);
    m_fieldChooser->resize(width, height);
    m_fieldChooser->move(grid->mapToGlobal(QPoint(std::max(0, grid->width() - width - 24), 8)));
}

void MainWindow::LoadMGProperties()
{
    if (auto e = m_program.mgProperties.LoadMGProperties(m_program.connections.main()))
        e->reportTo(m_program.reporter);
}

// ------------------------------------------------------------------ store tree

void MainWindow::BuildStoreTree(bool keepSelection)
{
    const QString selected = keepSelection && treStore->selectedNode() ? StoreTreeView::keyOf(treStore->selectedNode())
                                                                       : QString();
    StoreRepository repo(m_program.connections);
    if (!repo.ensureDefaultRows({frmMainText(QStringLiteral("DefaultStore")), frmMainText(QStringLiteral("DefaultDept")),
                                 frmMainText(QStringLiteral("DefaultMainGroup"))}))
        return;
    const auto hierarchy = repo.load(m_program.settings.useMainGroup);
    if (!hierarchy)
        return;
    treStore->setHierarchy(*hierarchy);
    QTreeWidgetItem* node = selected.isEmpty() ? nullptr : treStore->findByKey(selected);
    if (node)
        treStore->selectNode(node);
    ListNodePLUs(node ? node : treStore->storeNode());
    UpdateCommandStates();
}

void MainWindow::UpdateStoreNode(int mainGroup)
{
    const QString key = QStringLiteral("MG") + QString::number(mainGroup);
    if (m_program.settings.useMainGroup && !treStore->findByKey(key)) {
        // A department's first PLU may have made its main group.
        StoreRepository repo(m_program.connections);
        const std::optional<NamedRow> row = repo.readMainGroup(mainGroup);
        const std::optional<int> dept = repo.deptOfMainGroup(mainGroup);
        QTreeWidgetItem* deptNode =
            dept ? treStore->findByKey(QStringLiteral("Dept") + QString::number(*dept)) : nullptr;
        if (!row || !deptNode) {
            BuildStoreTree(true);
            return;
        }
        treStore->addNode(deptNode, key, row->name, StoreTreeView::MainGroupImage, mainGroup);
        deptNode->setExpanded(true);
    }
    QTreeWidgetItem* node = treStore->selectedNode();
    ListNodePLUs(node ? node : treStore->storeNode());
    UpdateCommandStates();
}

void MainWindow::RefreshPLUList()
{
    // The workspace rebuilds the tree through storeTreeRebuildRequested and
    // shows its remembered query again.
    m_plu->RefreshPLUList();
}

void MainWindow::ListNodePLUs(QTreeWidgetItem* node)
{
    if (!node)
        return;
    if (StoreTreeView::imageOf(node) == StoreTreeView::MainGroupImage)
        m_plu->setCurrentMainGroup(StoreTreeView::tagOf(node));
    m_plu->ListNodePLUs(StoreTreeView::keyOf(node));
}

void MainWindow::showNodePopup(QTreeWidgetItem* selected, const QPoint& globalPos)
{
    int popupId = 0;
    switch (StoreTreeView::imageOf(selected)) {
    case StoreTreeView::StoreImage: popupId = cmd::PopupStore; break;
    case StoreTreeView::DeptImage: popupId = cmd::PopupDept; break;
    case StoreTreeView::MainGroupImage: popupId = cmd::PopupMainGroup; break;
    default: return;
    }
    if (QMenu* menu = popupMenu(popupId)) {
        UpdateCommandStates();
        menu->popup(globalPos);
    }
}

// ------------------------------------------------------------------ ways out

void MainWindow::SaveWindowState()
{
    WindowPlacement(QString::fromLatin1(Program::kTitle)).save(this, QStringLiteral("Main"));
    // A settings file that could not be read was reported at the start.
    if (!m_program.settings.unreadable.isEmpty())
        return;
    const QString& ini = m_program.settingsPath;
    // A grid that never got its columns keeps the layout saved before.
    const QString grid = GridLayout::layoutText(pluGridHeader());
    if (!grid.isEmpty())
        MainSettings::writeKey(ini, QStringLiteral("Setting"), QStringLiteral("PLUList"), grid, m_program.reporter);
    MainSettings::writeKey(ini, QStringLiteral("Setting"), QStringLiteral("DockingPane"), m_panes->layoutText(),
                           m_program.reporter);
    MainSettings::writeKey(ini, QStringLiteral("Setting"), QStringLiteral("ShowFieldChooser"),
                           MainSettings::boolText(m_showFieldChooserAtStart || (m_fieldChooser && m_fieldChooser->isVisible())),
                           m_program.reporter);
    // The chooser keeps where the user put it, also when it is never closed
    // by itself.
    if (m_fieldChooser && m_fieldChooser->isVisible())
        WindowPlacement(QString::fromLatin1(Program::kTitle)).save(m_fieldChooser, QStringLiteral("FieldChooser"));
}

void MainWindow::leaveProgram()
{
    // The close asks what the user may still want to keep, and saves the
    // window's state only once it goes on.
    close();
}

bool MainWindow::exchangeRunning() const
{
    // A send counts from its picker to its last question; a read from the
    // scales (the received-PLU window's too) while the library runs it.
    MainWindowSending* sending = MainWindowSending::find(*this);
    return (sending && sending->sending().busy()) || zoltlink::LinkContext::current().busy;
}

void MainWindow::confirmEndDuringExchange()
{
    if (m_closeWhenIdle && m_closeWhenIdle->isActive())
        return;
    if (!MainMessages::yesNoQuestion(this, frmMainText(QStringLiteral("msgAskEndDuringExchange"))))
        return;
    showStatus(frmMainText(QStringLiteral("msgEndsAfterExchange")));
    // The result window shows how far the exchange is, and its Stop ends it
    // sooner; the click on this window's title bar put it behind.
    if (QPointer<zoltlink::FrmResult> result = zoltlink::LinkContext::current().resultWindow;
        result && result->isVisible()) {
        result->raise();
        result->activateWindow();
    }
    if (!m_closeWhenIdle) {
        m_closeWhenIdle = new QTimer(this);
        m_closeWhenIdle->setInterval(200);
        // The exchange and the command around it keep this window's events
        // running, and the command may still ask its last question once the
        // driver is done: the window closes when all of that has returned.
        connect(m_closeWhenIdle, &QTimer::timeout, this, [this] {
            if (exchangeRunning() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
                return;
            m_closeWhenIdle->stop();
            close();
        });
    }
    m_closeWhenIdle->start();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_leaving) {
        event->accept();
        return;
    }
    // Closing under a running exchange would take the databases from the
    // command that waits for it.
    if (exchangeRunning()) {
        confirmEndDuringExchange();
        event->ignore();
        return;
    }
    // The question is about what the editor shows: a closed editor pane
    // opens with it, and stays open when the user keeps the work.
    if (m_plu->editor().hasUnsavedChanges())
        m_panes->setClosed(cmd::PanePLUEdit, false);
    if (!m_plu->ConfirmLeaveEditor()) {
        event->ignore();
        return;
    }
    if (m_closeWhenIdle)
        m_closeWhenIdle->stop();
    m_leaving = true;
    SaveWindowState();
    // The other windows go first, the last opened first; floating panes
    // belong to this window and go with it.
    const auto windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* w = *it;
        if (w != this && w->isVisible() && !qobject_cast<QMenu*>(w) && !qobject_cast<QDockWidget*>(w))
            w->close();
    }
    m_objects.release();
    // The language and main connections end with the window; the users
    // connection stays until the program ends.
    m_program.connections.language().close();
    m_program.connections.main().close();
    event->accept();
}

void MainWindow::fitFrameOnce()
{
    // A window manager frames the window some time after it shows, and says
    // so with a move or a resize: from then on the frame, title bar and
    // all, must lie on the screen, not only the inside.
    if (!m_frameToFit || !isVisible() || frameGeometry() == geometry())
        return;
    m_frameToFit = false;
    WindowPlacement::fitFrameOnScreen(this);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    fitFrameOnce();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitFrameOnce();
    if (QTreeWidgetItem* node = treStore->selectedNode())
        treStore->scrollToItem(node);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Back from maximised, the window takes its former size, which at the
    // first start is the whole free area: its frame must fit there too.
    if (event->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) && !isMaximized())
        QMetaObject::invokeMethod(this, [this] { WindowPlacement::fitFrameOnScreen(this); }, Qt::QueuedConnection);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The panes get their starting sizes once the window has its own.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A window closed before it got here keeps what it had.
            if (m_leaving || !isVisible())
                return;
            m_panes->applyDefaultSizes(listHeightWanted());
            QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
            m_panes->raiseFloatingPanes();
            if (m_showFieldChooserAtStart)
                runStep("ShowFieldChooser", [&] { ShowFieldChooser(); });
            m_showFieldChooserAtStart = false;
            placeFieldChooser();
            UpdateCommandStates();
            fitFrameOnce();
        },
        Qt::QueuedConnection);
}

int MainWindow::listHeightWanted() const
{
    // The list is the heart of the window: on a large screen it shows this
    // many rows at the first start.
    constexpr int kListRows = 15;
    auto* grid = qobject_cast<QTableView*>(m_plu->pluGrid());
    if (!grid)
        return 0;
    // The header's hint is cached from before it had its columns.
    const int header = std::max(grid->horizontalHeader()->height(), grid->horizontalHeader()->sizeHint().height());
    return header + kListRows * grid->verticalHeader()->defaultSectionSize() +
           grid->horizontalScrollBar()->sizeHint().height() + 2 * grid->frameWidth();
}

// ------------------------------------------------------------------ keys

bool MainWindow::handleEditorKey(QKeyEvent* key)
{
    QWidget* editor = m_plu->editorPanel();
    auto* tabs = editor ? editor->findChild<QTabWidget*>(QStringLiteral("wndTabCtrl")) : nullptr;
    if (!tabs || tabs->count() == 0)
        return false;
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (mods & Qt::ControlModifier) {
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool backward = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            tabs->setCurrentIndex(MainWindowRules::nextPage(tabs->currentIndex(), tabs->count(), backward));
            return true;
        }
        return false;
    }
    if (mods & Qt::AltModifier) {
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        const int page = MainWindowRules::acceleratorPage(captions, key->key());
        if (page >= 0) {
            tabs->setCurrentIndex(page);
            return true;
        }
    }
    return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Keys of the window's own controls, also inside a floating pane.
        auto* w = qobject_cast<QWidget*>(watched);
        bool ours = false;
        for (QWidget* p = w; p && !ours; p = p->parentWidget())
            ours = p == this;
        if (ours && !QApplication::activeModalWidget() && handleEditorKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace zd::desk

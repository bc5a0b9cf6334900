// The main window on the offscreen platform: how it comes up, its command
// bars and rights, its panes and their saved layout, the ways out and what
// they save, the language and view commands, the selection panel and the
// editor's page keys.
#include "desk/tests/MainWindowFixture.h"

#include "desk/main/CommandBars.h"
#include "desk/main/CommandIds.h"
#include "desk/main/DockingPanes.h"
#include "desk/main/EditorPages.h"
#include "desk/main/MainWindowRules.h"
#include "desk/main/SelectionPanel.h"
#include "desk/main/SelectionPanelLayout.h"
#include "desk/main/frmFieldChooser.h"
#include "common/PluPageModel.h"
#include "desk/plu/PluEditor.h"
#include "desk/plu/PluEditorPanel.h"
#include "desk/plu/PluWorkspace.h"
#include "desk/send/MainWindowSending.h"
#include "desk/send/ScaleSending.h"
#include "desk/store/StoreTreeView.h"
#include "platform/clock.h"
#include "tests/support/LogText.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/PrintQString.h"

#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <QToolBar>

#include <functional>

using namespace zd;
using namespace zd::desk;
using zd::desk::mwtest::MainWindowFixture;

namespace {

// Collects the entries a user would see: separators and hidden actions are dropped and the menu's
// order is kept. Disabled entries stay in, so a test of rights has to look at isEnabled()
// separately.
QList<QAction*> visibleEntries(QMenu* menu)
{
    QList<QAction*> out;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator() && a->isVisible())
            out << a;
    }
    return out;
}

// Reads the command number each action carries in its "commandId" property. An action without that
// property yields 0 rather than being skipped, so an entry that lost its number shows up as a
// mismatch in the compared lists.
QList<int> ids(const QList<QAction*>& actions)
{
    QList<int> out;
    for (QAction* a : actions)
        out << a->property("commandId").toInt();
    return out;
}

// Adds nothing to the fixture and only gives the suite its name. GoogleTest builds a new object
// for each test, so each one gets its own test root, and with it its own settings file and
// databases.
class MainWindowTest : public MainWindowFixture {};

// Nothing is put into the tables beforehand, so the three rows can only come from the start-up and
// the window's load. The tree is then asked for the same things by key, a prefix plus the number,
// such as "Dept1" for department 1.
TEST_F(MainWindowTest, FirstStartMakesTheStoreWithItsDefaultDepartmentAndMainGroup)
{
    MainWindow& w = openWindow();
    EXPECT_EQ(mainDb().scalar("SELECT ST_Name FROM STORE WHERE ST_No = 1").toString(), "Store");
    EXPECT_EQ(mainDb().scalar("SELECT DP_Name FROM DEPT WHERE DP_No = 1 AND ST_No = 1").toString(), "Department");
    EXPECT_EQ(mainDb().scalar("SELECT MG_Name FROM MG WHERE MG_No = 1 AND DP_No = 1").toString(), "Main Group");
    StoreTreeView* tree = w.storeTree();
    ASSERT_NE(tree->findByKey("Root"), nullptr);
    ASSERT_NE(tree->findByKey("Dept1"), nullptr);
    ASSERT_NE(tree->findByKey("MG1"), nullptr);
    EXPECT_EQ(tree->selectedNode(), tree->storeNode());
}

TEST_F(MainWindowTest, LoadLeavesTheWindowReadyForWork)
{
    MainWindow& w = openWindow();
    EXPECT_EQ(w.windowTitle(), "Zoltdesk V1.0.0 ");
    EXPECT_EQ(w.pluWorkspace()->currentMainGroup(), 997);
    EXPECT_NE(w.kvz(), nullptr);
    EXPECT_NE(w.libraryObjects().iranConvert, nullptr);
    EXPECT_NE(w.libraryObjects().arabicConvert, nullptr);
    ASSERT_NE(w.fieldChooser(), nullptr);
    EXPECT_TRUE(w.fieldChooser()->isVisible());
    EXPECT_TRUE(checked(cmd::FieldChooser));
    EXPECT_TRUE(checked(cmd::LanguageEnglish));
    // The main-group properties were loaded from the tables.
    EXPECT_NE(program().mgProperties.find(1), nullptr);
    // SetUp cleared the history, so this covers the whole start as well as the load. The last
    // message is printed on failure because it usually names the part that complained.
    EXPECT_TRUE(MessageBoxes::history().isEmpty()) << lastMessage().toStdString();
}

TEST_F(MainWindowTest, APartThatCannotBeBuiltIsReportedAndTheWindowStillComesUp)
{
    // The start is made by hand so that the table can be dropped between the start-up and the
    // window's load. openWindow() then finds m_startup set and does not start the program a second
    // time, which would run the start-up again on the damaged database.
    startProgram();
    ASSERT_TRUE(mainDb().exec("DROP TABLE MG"));
    MainWindow& w = openWindow();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(MessageBoxes::history().isEmpty());
    EXPECT_TRUE(lastMessage().contains("MG")) << lastMessage().toStdString();
    // The commands are there and the window answers them.
    ASSERT_NE(w.commandAction(cmd::Exit), nullptr);
    // Besides the action being there, the command must still be carried out: Execute returning
    // true shows that the dispatch works although one part of the window failed to build.
    EXPECT_TRUE(w.Execute(cmd::StatusBar));
    EXPECT_NE(w.kvz(), nullptr);
}

TEST_F(MainWindowTest, CaptionEndsWithTheEdition)
{
    // The setting has to be in the file before openWindow(), which runs the start-up and builds
    // the caption. Without it the caption stops after the version and a space, as the load test
    // expects.
    setIni("Setting", "VersionType", "Lite");
    EXPECT_EQ(openWindow().windowTitle(), "Zoltdesk V1.0.0 Lite");
}

// These rules are plain functions, so this test uses no fixture, window or settings. The empty
// edition in the second caption still leaves the blank behind the version, and callers comparing
// captions have to count it.
TEST(MainWindowRulesTest, CaptionNextPageAndAccelerators)
{
    EXPECT_EQ(MainWindowRules::caption("Zoltdesk", 1, 2, 3, "Lite"), "Zoltdesk V1.2.3 Lite");
    EXPECT_EQ(MainWindowRules::caption("Zoltdesk", 1, 2, 3, ""), "Zoltdesk V1.2.3 ");

    struct Step {
        int current, count;
        bool backward;
        int expected;
    };
    // The page index wraps at both ends: forward from 4 of 5 gives 0, backward from 0 gives 4. A
    // single page leads back to itself, and with no pages the answer is -1, so a caller must check
    // before using it as an index.
    for (const Step& s : std::vector<Step>{{4, 5, false, 0}, {0, 5, true, 4}, {2, 5, false, 3}, {2, 5, true, 1},
                                           {0, 1, false, 0}, {0, 0, false, -1}})
        EXPECT_EQ(MainWindowRules::nextPage(s.current, s.count, s.backward), s.expected)
            << s.current << "/" << s.count;

    // The third caption mixes an escaped ampersand with a real mark: "&&" stands for a literal
    // ampersand and only the mark before "Image" names a key. Both it and "&Item" answer to I,
    // which makes it the case for two pages claiming one letter.
    const QStringList captions = {"&Item", "&Label", "Text &&& &Image", "&other", "Plain"};
    EXPECT_EQ(MainWindowRules::acceleratorPage(captions, Qt::Key_L), 1);
    EXPECT_EQ(MainWindowRules::acceleratorPage(captions, Qt::Key_I), 0);  // the first page wins
    EXPECT_EQ(MainWindowRules::acceleratorPage(captions, Qt::Key_O), -1); // "&o" is lower case
    EXPECT_EQ(MainWindowRules::acceleratorPage(QStringList{"Text && Image"}, Qt::Key_I), -1);
    // The second ampersand touches the B but belongs to the escaped pair, so it marks no key. A
    // search that simply looked for "&B" in the text would wrongly find this page.
    EXPECT_EQ(MainWindowRules::acceleratorPage(QStringList{"A &&B"}, Qt::Key_B), -1);
}

TEST_F(MainWindowTest, MenusShowTheirEntriesWithCaptionsSeparatorsAndHiddenOnes)
{
    MainWindow& w = openWindow();
    QMenu* file = w.popupMenu(cmd::MenuFile);
    ASSERT_NE(file, nullptr);
    // Compares numbers and order together, so an entry that was moved fails as well as one that is
    // missing. The two commands checked next exist as actions but are hidden, which is why they
    // are absent from this list.
    EXPECT_EQ(ids(visibleEntries(file)), (QList<int>{633, 111}));
    EXPECT_FALSE(w.commandAction(cmd::ImportPLUCsv)->isVisible());
    EXPECT_FALSE(w.commandAction(cmd::Logout)->isVisible());
    EXPECT_EQ(file->title(), "&File");
    EXPECT_EQ(w.commandAction(cmd::Exit)->text(), "E&xit");

    EXPECT_EQ(ids(visibleEntries(w.popupMenu(cmd::MenuEdit))), (QList<int>{113, 114, 115, 117, 118, 120, 121, 123}));
    // entryIds also reports the group breaks, as 0. Striking the zeros from this list leaves
    // exactly the visible numbers expected one line above, so the pair checks both the entries and
    // where the separators fall.
    EXPECT_EQ(w.commandBars()->entryIds(cmd::MenuEdit), (QList<int>{0, 113, 114, 115, 0, 117, 118, 0, 120, 121, 0, 123}));
    EXPECT_EQ(w.commandBars()->entryIds(cmd::PopupDept), (QList<int>{0, 119, 118, 0, 120, 0, 139, 140}));

    // The menu bar shows seven menus; the tree's pop-ups stay off it.
    QList<QString> titles;
    for (QAction* a : w.menuBar()->actions()) {
        if (a->isVisible())
            titles << a->text();
    }
    EXPECT_EQ(titles, (QList<QString>{"&File", "&Edit", "&View", "&Setting", "&Communicate", "&Tools", "&Help"}));
    // The tree's pop-up menus have menu actions like the others, and these must be hidden on the
    // bar. They remain reachable through popupMenu(), which is how the tree can still open them.
    for (int popup : {101, 102, 103})
        EXPECT_FALSE(w.popupMenu(popup)->menuAction()->isVisible()) << popup;

    // One command, one action, wherever it stands.
    QToolBar* standard = w.commandBars()->standardToolbar();
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->windowTitle(), "Standard");
    // Identity of the QAction is compared here, not its text. Because the toolbar, the menus and
    // the pop-ups share one object per command, disabling or checking it once takes effect in each
    // place; separate actions would have to be kept in step by hand.
    ASSERT_EQ(standard->actions().size(), 1);
    EXPECT_EQ(standard->actions().first(), w.commandAction(cmd::Refresh));
    EXPECT_TRUE(w.popupMenu(cmd::PopupStore)->actions().contains(w.commandAction(cmd::SendPLUByDept)));
    EXPECT_TRUE(w.popupMenu(cmd::MenuCommunicate)->actions().contains(w.commandAction(cmd::SendPLUByDept)));

    EXPECT_FALSE(w.commandAction(cmd::Refresh)->icon().isNull());
    EXPECT_FALSE(w.commandAction(cmd::SendPLUByScale)->icon().isNull());
    EXPECT_TRUE(w.commandAction(cmd::ToolConfig)->icon().isNull());
    EXPECT_TRUE(w.commandAction(cmd::NewPLU)->icon().isNull());
}

TEST_F(MainWindowTest, WithoutMainGroupsTheTreeAndMenusLeaveThemOut)
{
    // Must be written before the window is opened, since the menus and the tree are built then.
    // Compared with the default menus, 120 and 121 disappear from Edit and 120 from the department
    // pop-up, while the main group's own pop-up keeps its 122 and 121.
    setIni("Setting", "UseMainGroup", "False");
    MainWindow& w = openWindow();
    EXPECT_EQ(ids(visibleEntries(w.popupMenu(cmd::MenuEdit))), (QList<int>{113, 114, 115, 117, 118, 123}));
    EXPECT_EQ(ids(visibleEntries(w.popupMenu(cmd::PopupDept))), (QList<int>{119, 118, 139, 140}));
    EXPECT_EQ(ids(visibleEntries(w.popupMenu(cmd::PopupMainGroup))), (QList<int>{122, 121, 113, 139, 140}));
    EXPECT_NE(w.storeTree()->findByKey("Dept1"), nullptr);
    EXPECT_EQ(w.storeTree()->findByKey("MG1"), nullptr);
}

TEST_F(MainWindowTest, EveryCommandIsOfferedAndTheAdministratorsCommandsToAdministratorsAlone)
{
    // The user goes straight into the users database before the first start, with an empty list of
    // prohibitions. Whatever the clerk cannot do below therefore comes from the user type alone
    // and not from a forbidden command.
    addUser("clerk", {});
    for (const QString user : {QStringLiteral("admin"), QStringLiteral("clerk")}) {
        SCOPED_TRACE(user.toStdString());
        MainWindow& w = openWindow(user);
        for (int id : {108, 109, 110, 111, 123, 125, 126, 127, 132, 629, 139, 140, 141, 143, 363, 631, 633}) {
            ASSERT_NE(w.commandAction(id), nullptr) << id;
            EXPECT_TRUE(w.commandAction(id)->isEnabled()) << id;
        }
        // These two depend on the type of user: the expected state is the comparison itself, true
        // for admin and false for clerk, while the list above must be enabled for both.
        for (int id : {166, 634}) {
            ASSERT_NE(w.commandAction(id), nullptr) << id;
            EXPECT_EQ(w.commandAction(id)->isEnabled(), user == "admin") << id;
        }
        // The start-up must be dropped at the end of the round, because openWindow() logs a user
        // in only when m_startup is empty; otherwise the clerk's round would run with the
        // administrator's login. The window goes first, since it was built on the program that the
        // start-up owns.
        m_window->close();
        m_window.reset();
        m_startup.reset();
    }
}

TEST_F(MainWindowTest, AProhibitionDisablesTheCommandInEveryPlace)
{
    // addUser puts "frmMain." before each key, looks up the caption's ID in the language database
    // and stores that ID as forbidden. A key without a caption row stops addUser with a failed
    // assertion instead of quietly forbidding nothing.
    addUser("clerk", {"mnuID_MENU_EDIT_REFRESH", "mnuID_MENU_EDIT_DEL_DEPT", "mnuID_MENU_EDIT_ADD_DEPT"});
    MainWindow& w = openWindow("clerk");
    StoreTreeView* tree = w.storeTree();
    // With a department selected, the commands that are not forbidden come out enabled at the end
    // of this test. The three disabled ones are therefore off because of the prohibition and not
    // because of the selection.
    tree->selectNode(tree->findByKey("Dept1"));
    w.UpdateCommandStates();
    EXPECT_FALSE(enabled(cmd::Refresh));
    EXPECT_FALSE(w.commandBars()->standardToolbar()->actions().first()->isEnabled());
    EXPECT_FALSE(enabled(cmd::DelDept));
    EXPECT_FALSE(enabled(cmd::AddDept));
    EXPECT_TRUE(enabled(cmd::AddMainGroup));
    EXPECT_TRUE(enabled(cmd::NewPLU));
    EXPECT_TRUE(enabled(cmd::DeptProperty));
}

TEST_F(MainWindowTest, EnabledStatesFollowTheTreeSelection)
{
    MainWindow& w = openWindow();
    StoreTreeView* tree = w.storeTree();
    struct Case {
        const char* key;
        std::vector<std::pair<int, bool>> states;
    };
    // One row per kind of node, each listing the same five commands. Each command is true in at
    // least one row, which matters because enabled() also returns false for a command that does
    // not exist: a missing action would fail there, though it would pass the checks for false.
    const std::vector<Case> cases = {
        {"Root", {{113, false}, {117, true}, {118, false}, {120, false}, {121, false}}},
        {"Dept1", {{113, true}, {117, true}, {118, true}, {120, true}, {121, false}}},
        {"MG1", {{113, true}, {117, false}, {118, false}, {120, true}, {121, true}}},
    };
    for (const Case& c : cases) {
        tree->selectNode(tree->findByKey(c.key));
        w.UpdateCommandStates();
        for (auto [id, want] : c.states)
            EXPECT_EQ(enabled(id), want) << c.key << " " << id;
    }
    // No selection is a state of its own, not the same as the root: 117 is enabled on "Root" but
    // must be off here, as must the other four.
    tree->clearSelection();
    w.UpdateCommandStates();
    for (int id : {113, 117, 118, 120, 121})
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(MainWindowTest, PanesDockByDefaultAndTheirViewCommandsToggleThem)
{
    MainWindow& w = openWindow();
    const std::vector<std::pair<int, Qt::DockWidgetArea>> areas = {
        {cmd::PaneStore, Qt::LeftDockWidgetArea},    {cmd::PanePage, Qt::LeftDockWidgetArea},
        {cmd::PaneSelect, Qt::BottomDockWidgetArea}, {cmd::PaneQuery, Qt::BottomDockWidgetArea},
        {cmd::PanePLUEdit, Qt::BottomDockWidgetArea}};
    for (auto [id, area] : areas) {
        QDockWidget* dock = w.pane(id);
        ASSERT_NE(dock, nullptr) << id;
        EXPECT_FALSE(dock->isFloating()) << id;
        EXPECT_EQ(w.dockWidgetArea(dock), area) << id;
        // The pane's title and its entry in the View menu must read the same. The info() table
        // links the two by giving the view command that belongs to a pane.
        EXPECT_EQ(dock->windowTitle(), w.commandAction(DockingPanes::info(id)->viewCommand)->text()) << id;
    }
    EXPECT_EQ(w.pane(cmd::PaneStore)->widget(), w.storeTree());
    EXPECT_EQ(w.pane(cmd::PaneSelect)->widget(), w.selectionPanel());
    EXPECT_EQ(w.pane(cmd::PanePLUEdit)->widget(), w.pluWorkspace()->editorPanel());
    // The PLU list is the central widget and not a pane, so it can be neither closed nor floated,
    // and it takes the space that the docks leave.
    EXPECT_EQ(w.centralWidget(), w.pluWorkspace()->pluGrid());

    EXPECT_TRUE(checked(cmd::ShowPaneStore));
    // Execute brings the check mark up to date by itself, so no UpdateCommandStates() is needed
    // between the command and the checks. Closing the dock directly, as further down, goes past
    // Execute and does need that call.
    w.Execute(cmd::ShowPaneStore);
    EXPECT_TRUE(w.dockingPanes()->isClosed(cmd::PaneStore));
    EXPECT_FALSE(checked(cmd::ShowPaneStore));
    w.Execute(cmd::ShowPaneStore);
    EXPECT_FALSE(w.dockingPanes()->isClosed(cmd::PaneStore));
    EXPECT_TRUE(checked(cmd::ShowPaneStore));

    // A pane closed by its own close button loses its check at the next update.
    w.pane(cmd::PanePLUEdit)->close();
    w.UpdateCommandStates();
    EXPECT_FALSE(checked(cmd::ShowPanePLUEdit));
    w.Execute(cmd::ShowPanePLUEdit);
    EXPECT_TRUE(checked(cmd::ShowPanePLUEdit));
}

TEST_F(MainWindowTest, ClosingSavesThePaneLayoutWhichTheNextStartRestores)
{
    MainWindow& w = openWindow();
    // Both view commands are toggles, so this closes a pane that is open by default. The layout to
    // be restored thus holds three differences from the default: one pane closed, one floating and
    // the field chooser hidden.
    w.Execute(cmd::ShowPaneSelect);
    w.pane(cmd::PaneQuery)->setFloating(true);
    w.Execute(cmd::FieldChooser);   // closes the chooser
    w.close();
    EXPECT_FALSE(ini("Setting", "DockingPane").isEmpty());
    EXPECT_EQ(ini("Setting", "ShowFieldChooser"), "False");

    // reopenWindow() closes the window again, which is harmless here, then destroys it and starts
    // the program anew from the same settings file. The reference w is dead from this line on, so
    // only the new window may be asked.
    MainWindow& again = reopenWindow();
    EXPECT_TRUE(again.dockingPanes()->layoutRestored());
    EXPECT_TRUE(again.dockingPanes()->isClosed(cmd::PaneSelect));
    EXPECT_TRUE(again.pane(cmd::PaneQuery)->isFloating());
    EXPECT_FALSE(again.dockingPanes()->isClosed(cmd::PaneStore));
    // Both outcomes are accepted: the chooser may not have been created at all, or it may exist
    // and be hidden. Asking for visibility without the null check would crash in the first case.
    EXPECT_TRUE(again.fieldChooser() == nullptr || !again.fieldChooser()->isVisible());
}

// A floating pane restored at the start is put on the screen after the
// main window: a window manager stacks a pane that comes first as a window
// of its own, below the window once that comes up, where nobody sees it.
TEST_F(MainWindowTest, AFloatingPaneComesBackOverTheWindowItBelongsTo)
{
    MainWindow& w = openWindow();
    w.pane(cmd::PaneQuery)->setFloating(true);
    w.showMaximized();
    QApplication::processEvents();

    // Installed on the application object, the filter sees the events of all widgets in the order
    // they are delivered. It notes the object name of each top-level widget being shown and
    // returns false, so the events still reach their targets.
    struct ShowOrder : QObject {
        QStringList shown;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            // A docked pane is a child widget and is left out; the pane is noted only when it is
            // shown as a floating window of its own.
            if (event->type() == QEvent::Show && widget && widget->isWindow())
                shown << watched->objectName();
            return false;
        }
    } order;
    qApp->installEventFilter(&order);
    MainWindow& again = reopenWindow();
    QApplication::processEvents();
    qApp->removeEventFilter(&order);

    QDockWidget* query = again.pane(cmd::PaneQuery);
    ASSERT_TRUE(query->isFloating());
    EXPECT_TRUE(query->isVisible());
    EXPECT_TRUE(again.isMaximized());
    EXPECT_FALSE(again.dockingPanes()->isClosed(cmd::PaneQuery));
    // Takes the window's first showing but the pane's last, because the pane may be shown more
    // than once. An order of pane, window, pane passes, since the last showing at 2 comes after
    // the window at 1; pane, window alone fails with 0 against 1.
    const qsizetype window = order.shown.indexOf(again.objectName());
    ASSERT_GE(window, 0) << order.shown.join(u' ').toStdString();
    EXPECT_GT(order.shown.lastIndexOf(query->objectName()), window) << order.shown.join(u' ').toStdString();
}

// At 1600 by 1000 the list shows fifteen rows or more beside a narrow tree;
// a layout the user saved wins over that at the next start.
TEST_F(MainWindowTest, TheListTakesMostOfTheHeightUnlessASavedLayoutSaysOtherwise)
{
    // Stands in for openWindow(), which shows the window before a test could size it. The size is
    // set after Load(), so that it wins over the placement Load() applied, and before show(), so
    // that the panes are arranged for it. The program must already be started.
    auto openAt = [this](const QSize& size) -> MainWindow& {
        m_window = std::make_unique<MainWindow>(program(), [] { return QString(); });
        m_window->Load();
        m_window->move(0, 0);
        m_window->resize(size);
        m_window->show();
        QApplication::processEvents();
        return *m_window;
    };
    startProgram();
    MainWindow& w = openAt(QSize(1600, 1000));
    auto* grid = qobject_cast<QTableView*>(w.pluWorkspace()->pluGrid());
    ASSERT_NE(grid, nullptr);
    // Integer division counts whole rows only, so a row cut off at the bottom does not help to
    // reach fifteen.
    const int rows = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, 15);
    EXPECT_LE(w.pane(cmd::PaneStore)->width(), 1600 / 6);
    EXPECT_LT(w.pane(cmd::PaneSelect)->height(), grid->height());
    // The editor shows its first page whole.
    auto* page = w.pluWorkspace()->editorPanel()->findChild<QScrollArea*>("fraItemPageScroll");
    ASSERT_NE(page, nullptr);
    // Compares the visible part of the scroll area with the least height its contents need; when
    // it is at least as large, the page can be seen without scrolling.
    EXPECT_GE(page->viewport()->height(), page->widget()->minimumSizeHint().height());

    // The user gives the editor most of the height; the next start keeps it.
    w.resizeDocks({w.pane(cmd::PanePLUEdit)}, {600}, Qt::Vertical);
    QApplication::processEvents();
    // The height is copied into a number because grid belongs to a window that is destroyed a few
    // lines below. The assertion after it makes sure that resizing the dock really took effect, so
    // the later comparison is about a layout the user changed.
    const int listHeight = grid->height();
    ASSERT_LT(listHeight, 250);
    // close() is what saves the layout. Window and start-up are then dropped by hand instead of
    // through reopenWindow(), because that would open the window at its own size, and the list's
    // height can only be compared at the same 1600 by 1000.
    w.close();
    m_window.reset();
    m_startup.reset();
    startProgram();
    MainWindow& again = openAt(QSize(1600, 1000));
    EXPECT_TRUE(again.dockingPanes()->layoutRestored());
    EXPECT_EQ(again.pluWorkspace()->pluGrid()->height(), listHeight);
}

TEST_F(MainWindowTest, ALayoutThatDoesNotReadBackLeavesTheDefaultArrangement)
{
    // A saved layout cut short, and one that is not a layout at all.
    openWindow();
    m_window->close();
    const QString good = ini("Setting", "DockingPane");
    // Makes sure there is a real layout to cut. Half of an empty or tiny string would be no test
    // of a truncated one.
    ASSERT_GT(good.size(), 40);
    for (const QString& bad : {good.left(good.size() / 2), QStringLiteral("not a layout at all"),
                               QStringLiteral("AAAA")}) {
        // The bad value can be written only after the window has been closed, since closing saves
        // the current layout under the same key. The close at the end of each round writes a good
        // layout again, which the next round overwrites here.
        m_window.reset();
        m_startup.reset();
        setIni("Setting", "DockingPane", bad);
        MainWindow& w = openWindow();
        EXPECT_FALSE(w.dockingPanes()->layoutRestored()) << bad.toStdString();
        // Goes through the table of panes rather than a fixed list, so a pane added later is
        // covered too. A layout that fails to read must not leave some panes moved and others not.
        for (const PaneInfo& p : DockingPanes::table()) {
            EXPECT_FALSE(w.dockingPanes()->isClosed(p.id)) << p.id;
            EXPECT_FALSE(w.pane(p.id)->isFloating()) << p.id;
        }
        m_window->close();
    }
}

TEST_F(MainWindowTest, TheGridsColumnLayoutIsSavedAndRestoredWithItsFields)
{
    auto giveGridColumns = [](MainWindow& w) {
        auto* grid = qobject_cast<QTableView*>(w.pluWorkspace()->pluGrid());
        ASSERT_NE(grid, nullptr);
        // Puts in an empty model with the full 79 columns if the list has fewer, because a header
        // can hide only sections that exist. The grid is the model's parent and deletes it. The
        // assertion above leaves only this lambda, not the test.
        if (!grid->model() || grid->model()->columnCount() < 79) {
            auto* model = new QStandardItemModel(0, 79, grid);
            grid->setModel(model);
        }
    };
    MainWindow& w = openWindow();
    giveGridColumns(w);
    auto* header = qobject_cast<QTableView*>(w.pluWorkspace()->pluGrid())->horizontalHeader();
    // The position of a field in the field table is also its column number in the grid, so one
    // index serves for the header and for the table. It stays valid after the restart because it
    // is a number looked up by field name, not a pointer.
    const int cost = program().fieldTable.indexOf("PLU_Cost");
    header->setSectionHidden(cost, true);
    header->setSectionHidden(program().fieldTable.indexOf("PLU_Tare"), false);
    w.close();
    EXPECT_FALSE(ini("Setting", "PLUList").isEmpty());

    MainWindow& again = reopenWindow();
    giveGridColumns(again);
    auto* header2 = qobject_cast<QTableView*>(again.pluWorkspace()->pluGrid())->horizontalHeader();
    EXPECT_TRUE(header2->isSectionHidden(cost));
    EXPECT_FALSE(header2->isSectionHidden(program().fieldTable.indexOf("PLU_Tare")));
    // The restored layout has to reach the field table as well as the header, because the field
    // chooser's effects are checked against both. Were only the header restored, the two would
    // disagree about which columns are shown.
    EXPECT_FALSE(program().fieldTable.at(cost).visible);
    EXPECT_TRUE(program().fieldTable.at(program().fieldTable.indexOf("PLU_Tare")).visible);
    // A section of -1 is Qt's way of saying that no column carries the sort arrow: the restored
    // layout covers the columns, not a sort.
    EXPECT_EQ(header2->sortIndicatorSection(), -1);
}

// Moving, hiding or resizing a column of the PLU list does the same in the
// selection grid, which keeps its own (empty) sort indicator.
TEST_F(MainWindowTest, TheSelectionGridFollowsTheColumnLayoutOfThePluList)
{
    MainWindow& w = openWindow();
    QHeaderView* list = qobject_cast<QTableView*>(w.pluWorkspace()->pluGrid())->horizontalHeader();
    QHeaderView* selection = w.selectionPanel()->grid()->horizontalHeader();
    ASSERT_EQ(list->count(), 79);
    ASSERT_EQ(selection->count(), 79);
    // Compares the two headers column by column by logical index: place, hidden state and width.
    // The width is compared only for shown columns, since Qt reports 0 for a hidden section
    // whatever width it will come back with.
    auto same = [&](const char* what) {
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(selection->visualIndex(i), list->visualIndex(i)) << what << ", column " << i;
            EXPECT_EQ(selection->isSectionHidden(i), list->isSectionHidden(i)) << what << ", column " << i;
            if (!list->isSectionHidden(i))
                EXPECT_EQ(selection->sectionSize(i), list->sectionSize(i)) << what << ", column " << i;
        }
    };
    // Looks for a column that is shown, starting at 3 so that it is not column 2, which the first
    // step moves. Hiding or resizing a column that was already hidden would change nothing that
    // can be seen.
    int column = 3;
    while (column < list->count() && list->isSectionHidden(column))
        ++column;
    ASSERT_LT(column, list->count()) << "a shown column to change";
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another and their order counts: the width of 173 is set before the
    // column is hidden and shown again, so the final check also proves that the width survives in
    // the second grid.
    const Step steps[] = {
        {"a column moved", [&] { list->moveSection(list->visualIndex(2), 0); }},
        {"a column resized", [&] { list->resizeSection(column, 173); }},
        {"a column hidden", [&] { list->setSectionHidden(column, true); }},
        {"a column shown again", [&] { list->setSectionHidden(column, false); }},
        {"a sort chosen in the list", [&] { list->setSortIndicator(2, Qt::DescendingOrder); }},
    };
    for (const Step& step : steps) {
        step.change();
        QApplication::processEvents();
        same(step.what);
    }
    EXPECT_EQ(selection->sectionSize(column), 173);
    EXPECT_EQ(selection->visualIndex(2), 0);
    // The sort step is the one change that must not be passed on: the PLU list now sorts by column
    // 2 while the selection grid keeps its own indicator.
    EXPECT_NE(selection->sortIndicatorSection(), 2);
}

TEST_F(MainWindowTest, ExitSavesPlacementAndLayoutsThenCloses)
{
    MainWindow& w = openWindow();
    w.resize(1500, 1000);
    // The width is read back rather than taken as 1500, because the window may be held to a larger
    // minimum.
    const int width = w.width();
    w.Execute(cmd::Exit);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(ini("Setting", "DockingPane").isEmpty());
    QSettings settings("Zoltdesk", "Zoltdesk");
    settings.beginGroup("Settings");
    // The width is stored in twips, 1440 to the inch, so the factor depends on the screen's
    // resolution: at 96 dots per inch it is 15, and 1500 pixels become 22500. The tolerance of one
    // twip allows for rounding.
    const double twipsPerPixel = 1440.0 / w.logicalDpiX();
    EXPECT_NEAR(settings.value("MainWidth").toDouble(), width * twipsPerPixel, 1.0);
    // The window can still be asked after Exit because the fixture's m_window owns it; closing
    // only hides it and releases what it held.
    EXPECT_EQ(w.kvz(), nullptr);   // released on the way out
    EXPECT_FALSE(program().connections.language().isOpen());
    EXPECT_FALSE(program().connections.main().isOpen());
    EXPECT_TRUE(program().connections.users().isOpen()) << "the users connection stays until the program ends";
}

// A PLU typed into the editor and not saved, then the window closed by the
// window system (title bar, Alt+F4), by close() or by Exit: the user is
// asked first. Yes (the default) stores the PLU and closes, No closes
// without it, Cancel keeps the window, its connections and every value.
TEST_F(MainWindowTest, ClosingWithAnUnsavedPluAsksFirstAndCancelKeepsEverything)
{
    using Close = std::function<void(MainWindow&)>;
    // Closing through the QWindow takes the path of a close request from the platform, which
    // differs from calling close() on the widget. Both paths and the Exit command must arrive at
    // the same question, hence the three ways.
    const Close windowSystem = [](MainWindow& w) { w.windowHandle()->close(); };
    const Close programmatic = [](MainWindow& w) { w.close(); };
    const Close exitCommand = [](MainWindow& w) { w.Execute(cmd::Exit); };
    struct Case {
        const char* what;
        Close close;
        QMessageBox::StandardButton answer;
        bool closes;
        bool stored;
    };
    // NoButton means that no answer is preset and the box's default is taken, here Yes. The
    // columns after the answer say whether the window closes and whether the PLU is stored; Cancel
    // is the one answer for which both are false and the window stays.
    const Case cases[] = {
        {"window system, default", windowSystem, QMessageBox::NoButton, true, true},
        {"window system, No", windowSystem, QMessageBox::No, true, false},
        {"window system, Cancel", windowSystem, QMessageBox::Cancel, false, false},
        {"close(), Cancel", programmatic, QMessageBox::Cancel, false, false},
        {"Exit, Yes", exitCommand, QMessageBox::Yes, true, true},
        {"Exit, Cancel", exitCommand, QMessageBox::Cancel, false, false},
    };
    // Each round takes a new number, 71 to 76, because all of them work on the same database. With
    // one number for all, the rows stored by the first and fifth rounds would spoil the counts of
    // the others.
    int pluNo = 70;
    for (const Case& c : cases) {
        ++pluNo;
        MainWindow& w = openWindow();
        w.storeTree()->selectNode(w.storeTree()->findByKey("MG1"));
        w.UpdateCommandStates();
        w.Execute(cmd::NewPLU);
        PluEditorPanel* editor = w.pluWorkspace()->editor().panel();
        for (auto [box, text] : {std::pair<QLineEdit*, QString>{editor->txtPluNo, QString::number(pluNo)},
                                 {editor->txtPluName, "Quince"},
                                 {editor->txtPrice, "3.25"}}) {
            // The values are typed through key events, as a user would enter them, because it is
            // typed work that the question is about. Selecting everything first makes the typing
            // replace what a new PLU came with instead of adding to it.
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        }
        // The editor pane may be closed meanwhile: the question opens it.
        w.Execute(cmd::ShowPanePLUEdit);
        // Confirms that the toggle really closed the pane. Only then does finding it open after
        // Cancel show that the question opened it.
        ASSERT_TRUE(w.dockingPanes()->isClosed(cmd::PanePLUEdit)) << c.what;
        MessageBoxes::clearHistory();
        MessageBoxes::setPresetAnswer(c.answer);
        c.close(w);
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);

        ASSERT_FALSE(MessageBoxes::history().isEmpty()) << c.what;
        // The first box is the question; the history was cleared just before closing, so nothing
        // from the typing can stand ahead of it.
        const MessageBoxes::Shown asked = MessageBoxes::history().first();
        EXPECT_EQ(asked.text, "The PLU in the editor has changes that are not saved. Save them?") << c.what;
        EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << c.what;
        EXPECT_EQ(asked.title, "Zoltdesk") << c.what;
        EXPECT_EQ(w.isVisible(), !c.closes) << c.what;
        EXPECT_EQ(program().connections.main().isOpen(), !c.closes) << c.what;
        // A connection of the test's own is opened for the count, because the program's main
        // connection is closed in the rounds where the window closes. It reads the database file,
        // so it sees only what was really stored.
        db::Database check;
        ASSERT_TRUE(check.open(m_root.mainDb()));
        EXPECT_EQ(check.scalar("SELECT COUNT(*) FROM PLU WHERE PLU_No = ?", {pluNo}).toInt(), c.stored ? 1 : 0)
            << c.what;
        if (!c.closes) {
            EXPECT_EQ(editor->txtPluNo->text(), QString::number(pluNo)) << c.what;
            EXPECT_EQ(editor->txtPluName->text(), "Quince") << c.what;
            EXPECT_EQ(editor->txtPrice->text(), "3.25") << c.what;
            EXPECT_TRUE(editor->cmdSavePLU->isEnabled()) << c.what;
            EXPECT_FALSE(w.dockingPanes()->isClosed(cmd::PanePLUEdit)) << c.what;
            EXPECT_TRUE(editor->isVisible()) << c.what;
            // The work goes on where it stopped: a second close asks again.
            MessageBoxes::clearHistory();
            // Answering No this time gets the window closed without storing, and exactly one box
            // shows that the cancelled close left the unsaved state as it was, neither forgotten
            // nor asked about twice.
            MessageBoxes::setPresetAnswer(QMessageBox::No);
            w.close();
            MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
            EXPECT_EQ(MessageBoxes::history().size(), 1) << c.what;
            EXPECT_FALSE(w.isVisible()) << c.what;
        }
        m_window.reset();
        m_startup.reset();
    }
}

// Without typed work nothing is asked on the way out.
TEST_F(MainWindowTest, ClosingWithNothingTypedAsksNothing)
{
    MainWindow& w = openWindow();
    w.storeTree()->selectNode(w.storeTree()->findByKey("MG1"));
    w.UpdateCommandStates();
    // A new PLU is opened but no key is pressed, so the editor holds only what the program itself
    // put there. Those starting values must not count as the user's changes.
    w.Execute(cmd::NewPLU);
    MessageBoxes::clearHistory();
    w.windowHandle()->close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

// On a restarted program the list comes up with its first row current but
// none selected. A click only selects, since the list's rows are what Add,
// Delete and the sends take, and must not cost the typed PLU; the one
// double-click opens the row, the row that was current at the start too.
TEST_F(MainWindowTest, AfterARestartAClickSelectsARowAndOneDoubleClickOpensIt)
{
    MainWindow& first = openWindow();
    first.storeTree()->selectNode(first.storeTree()->findByKey("MG1"));
    first.UpdateCommandStates();
    for (const char* number : {"11", "12"}) {
        first.Execute(cmd::NewPLU);
        PluEditorPanel* editor = first.pluWorkspace()->editor().panel();
        for (auto [box, text] : {std::pair<QLineEdit*, QString>{editor->txtPluNo, number},
                                 {editor->txtPluName, QStringLiteral("Item") + number}}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
        }
        QTest::mouseClick(editor->cmdSavePLU, Qt::LeftButton);
        // lastMessage() is empty when no box has been shown, so this stops the test at once if
        // saving produced a complaint, and names the PLU concerned.
        ASSERT_EQ(lastMessage(), QString()) << number;
    }

    MainWindow& w = reopenWindow();
    w.resize(1024, 768);
    QApplication::processEvents();
    PluWorkspace* ws = w.pluWorkspace();
    PluEditorPanel* editor = ws->editor().panel();
    auto* grid = qobject_cast<QTableView*>(ws->pluGrid());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(ws->gridModel().recordCount(), 2);
    // Finds a PLU's row by its number, so the clicks below do not rely on how the list is ordered;
    // -1 means it is not listed. The lambda holds ws by reference, and when ws is set to the
    // reopened window's workspace later on, it reads that window's model.
    auto rowOf = [&](int pluNo) {
        for (int r = 0; r < ws->gridModel().recordCount(); ++r)
            if (ws->gridModel().pluNoAt(r) == pluNo)
                return r;
        return -1;
    };
    // Gives the middle of the row's first cell in the coordinates of the viewport, which is why
    // the mouse events are sent to the viewport and not to the grid. It has to be worked out anew
    // for each click, as the rows may have moved in between.
    auto cellOf = [&](int pluNo) { return grid->visualRect(ws->gridModel().index(rowOf(pluNo), 0)).center(); };
    ASSERT_EQ(rowOf(11), 0);
    EXPECT_TRUE(ws->selectedPluNumbers().isEmpty());
    EXPECT_FALSE(editor->txtPluNo->isEnabled());
    MessageBoxes::clearHistory();

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellOf(12));
    EXPECT_EQ(ws->selectedPluNumbers(), QList<int>({12}));
    // An opened number of 0 means that no PLU is open in the editor: the click changed the
    // selection and nothing else.
    EXPECT_EQ(ws->openedPluNo(), 0);
    EXPECT_FALSE(editor->cmdSavePLU->isEnabled());

    // A new PLU is typed; a click on a row leaves it as it is, unasked.
    w.storeTree()->selectNode(w.storeTree()->findByKey("MG1"));
    w.UpdateCommandStates();
    // Choosing the main group may fill the list anew, so the test makes sure both rows are still
    // there to be clicked.
    ASSERT_EQ(ws->gridModel().recordCount(), 2);
    w.Execute(cmd::NewPLU);
    editor->txtPluNo->setFocus();
    editor->txtPluNo->selectAll();
    QTest::keyClicks(editor->txtPluNo, "13");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellOf(11));
    EXPECT_EQ(ws->selectedPluNumbers(), QList<int>({11}));
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_EQ(editor->txtPluNo->text(), "13");
    EXPECT_TRUE(editor->cmdSavePLU->isEnabled());

    // The double-click asks for the typed PLU, then opens the row.
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellOf(11));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellOf(11));
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    EXPECT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(ws->openedPluNo(), 11);
    EXPECT_EQ(editor->txtPluNo->text(), "11");
    EXPECT_EQ(editor->txtPluName->text(), "Item11");
    EXPECT_TRUE(editor->cmdSavePLU->isEnabled());

    // A fresh start again: the row current at the start opens at once.
    MainWindow& again = reopenWindow();
    QApplication::processEvents();
    ws = again.pluWorkspace();
    editor = ws->editor().panel();
    grid = qobject_cast<QTableView*>(ws->pluGrid());
    // This is the special case: the row is current already, so clicking it changes no current row
    // and Qt reports no such change. Opening must therefore follow from the double-click itself.
    ASSERT_EQ(grid->currentIndex().row(), rowOf(11));
    MessageBoxes::clearHistory();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellOf(11));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellOf(11));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellOf(11));
    EXPECT_EQ(ws->openedPluNo(), 11);
    EXPECT_EQ(editor->txtPluName->text(), "Item11");
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(MainWindowTest, ClosingWhileMinimisedKeepsThePreviousRectangle)
{
    QSettings settings("Zoltdesk", "Zoltdesk");
    settings.beginGroup("Settings");
    // The value is a marker that only a save of the placement could change. sync() writes it out
    // before the window is opened, and a second QSettings object reads it back after the close.
    settings.setValue("MainWidth", "9000");
    settings.sync();
    MainWindow& w = openWindow();
    w.showMinimized();
    w.close();
    QSettings after("Zoltdesk", "Zoltdesk");
    after.beginGroup("Settings");
    EXPECT_EQ(after.value("MainWidth").toString(), "9000");
}

TEST_F(MainWindowTest, CancellingTheNewLoginEndsTheProgramAndSavesItsLayout)
{
    MainWindow& w = openWindow();
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    // An empty name from the login callback stands for a cancelled login. openWindow() passes a
    // lambda that reads m_nextLogin when it is called, so the value may be set after the window is
    // open but must be set before Logout.
    m_nextLogin.clear();
    w.Execute(cmd::Logout);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(ini("Setting", "DockingPane").isEmpty());
}

TEST_F(MainWindowTest, AnswerNoToTheLogoutQuestionKeepsTheUser)
{
    MainWindow& w = openWindow();
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);   // the default: No
    // A name that differs from the current user is prepared on purpose: if the question were
    // passed over, the login would be asked for and the user's name could no longer be expected to
    // stay "admin".
    m_nextLogin = "nobody";
    w.Execute(cmd::Logout);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(program().userName, "admin");
    EXPECT_EQ(MessageBoxes::history().last().buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(MainWindowTest, ANewLoginTakesTheNewUsersRights)
{
    addUser("clerk", {"mnuID_MENU_EDIT_DEL_DEPT", "mnuID_MENU_FILE_SCALE_CONFIG"});
    MainWindow& w = openWindow();
    // Checked as admin first, so that the same command being disabled after the new login is a
    // change and not how it was all along.
    EXPECT_TRUE(enabled(cmd::ScaleConfig));
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    m_nextLogin = "clerk";
    w.Execute(cmd::Logout);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(program().userName, "clerk");
    EXPECT_FALSE(program().administrator);
    EXPECT_FALSE(enabled(cmd::ScaleConfig));
    w.storeTree()->selectNode(w.storeTree()->findByKey("Dept1"));
    w.UpdateCommandStates();
    EXPECT_FALSE(enabled(cmd::DelDept));
    // The name is taken from the program's log file for today, which shows that the change of user
    // is recorded and not only applied.
    const QString text = test::LogFileText(program().log.filePath(Clock::today()));
    EXPECT_TRUE(text.contains("'clerk' logged in")) << text.toStdString();
}

// The selection panel's send and delete buttons follow the rights of the
// matching menu commands, and their handlers refuse a forbidden user.
TEST_F(MainWindowTest, TheSelectionPanelFollowsTheRightsOfItsMenuCommands)
{
    addUser("clerk", {"mnuID_MENU_COMMUNICATE_SEND_PLU_BY_SCALE", "mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT",
                      "mnuID_MENU_COMMUNICATE_DEL_ALL_PLU_BY_SCALE"});
    addUser("packer", {"mnuID_MENU_COMMUNICATE_SEND_PLU_BY_DEPT"});
    MainWindow& w = openWindow("clerk");
    SelectionPanel* panel = w.selectionPanel();
    // The order is send by scale, send by department, delete by scale, add. Add is not among the
    // forbidden commands, so it must stay true for each user and shows that the panel as a whole
    // has not been disabled.
    auto states = [panel] {
        return std::vector<bool>{panel->sendByScaleButton()->isEnabled(), panel->sendByDeptButton()->isEnabled(),
                                 panel->delByScaleButton()->isEnabled(), panel->addButton()->isEnabled()};
    };
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, true})) << "when the window loads";

    MainWindowSending* sending = MainWindowSending::find(w);
    ASSERT_NE(sending, nullptr);
    ASSERT_EQ(sending->sending().AddPlus({}), 0);
    // The signal carries a bool, and adding it counts only the changes to busy: true adds 1, false
    // adds 0. A count of 0 means that no exchange with a scale was ever begun.
    int exchanges = 0;
    QObject::connect(&sending->sending(), &ScaleSending::busyChanged, [&exchanges](bool busy) { exchanges += busy; });
    // A picker that came up anyway would be closed, failing the test.
    zd::test::ModalGuard guard(3000);
    // The handlers are called directly, because a disabled button would never pass a click on.
    // This checks their own test of the rights, which has to hold even if a button's state were
    // out of date.
    sending->SelectSendByScale();
    sending->SelectSendByDept();
    sending->SelectDelByScale();
    EXPECT_EQ(exchanges, 0) << "the handlers refuse a forbidden user";

    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    m_nextLogin = "admin";
    w.Execute(cmd::Logout);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true})) << "after admin logged in";
    // The preset Yes from above still holds and answers this second logout too. The packer lacks
    // only the sending by department, so exactly one button changes, which shows that each button
    // follows its own command.
    m_nextLogin = "packer";
    w.Execute(cmd::Logout);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, true, true})) << "after packer logged in";
}

// A prohibition that names an editor control's caption row greys nothing
// out: the main program's translation does not enable by rights.
TEST_F(MainWindowTest, TranslationLeavesCaptionedControlsEnabledWhateverTheRights)
{
    // These keys name captions of controls in the editor, not menu commands. addUser asserts that
    // each has a row in the language database, so the prohibitions are really stored and not
    // skipped.
    addUser("clerk", {"chkWeighed", "lblPrice", "cmdNameEdit"});
    MainWindow& w = openWindow("clerk");
    w.storeTree()->selectNode(w.storeTree()->findByKey("MG1"));
    w.UpdateCommandStates();
    w.Execute(cmd::NewPLU);
    QWidget* editor = w.pluWorkspace()->editorPanel();
    for (const char* name : {"chkWeighed", "lblPrice", "cmdNameEdit"}) {
        QWidget* control = editor->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->isEnabled()) << name;
    }
}

TEST_F(MainWindowTest, ChoosingALanguageWritesItForTheNextStartOnly)
{
    MainWindow& w = openWindow();
    w.Execute(cmd::LanguageChinese);
    EXPECT_EQ(ini("Setting", "Language"), "Chinese");
    EXPECT_EQ(lastMessage(), "The new language takes effect at the next start.");
    w.UpdateCommandStates();
    // The check marks show the language in use, not the one written to the settings, so English
    // stays checked and the captions stay as they are until the program is started again.
    EXPECT_TRUE(checked(cmd::LanguageEnglish));
    EXPECT_FALSE(checked(cmd::LanguageChinese));
    EXPECT_EQ(w.commandAction(cmd::Exit)->text(), "E&xit");
}

TEST_F(MainWindowTest, ASettingsFileThatCannotBeWrittenIsReported)
{
    MainWindow& w = openWindow();
    // A folder where the file should be: no write can succeed, even for root.
    ASSERT_TRUE(QFile::remove(m_root.mainIni()));
    ASSERT_TRUE(QDir().mkdir(m_root.mainIni()));
    MessageBoxes::clearHistory();
    w.Execute(cmd::LanguageOther);
    ASSERT_FALSE(MessageBoxes::history().isEmpty());
    // The source names the operation with its section and key, which tells the user which setting
    // was not kept. The size check below proves that the notice about the next start is left out
    // after a failed write.
    EXPECT_EQ(MessageBoxes::history().last().source, "WriteINI (Setting, Language)");
    EXPECT_EQ(MessageBoxes::history().last().title, "Zoltdesk");
    EXPECT_EQ(MessageBoxes::history().size(), 1);   // no "next start" notice
    MessageBoxes::clearHistory();
    w.close();
    EXPECT_GE(MessageBoxes::history().size(), 2);   // the layouts could not be saved either
    // Removing a folder succeeds only when it is empty, so this also shows that no attempt to save
    // left anything inside it.
    ASSERT_TRUE(QDir().rmdir(m_root.mainIni()));
}

TEST_F(MainWindowTest, StatusBarAndFieldChooserCommandsToggleWithTheirChecks)
{
    MainWindow& w = openWindow();
    // The starting state is read instead of assumed, and the checks are written relative to it:
    // whatever it was, one command must turn both the bar and its check mark over.
    const bool shown = !w.statusBar()->isHidden();
    EXPECT_EQ(checked(cmd::StatusBar), shown);
    w.Execute(cmd::StatusBar);
    EXPECT_EQ(w.statusBar()->isHidden(), shown);
    EXPECT_EQ(checked(cmd::StatusBar), !shown);

    ASSERT_NE(w.fieldChooser(), nullptr);
    w.Execute(cmd::FieldChooser);
    EXPECT_FALSE(w.fieldChooser()->isVisible());
    EXPECT_FALSE(checked(cmd::FieldChooser));
    w.Execute(cmd::FieldChooser);
    EXPECT_TRUE(w.fieldChooser()->isVisible());
    EXPECT_TRUE(checked(cmd::FieldChooser));
}

TEST_F(MainWindowTest, TheFieldChooserShowsAndHidesGridColumns)
{
    MainWindow& w = openWindow();
    auto* grid = qobject_cast<QTableView*>(w.pluWorkspace()->pluGrid());
    ASSERT_NE(grid, nullptr);
    if (!grid->model() || grid->model()->columnCount() < 79)
        grid->setModel(new QStandardItemModel(0, 79, grid));
    frmFieldChooser* chooser = w.fieldChooser();
    ASSERT_NE(chooser, nullptr);
    chooser->refresh();
    // One index is used three times: as the row in the chooser's list, as the column in the grid
    // and as the place in the field table. Reordering one of them alone would make a tick act on
    // the wrong column.
    const int cost = program().fieldTable.indexOf("PLU_Cost");
    QListWidgetItem* item = chooser->fieldList()->item(cost);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->checkState(), grid->horizontalHeader()->isSectionHidden(cost) ? Qt::Unchecked : Qt::Checked);
    // Setting the check state stands for the user's tick and must take effect at once, without a
    // button to confirm. Column and field table are both compared after each of the two changes.
    item->setCheckState(Qt::Checked);
    EXPECT_FALSE(grid->horizontalHeader()->isSectionHidden(cost));
    EXPECT_TRUE(program().fieldTable.at(cost).visible);
    item->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid->horizontalHeader()->isSectionHidden(cost));
    EXPECT_FALSE(program().fieldTable.at(cost).visible);
}

TEST_F(MainWindowTest, TheFieldChooserStartsBesideTheListAndComesBackWhereTheUserPutIt)
{
    MainWindow& w = openWindow();
    QApplication::processEvents();
    frmFieldChooser* chooser = w.fieldChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->isVisible());
    const QRect placed = chooser->frameGeometry();
    // Child widgets give their geometry relative to their parents, whereas the chooser is a window
    // placed on the screen. Mapping the corner to screen coordinates makes the rectangles
    // comparable.
    auto global = [](const QWidget* x) { return QRect(x->mapToGlobal(QPoint(0, 0)), x->size()); };
    EXPECT_FALSE(placed.intersects(global(w.pane(cmd::PaneStore)))) << "covers the tree";
    EXPECT_FALSE(placed.intersects(global(w.menuBar()))) << "covers the menus";
    EXPECT_TRUE(global(w.pluWorkspace()->pluGrid()).contains(placed)) << "not beside the list";

    chooser->move(300, 120);
    chooser->resize(210, 250);
    // The geometry is read back after moving and resizing, so the comparison is with what the
    // chooser accepted and not with the numbers asked for.
    const QRect moved = chooser->geometry();
    MainWindow& again = reopenWindow();
    QApplication::processEvents();
    ASSERT_NE(again.fieldChooser(), nullptr);
    EXPECT_EQ(again.fieldChooser()->geometry(), moved);
}

TEST_F(MainWindowTest, TheFieldChooserIsAToolWindowOfTheMainWindowWithItsWholeTitle)
{
    MainWindow& w = openWindow();
    QApplication::processEvents();
    frmFieldChooser* chooser = w.fieldChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->isVisible());
    // Kept above the window it belongs to by the window manager, and below
    // that window's dialogs, as a tool window of it.
    EXPECT_EQ(chooser->windowType(), Qt::Tool);
    ASSERT_NE(chooser->windowHandle(), nullptr);
    EXPECT_EQ(chooser->windowHandle()->transientParent(), w.windowHandle());
    EXPECT_GE(chooser->width(), chooser->titleWidth());
    QFont bold = chooser->font();
    bold.setBold(true);
    // The title must be allowed more than the bare width of its text in bold, since a title bar
    // also holds its button and margins. The chooser's width is checked against that larger figure
    // just above.
    EXPECT_GT(chooser->titleWidth(), QFontMetrics(bold).horizontalAdvance(chooser->windowTitle()));
}

TEST_F(MainWindowTest, EachAltKeyOfTheWindowHasOneTarget)
{
    MainWindow& w = openWindow();
    QApplication::processEvents();
    // The editor's pages beside the menus: Alt+T opens Tools at once.
    EXPECT_EQ(zd::test::mnemonicClashes(&w), QStringList());
    auto* tabs = w.pluWorkspace()->editorPanel()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // Each page is brought to the front before the check, because a tab widget shows the controls
    // of one page at a time and a clash may exist only while a certain page is open.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_EQ(zd::test::mnemonicClashes(&w), QStringList()) << tabs->tabText(i).toStdString();
    }
    // Alt+X is the text page's key, and Alt+T leaves the pages alone.
    tabs->setCurrentIndex(0);
    w.activateWindow();
    QApplication::processEvents();
    QTest::keyClick(w.pluWorkspace()->pluGrid(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    QApplication::processEvents();
    // Alt+T may have opened the Tools menu, and an open pop-up takes the keyboard. It has to be
    // closed, or the Alt+X that follows would go to the menu instead of the window.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QTest::keyClick(w.pluWorkspace()->pluGrid(), Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Te&xt && Image");
}

TEST_F(MainWindowTest, AWindowClosedMaximisedOpensMaximised)
{
    MainWindow& w = openWindow();
    w.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(w.isMaximized());
    MainWindow& again = reopenWindow();
    QApplication::processEvents();
    EXPECT_TRUE(again.isMaximized());

    // The second half goes the other way: a window last closed at normal size must not come back
    // maximised because of what an earlier session stored.
    again.showNormal();
    QApplication::processEvents();
    MainWindow& third = reopenWindow();
    QApplication::processEvents();
    EXPECT_FALSE(third.isMaximized());
}

TEST_F(MainWindowTest, TheFirstStartOpensOnTheScreensFreeArea)
{
    MainWindow& w = openWindow();
    QApplication::processEvents();
    const QRect free = w.screen()->availableGeometry();
    // The screen, frame and title bar included, or the least size the window
    // needs, whichever is larger.
    const QRect frame = w.frameGeometry();
    // The thickness of the frame on each side, found by comparing the outer rectangle with the
    // inner one. QRect's right and bottom lie one pixel inside the true edge, but both rectangles
    // share that, so the differences are exact.
    const QMargins margins(w.geometry().left() - frame.left(), w.geometry().top() - frame.top(),
                           frame.right() - w.geometry().right(), frame.bottom() - w.geometry().bottom());
    EXPECT_EQ(w.width(), std::max(free.width() - margins.left() - margins.right(), w.minimumSizeHint().width()));
    EXPECT_EQ(w.height(), std::max(free.height() - margins.top() - margins.bottom(), w.minimumSizeHint().height()));
    if (w.minimumSizeHint().height() <= free.height() - margins.top() - margins.bottom())
        EXPECT_TRUE(frame.top() >= free.top() && frame.bottom() <= free.bottom()) << "the title bar pushes the status bar off";
    EXPECT_LE(w.minimumSizeHint().width(), 1024);
    // On a screen of 1024 by 768 this leaves 80 pixels of height for what stands outside the
    // window's contents, so its least height may be at most 688.
    EXPECT_LE(w.minimumSizeHint().height(), 768 - 80);
}

TEST_F(MainWindowTest, TheStorePropertiesAndTheScaleConfigurationOpenCentredOverTheWindow)
{
    MainWindow& w = openWindow();
    w.move(0, 0);
    QApplication::processEvents();
    const QPoint centre = w.frameGeometry().center();
    struct Case {
        const char* name;
        int command;
    };
    for (const Case& c : {Case{"frmStoreProperty", cmd::StoreProperty}, Case{"frmScaleConfig", cmd::ScaleConfig}}) {
        w.storeTree()->selectNode(w.storeTree()->storeNode());
        QPoint shown;
        bool seen = false;
        // The handler must be in place before Execute, because the command does not return until
        // its modal dialog is closed. It notes the dialog's name and centre and then rejects it,
        // which lets Execute come back.
        zd::test::whenModal<QDialog>([&](QDialog* d) {
            seen = d->objectName() == QLatin1String(c.name);
            shown = d->frameGeometry().center();
            d->reject();
        });
        w.Execute(c.command);
        EXPECT_TRUE(seen) << c.name;
        // The distance is the horizontal and vertical offsets added together, so up to 8 pixels in
        // all are allowed for rounding and frame sizes.
        EXPECT_LE((shown - centre).manhattanLength(), 8) << c.name;
    }
}

// ------------------------------------------------------------------ selection panel

struct PanelCase {
    const char* name;
    QSize inner;
    bool moves;
};

// With an inner size of 8000 by 2500 the grid gets 2500 - 600 = 1900 and the buttons start 75
// below it. The left group runs from 200 in steps of 1000 + 200; the right group is laid from the
// right edge, 8000 - 200 - 1000 = 6800, then 5600 and 4400.
TEST(MainWindowSelectionPanelLayout, TheDesignedExampleInTwips)
{
    SelectionPanelLayout::Input in;
    in.inner = QSize(8000, 2500);
    in.panelLeft = 0;
    in.panelOuterWidth = 8000;
    for (QSize& b : in.buttons)
        b = QSize(1000, 375);
    const auto g = SelectionPanelLayout::compute(in, SelectionPanelLayout::twips());
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->grid, QRect(0, 0, 8000, 1900));
    for (const QRect& r : {g->add, g->remove, g->removeAll, g->sendByScale, g->sendByDept, g->delByScale})
        EXPECT_EQ(r.top(), 1975);
    EXPECT_EQ(g->add.left(), 200);
    EXPECT_EQ(g->remove.left(), 1400);
    EXPECT_EQ(g->removeAll.left(), 2600);
    EXPECT_EQ(g->sendByScale.left(), 6800);
    EXPECT_EQ(g->sendByDept.left(), 5600);
    EXPECT_EQ(g->delByScale.left(), 4400);
}

// Both limits are exclusive: a height of 1700 or a width of 3000 yields no layout, and the
// smallest size that gives one is 3001 by 1701. Without a result the caller has no rectangles and
// must leave the widgets where they are.
TEST(MainWindowSelectionPanelLayout, ASmallPanelKeepsItsLayout)
{
    const std::vector<PanelCase> cases = {{"height 1700", QSize(8000, 1700), false},
                                          {"width 3000", QSize(3000, 2500), false},
                                          {"just above both", QSize(3001, 1701), true}};
    for (const PanelCase& c : cases) {
        SelectionPanelLayout::Input in;
        in.inner = c.inner;
        in.panelOuterWidth = c.inner.width();
        for (QSize& b : in.buttons)
            b = QSize(1000, 375);
        EXPECT_EQ(SelectionPanelLayout::compute(in, SelectionPanelLayout::twips()).has_value(), c.moves) << c.name;
    }
}

TEST(MainWindowSelectionPanelLayout, APanelTooNarrowForBothGroupsPutsTheLeftGroupARowHigher)
{
    SelectionPanelLayout::Input in;
    // At 5000 the left group would end at 3600 while the right one begins at 5000 - 3 * 1200 =
    // 1400, so on one row they would overlap. The left group therefore moves up by a button's
    // height and a gap of 150, to 1450.
    in.inner = QSize(5000, 2500);
    in.panelOuterWidth = 5000;
    for (QSize& b : in.buttons)
        b = QSize(1000, 375);
    const auto g = SelectionPanelLayout::compute(in, SelectionPanelLayout::twips());
    ASSERT_TRUE(g.has_value());
    const QRect buttons[6] = {g->add, g->remove, g->removeAll, g->sendByScale, g->sendByDept, g->delByScale};
    // Compares each pair of buttons once and checks that each lies within the panel. This catches
    // an overlap anywhere, whereas the exact positions below cover only one button of each group.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(QRect(QPoint(0, 0), in.inner).contains(buttons[i])) << i;
        for (int j = i + 1; j < 6; ++j)
            EXPECT_FALSE(buttons[i].intersects(buttons[j])) << i << " " << j;
    }
    EXPECT_EQ(g->sendByScale.top(), 1975);
    EXPECT_EQ(g->add.top(), 1975 - 375 - 150);
    EXPECT_EQ(g->add.left(), 200);
    EXPECT_LT(g->grid.bottom(), g->add.top());
    // The least size holds the wider group and both rows under a few lines.
    const QSize least = SelectionPanelLayout::minimumSize(in, SelectionPanelLayout::twips());
    EXPECT_EQ(least.width(), 4 * 200 + 3 * 1000);
    EXPECT_EQ(least.height(), 1000 + 600 + 375 + 150);
}

TEST_F(MainWindowTest, TheSelectionPanelLaysItsButtonsOutOnResize)
{
    MainWindow& w = openWindow();
    SelectionPanel* panel = w.selectionPanel();
    EXPECT_EQ(panel->objectName(), "picFrameSelect");
    EXPECT_EQ(panel->grid()->objectName(), "wndSelectedPLU");
    EXPECT_EQ(panel->model()->columnCount(), 79);
    EXPECT_EQ(panel->addButton()->text(), "Add");
    EXPECT_EQ(panel->sendByScaleButton()->text(), "Send to Scales");

    panel->resize(900, 300);
    // Called directly so that the positions are settled at this point, whether or not the resize
    // has already been handled.
    panel->relayout();
    const auto gap = SelectionPanelLayout::pixels(panel->logicalDpiX()).gap;
    EXPECT_EQ(panel->grid()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(panel->grid()->width(), panel->contentsRect().width());
    EXPECT_EQ(panel->addButton()->x(), gap);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the edge
    // before the gap is counted. The same correction is used for the other neighbours below.
    EXPECT_EQ(panel->removeButton()->x(), panel->addButton()->geometry().right() + 1 + gap);
    EXPECT_EQ(panel->sendByScaleButton()->geometry().right() + 1, panel->width() - gap);
    EXPECT_EQ(panel->delByScaleButton()->geometry().right() + 1 + gap, panel->sendByDeptButton()->x());
    EXPECT_EQ(panel->addButton()->y(), panel->sendByScaleButton()->y());
    EXPECT_LT(panel->grid()->geometry().bottom(), panel->addButton()->y());
}

// ------------------------------------------------------------------ editor pages and keys

struct PageSettingCase {
    const char* value;
    bool shows;
};

// The text is read as a number and rounded, and only a result of exactly 1 shows the page. The
// halves go to the even neighbour: 1.5 becomes 2 and 0.5 becomes 0, so both hide it. Empty text
// and words hide it too.
TEST(MainWindowEditorPages, ASettingShowsItsPageWhenItRoundsToOne)
{
    for (const PageSettingCase& c : std::vector<PageSettingCase>{
             {"1", true}, {"1.2", true}, {"0.6", true}, {"2", false}, {"", false}, {"0", false}, {"1.5", false},
             {"0.5", false}, {"yes", false}})
        EXPECT_EQ(EditorPages::shows(c.value), c.shows) << c.value;
}

// Opens the window by hand instead of through openWindow(), because the tab strip has to exist
// before Load() sets up its pages, captions and images.
class MainWindowPagesTest : public MainWindowFixture {
protected:
    // The editor panel's tab strip with its five page frames.
    QTabWidget* openWithPages()
    {
        startProgram();
        m_window = std::make_unique<MainWindow>(program(), [] { return QString(); });
        QWidget* editor = m_window->pluWorkspace()->editorPanel();
        auto* tabs = editor->findChild<QTabWidget*>("wndTabCtrl");
        // If the editor panel brings no strip of its own, one is built with a frame for each known
        // page, carrying the object names from the page table.
        if (!tabs) {
            tabs = new QTabWidget(editor);
            tabs->setObjectName("wndTabCtrl");
            for (const EditorPage& p : EditorPages::all()) {
                auto* frame = new QFrame(tabs);
                frame->setObjectName(p.frame);
                tabs->addTab(frame, p.frame);
            }
        }
        m_window->Load();
        m_window->show();
        return tabs;
    }
    // Icons have no comparison of their own in Qt, so they are drawn at 16 by 16 and their pixels
    // are compared.
    static QImage image(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
    static QImage image(QTabWidget* tabs, int position) { return image(tabs->tabIcon(position)); }
    static QStringList captions(QTabWidget* tabs)
    {
        QStringList out;
        for (int i = 0; i < tabs->count(); ++i)
            out << tabs->tabText(i);
        return out;
    }
};

TEST_F(MainWindowPagesTest, AllFivePagesInTheirOrder)
{
    QTabWidget* tabs = openWithPages();
    EXPECT_EQ(captions(tabs), (QStringList{"&Item", "&Label", "&Discount", "Te&xt && Image", "&Other"}));
    EXPECT_EQ(tabs->currentIndex(), 0);
    for (int p = 0; p < tabs->count(); ++p) {
        EXPECT_FALSE(tabs->tabIcon(p).isNull()) << p;
        EXPECT_EQ(image(tabs, p), image(PluEditorPanel::pageImage(p))) << p;
    }
    // Guards the comparisons above: if all pages had the same picture, they would pass whatever
    // page an image belonged to.
    EXPECT_NE(image(tabs, 0), image(tabs, 1));
}

TEST_F(MainWindowPagesTest, OnlyTheLabelPage)
{
    // Leaves one page in two ways: three settings are 0 and the fourth is 2, which does not count
    // as "on" either. All must be written before the window is opened.
    for (const char* key : {"BasicItemPageVisible", "DiscountPageVisible", "ImageTextPageVisible"})
        setIni("Setting", key, "0");
    setIni("Setting", "OtherPageVisible", "2");
    QTabWidget* tabs = openWithPages();
    EXPECT_EQ(captions(tabs), QStringList{"&Label"});
    // The only page takes the strip's first image, not an image of its own.
    EXPECT_EQ(image(tabs, 0), image(PluEditorPanel::pageImage(0)));
}

TEST_F(MainWindowPagesTest, CtrlTabCyclesThePagesAndAltPicksOneByItsLetter)
{
    QTabWidget* tabs = openWithPages();
    ASSERT_EQ(tabs->count(), 5);
    QWidget* target = m_window->pluWorkspace()->editorPanel();
    // Starts on the last page so that the first Ctrl+Tab has to wrap to 0 and the way back has to
    // wrap to 4. Going backwards uses Key_Backtab, since that is the key Qt reports for Tab with
    // Shift held.
    tabs->setCurrentIndex(4);
    QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    QTest::keyClick(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 4);
    // The letter comes from the caption "&Discount", the third page, hence index 2.
    QTest::keyClick(target, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(tabs->currentIndex(), 2);
}

} // namespace

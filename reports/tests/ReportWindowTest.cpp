// The report program's main window as a user meets it: the tree and its
// description, the commands' enabled states and check marks, the deletes,
// the language choice, the tree's pop-up, the divider and the window's
// place from one start to the next.
#include "WindowFixture.h"

#include "common/MessageBoxes.h"
#include "common/WindowPlacement.h"
#include "reports/ReportCommands.h"
#include "reports/ReportDivider.h"
#include "reports/ReportPanel.h"
#include "reports/ReportPanelLines.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

namespace zd::report::test {
namespace {

using ReportWindowTest = WindowFixture;

QStringList panelTexts(frmMain& w)
{
    QStringList out;
    for (const PanelLine& l : w.descriptionPanel()->lines())
        out << l.text();
    return out;
}

// No rows are added beforehand, so opening the window is what fills the table. The root is
// selected and described without a click.
TEST_F(ReportWindowTest, AFreshTableShowsTheBuiltInReportsUnderTheRootAndDescribesTheRoot)
{
    frmMain& w = openWindow();
    EXPECT_EQ(w.windowTitle(), "Zoltdesk Report  V" + QStringLiteral("%1.%2.%3")
                                                         .arg(REPORT_VERSION_MAJOR)
                                                         .arg(REPORT_VERSION_MINOR)
                                                         .arg(REPORT_VERSION_PATCH));
    QTreeWidgetItem* root = tree().rootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Data Reports");
    // The root carries the key "Root" beside its caption "Data Reports", so it can be recognised
    // without comparing a translated text.
    EXPECT_EQ(root->data(0, ReportTreeView::KeyRole).toString(), "Root");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(nodeTexts(root), QStringList{"Daily Reports"});
    EXPECT_EQ(nodeTexts(group(0)), (QStringList{"Daily PLU Report", "Daily Pre-packed PLU Report",
                                                "Daily PLU Discount Report", "PLU Data Report"}));
    EXPECT_EQ(ReportTreeView::kindOf(root), NodeKind::Root);
    EXPECT_EQ(ReportTreeView::kindOf(group(0)), NodeKind::Group);
    EXPECT_EQ(ReportTreeView::kindOf(report(0, 3)), NodeKind::Report);
    EXPECT_EQ(w.selectedNode(), root);
    EXPECT_EQ(panelTexts(w).first(), "Reports");
    EXPECT_EQ(panelTexts(w).size(), 6);
}

// The number of lines depends on the node: seven for a report with days, six for PLU data, which
// has no "From" line. The checks by index rely on this fixed order.
TEST_F(ReportWindowTest, SelectingANodeDescribesIt)
{
    frmMain& w = openWindow();
    select(report(0, 0));
    const QStringList lines = panelTexts(w);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "  Daily PLU Report");
    EXPECT_EQ(lines[2], "Report type: PLU totals");
    // An empty GroupBy is spelled out as "none" and not left blank.
    EXPECT_EQ(lines[3], "Grouped by: none");
    // Fields by their captions, as the wizard shows them.
    EXPECT_EQ(lines[4], "Order: ascending  by: Scale No.");
    EXPECT_EQ(lines[5], "Columns: Scale No.,PLU No.,Day Sales,Day Planned Sales,Day Pieces,Day Weight,Day Profit");
    // The built-in report uses the current date, so both ends of the range are today. The expected
    // text goes through the panel's own date function and therefore holds under any regional date
    // format.
    const QString today = ReportPanelLines::SystemShortDate(QDate::currentDate());
    EXPECT_EQ(lines[6], "From: " + today + "  to: " + today);

    select(report(0, 3));
    EXPECT_EQ(panelTexts(w).size(), 6);   // PLU data: no days
    select(group(0));
    EXPECT_EQ(panelTexts(w)[0], "  Daily Reports");
    select(tree().rootNode());
    EXPECT_EQ(panelTexts(w)[0], "Reports");
}

// The enabled commands follow from the kind of the selected node. An editing object is attached
// here, because without one most of these commands stay disabled whatever is selected, as the next
// test shows.
TEST_F(ReportWindowTest, TheSelectedNodeDecidesWhatCanBeChosen)
{
    RecordingEditing editing;
    openWindow(&editing);
    const struct {
        const char* name;
        // A function and not a pointer, so the node is looked up in the tree at the moment its
        // case runs.
        std::function<QTreeWidgetItem*()> node;
        std::vector<int> on;
    } cases[] = {
        {"root", [this] { return tree().rootNode(); }, {105}},
        {"group", [this] { return group(0); }, {102, 105, 106, 107}},
        {"report", [this] { return report(0, 1); }, {102, 103, 104, 108, 109}},
    };
    for (const auto& c : cases) {
        select(c.node());
        // Walks the whole range and not just the expected ids, so a command that is enabled by
        // mistake fails as well as one that is disabled by mistake.
        for (int id = 102; id <= 109; ++id) {
            const bool want = std::find(c.on.begin(), c.on.end(), id) != c.on.end();
            EXPECT_EQ(enabled(id), want) << c.name << " " << id;
        }
        // These commands do not depend on the selection and must stay enabled for the root, a
        // group and a report alike.
        for (int id : {113, 119, 121, 127, 136, 137, 146, 147})
            EXPECT_TRUE(enabled(id)) << c.name << " " << id;
    }
    // The tool bar's buttons are the same commands.
    QToolBar* bar = m_window->commandBars()->toolBar("Standard");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->actions().contains(action(108)));
    EXPECT_TRUE(bar->actions().contains(action(109)));
    // The last case of the loop left a report selected, which is why this command is enabled here.
    EXPECT_TRUE(action(108)->isEnabled());
}

// The window is opened without an editing object, so the commands that would be handed to one are
// disabled. The two deletes are carried out by the window itself and stay enabled: 103 on a
// report, 106 on a group.
TEST_F(ReportWindowTest, WithoutTheReportEditingItsCommandsStayDisabledAndTheDeletesWork)
{
    openWindow();
    select(report(0, 1));
    for (int id : {102, 104, 108, 109})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(103));
    select(group(0));
    for (int id : {102, 105, 107})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(106));
}

// A command acts on the node that is selected when it runs. The recorder notes each call with the
// node's name, so the list proves both the target and the order.
TEST_F(ReportWindowTest, TheEditingCommandsHandOnTheSelectedNode)
{
    RecordingEditing editing;
    frmMain& w = openWindow(&editing);
    select(group(0));
    w.Execute(cmd::NewReport);
    w.Execute(cmd::RenameGroup);
    w.Execute(cmd::NewGroup);
    select(report(0, 2));
    w.Execute(cmd::EditReport);
    w.Execute(cmd::Preview);
    w.Execute(cmd::Print);
    EXPECT_EQ(editing.calls, (QStringList{"new report in Daily Reports", "rename Daily Reports",
                                          "new group from Daily Reports", "edit Daily PLU Discount Report",
                                          "preview Daily PLU Discount Report", "print Daily PLU Discount Report"}));
}

TEST_F(ReportWindowTest, DeletingAReportAsksThenTakesItsRowAndNodeAndSelectsItsGroup)
{
    // The rows must be in the table before the window opens, and addRow needs the started
    // program's database. With rows present no built-ins are added, so the tree holds just this
    // group.
    start();
    addRow("Shop's", "Bob's report");
    addRow("Shop's", "Other");
    frmMain& w = openWindow();
    select(report(0, 0));

    MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    // Execute returns true although the user cancelled. The result says that the command was
    // taken, not that a row is gone; the row and node counts tell that.
    EXPECT_TRUE(w.Execute(cmd::DeleteReport));
    EXPECT_EQ(MessageBoxes::history().last().title, "Delete Report");
    EXPECT_EQ(MessageBoxes::history().last().text, "Do you want to delete the selected report?");
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(nodeTexts(group(0)).size(), 2);

    MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    EXPECT_TRUE(w.Execute(cmd::DeleteReport));
    EXPECT_EQ(rows(), QStringList{"Shop's|Other"});
    EXPECT_EQ(nodeTexts(group(0)), QStringList{"Other"});
    // The selection moves up to the group and not sideways to "Other". The command states follow
    // at once, so deleting a report is off and deleting the group is on.
    EXPECT_EQ(w.selectedNode(), group(0));
    EXPECT_EQ(panelTexts(w)[0], "  Shop's");
    EXPECT_FALSE(enabled(cmd::DeleteReport));
    EXPECT_TRUE(enabled(cmd::DeleteGroup));
}

TEST_F(ReportWindowTest, DeletingAGroupTakesAllItsRowsAndItsBranchAndSelectsTheRoot)
{
    start();
    addRow("Weekly", "");
    addRow("Weekly", "Week");
    addRow("Daily", "Day");
    frmMain& w = openWindow();
    EXPECT_EQ(nodeTexts(tree().rootNode()), (QStringList{"Daily", "Weekly"}));
    // Weekly was stored first, but groups are sorted by name, so Daily has index 0 and Weekly
    // index 1.
    select(group(1));
    MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    EXPECT_TRUE(w.Execute(cmd::DeleteGroup));
    EXPECT_EQ(MessageBoxes::history().last().title, "Delete Group");
    EXPECT_EQ(rows(), QStringList{"Daily|Day"});
    EXPECT_EQ(nodeTexts(tree().rootNode()), QStringList{"Daily"});
    // After a group is deleted the root is selected, not the group that remains.
    EXPECT_EQ(w.selectedNode(), tree().rootNode());
    EXPECT_EQ(panelTexts(w)[0], "Reports");
}

// Nodes may leave the tree only once the database has accepted the delete. If they went first, a
// refusal would leave the tree showing less than the table holds.
TEST_F(ReportWindowTest, ADeleteTheDatabaseRefusesIsReportedAndTheTreeStays)
{
    start();
    addRow("Weekly", "Week");
    addRow("Weekly", "Locked");
    exec("CREATE TRIGGER keep_locked BEFORE DELETE ON Report WHEN OLD.ReportName = 'Locked' "
         "BEGIN SELECT RAISE(ABORT, 'locked by the test'); END");
    frmMain& w = openWindow();
    MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    select(group(0));
    w.Execute(cmd::DeleteGroup);
    // The reported source names the operation and, in brackets, the group or report it was meant
    // for.
    EXPECT_EQ(m_program->reporter.lastSource(), "DeleteGroup (Weekly)");
    EXPECT_EQ(nodeTexts(group(0)), (QStringList{"Week", "Locked"}));
    EXPECT_EQ(w.selectedNode(), group(0));
    // "Locked" is the second report in stored order. It is refused on its own as well, and "Week"
    // has survived the failed group delete.
    select(report(0, 1));
    w.Execute(cmd::DeleteReport);
    EXPECT_EQ(m_program->reporter.lastSource(), "DeleteReport (Locked)");
    EXPECT_EQ(nodeTexts(group(0)), (QStringList{"Week", "Locked"}));
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(ReportWindowTest, AResetAsksWithCancelAsTheDefaultAndCancelExchangesNothing)
{
    frmMain& w = openWindow();
    // Log-only boxes answer with the default button.
    for (int id = cmd::ResetPluTotals; id <= cmd::ResetPluTransactions; ++id) {
        // The history is emptied in each pass, so a size of 1 counts the box of this command
        // alone. The loop relies on the reset commands having consecutive numbers.
        MessageBoxes::clearHistory();
        EXPECT_TRUE(w.Execute(id));
        ASSERT_EQ(MessageBoxes::history().size(), 1) << id;
        const auto shown = MessageBoxes::history().last();
        EXPECT_EQ(shown.title, "Reset on Scales");
        EXPECT_EQ(shown.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        // Nobody answers here, so the answer is the box's default. Cancel as the default means
        // that a hasty Enter resets nothing on the scales.
        EXPECT_EQ(shown.answer, QMessageBox::Cancel) << id;
    }
    // Had the picker opened, the test would wait for it: it never did.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ReportWindowTest, TheSettingMenuIsOfferedOnlyWhenTheProgramRunsOnItsOwn)
{
    // The case without a key comes first, because the later ones leave a key behind. Just "1"
    // shows the menu; " 2", a non-zero number after a blank, does not.
    const struct {
        const char* value;   // nullptr: no key
        bool shown;
    } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {" 2", false}};
    for (const auto& c : cases) {
        if (c.value)
            setIni("REPORT", "INDEPENDENT", c.value);
        // The first pass opens the window and the later ones reopen it, so that each value is read
        // by a fresh start.
        frmMain& w = m_window ? reopenWindow() : openWindow();
        QMenu* setting = w.commandBars()->popup(cmd::MenuSetting);
        ASSERT_NE(setting, nullptr);
        // The menu exists and stays on the bar in each case; the setting changes no more than the
        // visibility of its action.
        EXPECT_EQ(setting->menuAction()->isVisible(), c.shown) << (c.value ? c.value : "(missing)");
        EXPECT_TRUE(w.menuBar()->actions().contains(setting->menuAction()));
    }
    // The tree's pop-up is on the bar but never shows there.
    EXPECT_FALSE(m_window->commandBars()->popup(cmd::PopupTree)->menuAction()->isVisible());
}

// The choice is written to the settings file at once, while the running window goes on in its old
// language. The check mark shows the language in use and not the stored one, so it stays on
// English until the restart.
TEST_F(ReportWindowTest, ALanguageChoiceHoldsFromTheNextStartAndTheCheckMarkStays)
{
    setIni("REPORT", "INDEPENDENT", "1");
    frmMain& w = openWindow();
    EXPECT_TRUE(checked(cmd::LanguageEnglish));
    EXPECT_FALSE(checked(cmd::LanguageChinese));
    EXPECT_TRUE(w.Execute(cmd::LanguageChinese));
    EXPECT_EQ(ini::readString(m_root.mainIni(), "Setting", "Language"), "Chinese");
    const auto shown = MessageBoxes::history().last();
    EXPECT_EQ(shown.title, "Report");
    EXPECT_EQ(shown.text, "The new language takes effect at the next start.");
    EXPECT_TRUE(checked(cmd::LanguageEnglish));
    EXPECT_FALSE(checked(cmd::LanguageChinese));

    frmMain& next = reopenWindow();
    EXPECT_TRUE(checked(cmd::LanguageChinese));
    EXPECT_FALSE(checked(cmd::LanguageEnglish));
    EXPECT_EQ(next.program().language, "Chinese");
}

TEST_F(ReportWindowTest, ASettingsFileThatCannotBeWrittenIsReported)
{
    setIni("REPORT", "INDEPENDENT", "1");
    // The window opens while the settings file is still readable. Just the later write meets the
    // folder, which cannot be opened as a file.
    frmMain& w = openWindow();
    // A folder stands where the settings file was.
    ASSERT_TRUE(QFile::remove(m_root.mainIni()));
    ASSERT_TRUE(QDir().mkpath(m_root.mainIni()));
    // Messages from the opening are dropped, so the count below covers the failed write alone.
    MessageBoxes::clearHistory();
    w.Execute(cmd::LanguageOther);
    EXPECT_EQ(m_program->reporter.lastSource(), "WriteINI (Setting, Language)");
    ASSERT_EQ(MessageBoxes::history().size(), 1);   // the failure, and no "next start" notice
}

TEST_F(ReportWindowTest, TheRightButtonOverTheTreeOpensItsPopupForTheSelectedNode)
{
    frmMain& w = openWindow();
    QTreeWidgetItem* node = report(0, 1);
    // The node must be scrolled into view first, because the click goes to the middle of its
    // visible rectangle. That rectangle is in viewport coordinates, so the events are sent to the
    // viewport and not to the tree.
    tree().scrollToItem(node);
    const QPoint at = tree().visualItemRect(node).center();
    QTest::mousePress(tree().viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree().viewport(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    QMenu* popup = w.commandBars()->popup(cmd::PopupTree);
    // The root was selected until now, so the right button itself has moved the selection before
    // the pop-up shows. Otherwise the menu would act on another node than the one clicked.
    EXPECT_EQ(w.selectedNode(), node);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(w.commandBars()->entryIds(cmd::PopupTree), (QList<int>{102, 103, 104, 0, 105, 106, 107, 0, 108, 109}));
    EXPECT_TRUE(action(cmd::DeleteReport)->isEnabled());
    EXPECT_FALSE(action(cmd::DeleteGroup)->isEnabled());
    // Closed here so that the visibility check further down proves a second opening.
    popup->close();

    // The menu key opens it for the selected node as well.
    select(group(0));
    // A keyboard request does not point at a node. The position (5, 5) is near the tree's corner,
    // and the command states must follow the selected group.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5));
    QApplication::sendEvent(tree().viewport(), &key);
    QApplication::processEvents();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(action(cmd::DeleteGroup)->isEnabled());
    popup->close();
}

// Widths are kept in twips, 1440 to the inch. At 96 dots an inch a pixel is 15 twips, so the
// smallest tree width of 300 twips is 20 pixels.
TEST_F(ReportWindowTest, TheDividerDragsWithinItsClampsAndShowsTheSizingPointer)
{
    frmMain& w = openWindow();
    w.resize(900, 600);
    QApplication::processEvents();
    const int dpi = w.logicalDpiX();
    const int client = frmMain::toTwips(w.centralWidget()->width(), dpi);
    ReportDivider* divider = w.divider();
    EXPECT_EQ(divider->cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(w.reportTree()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(w.descriptionPanel()->cursor().shape(), Qt::ArrowCursor);

    // Takes the target in the parent's pixels and maps it to the divider, whose own coordinates
    // mouse events use. The move is built by hand so that it carries the left button as held down,
    // which is what makes it a drag.
    const auto dragTo = [&](int xPixels) {
        const QPoint start(divider->width() / 2, 10);
        QTest::mousePress(divider, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, divider->mapFromParent(QPoint(xPixels, 10)),
                         divider->mapToGlobal(divider->mapFromParent(QPoint(xPixels, 10))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(divider, &move);
        // The position is mapped once more, because the divider may have moved with the drag and
        // its coordinates with it.
        QTest::mouseRelease(divider, Qt::LeftButton, {}, divider->mapFromParent(QPoint(xPixels, 10)));
    };
    dragTo(frmMain::toPixels(100, dpi));
    // 100 twips lie below the lower stop, so the tree ends at 300.
    EXPECT_EQ(w.treReportWidth(), 300);
    EXPECT_EQ(w.reportTree()->width(), frmMain::toPixels(300, dpi));
    dragTo(w.centralWidget()->width() + 50);
    // A drag beyond the right edge stops 300 twips before it. A client area of 900 pixels at 96
    // dots an inch is 13500 twips, which puts the stop at 13200.
    EXPECT_EQ(w.treReportWidth(), client - 300);
    dragTo(300);
    // This 300 is in pixels. Converting between pixels and twips rounds, hence the tolerance of
    // one twip.
    EXPECT_NEAR(w.treReportWidth(), frmMain::toTwips(300, dpi), 1);
    // Tree, divider and panel lie edge to edge and fill the client area, without a gap or an
    // overlap.
    EXPECT_EQ(w.divider()->x(), w.reportTree()->width());
    EXPECT_EQ(w.descriptionPanel()->x(), w.divider()->x() + w.divider()->width());
    EXPECT_EQ(w.descriptionPanel()->x() + w.descriptionPanel()->width(), w.centralWidget()->width());
    // A narrower window pulls the tree in with it.
    w.resize(300, 600);
    QApplication::processEvents();
    const int narrow = frmMain::toTwips(w.centralWidget()->width(), dpi);
    // At 96 dots an inch the tree wanted 300 pixels, or 4500 twips. In a client area of 300 pixels
    // the same stop as in the drag leaves it 4500 - 300 = 4200.
    EXPECT_EQ(w.treReportWidth(), DividerLayout::ClampedWidth(frmMain::toTwips(300, dpi), narrow));
}

TEST_F(ReportWindowTest, TheWindowAndTheTreeWidthComeBackFromTheLastClose)
{
    frmMain& first = openWindow();
    EXPECT_GE(first.treReportWidth(), 2500);
    first.move(40, 30);
    first.resize(700, 500);
    first.setTreReportWidth(3100);
    // Pending move and resize events are worked off first, so the rectangle kept for the
    // comparison is the one the window closes with.
    QApplication::processEvents();
    const QRect closedAt = first.geometry();

    frmMain& second = reopenWindow();
    EXPECT_EQ(second.treReportWidth(), 3100);
    EXPECT_EQ(second.size(), closedAt.size());
    // The width is read back from the settings store directly, which proves that it was written
    // and not merely remembered by the program.
    QSettings store("Report", "Report");
    EXPECT_EQ(store.value("Settings/TreReportWidth").toString(), "3100");

    // A window closed minimised keeps what was stored before.
    second.setTreReportWidth(2000);
    second.showMinimized();
    QApplication::processEvents();
    frmMain& third = reopenWindow();
    EXPECT_EQ(third.treReportWidth(), 3100);
    // The connections close with the window.
    third.close();
    EXPECT_FALSE(m_program->mainDb.isOpen());
    EXPECT_FALSE(m_program->languageDb.isOpen());
}

TEST_F(ReportWindowTest, AFirstStartTakesTheDefaultPlace)
{
    frmMain& w = openWindow();
    // The read returns its own defaults, so nothing had been stored and the size checked below is
    // the first-start size.
    const QRectF stored = WindowPlacement(QStringLiteral("Report")).read("Main", {1000, 1000, 9500, 9500});
    EXPECT_EQ(stored, QRectF(1000, 1000, 9500, 9500));
    const QRect available = w.screen()->availableGeometry();
    // 9500 twips are about 633 pixels at 96 dots an inch. On a smaller screen the size is cut to
    // the available area.
    const QSize want(frmMain::toPixels(9500, w.logicalDpiX()), frmMain::toPixels(9500, w.logicalDpiY()));
    EXPECT_EQ(w.size(), want.boundedTo(available.size()));
    // In the middle of the screen, so that the wider wizard steps open
    // centred over it.
    EXPECT_LE((w.geometry().center() - available.center()).manhattanLength(), 4);
    // The tree is as wide as its names need, never narrower than 2500 twips.
    EXPECT_GE(w.treReportWidth(), 2500);
    // The tree takes at most half the window; the extra pixel allows for rounding.
    EXPECT_LE(w.reportTree()->width(), w.width() / 2 + 1);
    QTreeWidget* tree = w.reportTree();
    tree->expandAll();
    QApplication::processEvents();
    // Each node as the tree draws it (branch, icon, text and margins) fits
    // the tree without scrolling sideways.
    ASSERT_GT(tree->topLevelItemCount(), 0);
    // The layout is forced after expanding, since the scroll bar's maximum is meaningful only once
    // the rows have been measured. A maximum of 0 means there is nothing to scroll to.
    tree->doItemsLayout();
    QApplication::processEvents();
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ReportWindowTest, NothingIsCutAtSmallAndLargeSizesAndTabReachesTheTree)
{
    frmMain& w = openWindow();
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1200)}) {
        w.resize(size);
        QApplication::processEvents();
        // The helper returns a list of complaints, so an empty list is the pass. The width printed
        // with a failure tells which of the two sizes it was.
        EXPECT_EQ(zd::test::layoutFaults(&w), QStringList()) << size.width();
        // QRect::right() is the last pixel inside the rectangle, one less than x plus width, hence
        // the + 1.
        EXPECT_EQ(w.descriptionPanel()->geometry().right() + 1, w.centralWidget()->width());
        EXPECT_EQ(w.reportTree()->height(), w.centralWidget()->height());
    }
    // The tree is the single tab stop; the divider and the panel must not take the focus.
    EXPECT_EQ(zd::test::tabStops(&w), QList<QWidget*>{w.reportTree()});
    // Every caption comes from the language table.
    for (int id : w.commandBars()->commandIds())
        EXPECT_FALSE(action(id)->text().isEmpty()) << id;
    // A menu title that is empty or starts with "mnuID" counts as one for which no text was found.
    for (QAction* top : w.menuBar()->actions())
        EXPECT_FALSE(top->text().startsWith("mnuID") || top->text().isEmpty());
}

} // namespace
} // namespace zd::report::test

// The scale picker's window on the offscreen platform, with the fake
// reachability test standing in the root's bin folder.
#include "KitlibFixture.h"

#include "scaledialogs/clsScaleSelect.h"
#include "scaledialogs/frmScaleSelect.h"

#include "common/MessageBoxes.h"
#include "tests/support/FocusChain.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace zd::kitlib::test {
namespace {

using Ping = ScaleSelection::PingState;

class frmScaleSelectTest : public KitlibTest {
protected:
    void SetUp() override
    {
        KitlibTest::SetUp();
        seedShop();
    }

    // Runs the event loop until the form counts no running probe, since a probe's end reaches the
    // form through events. The 60 second guard only ends the wait and reports nothing; a probe
    // still running then shows up in the expectations that follow.
    static void waitForProbes(const frmScaleSelect& form)
    {
        QDeadlineTimer guard(60000);
        while (form.runningProbes() > 0 && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // One more pass handles what was still queued when the count reached zero.
        QCoreApplication::processEvents();
    }

    // Every used scale listed, the window shown and its probes ended.
    static void openAll(frmScaleSelect& form)
    {
        // A department of -1 lists the scales of all departments; it has to be set before load(),
        // which reads it and starts the probes. The ASSERT macros return from this helper only, so
        // the calling test goes on after a failure here.
        form.m_iDeptID = -1;
        ASSERT_TRUE(form.load());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        waitForProbes(form);
    }

    // Reads the ticks from the widget, one entry per list row. Only a full Checked counts as true.
    static std::vector<bool> listChecks(const frmScaleSelect& form)
    {
        std::vector<bool> out;
        for (int i = 0; i < form.lvwScale()->topLevelItemCount(); ++i)
            out.push_back(form.lvwScale()->topLevelItem(i)->checkState(0) == Qt::Checked);
        return out;
    }

    // Reads the probe states from the selection behind the window, not from the widgets, so a test
    // can compare the two.
    static std::vector<Ping> pings(const frmScaleSelect& form)
    {
        std::vector<Ping> out;
        for (const auto& item : form.selection().items())
            out.push_back(item.ping);
        return out;
    }

    // The grid has one top-level row, the store, and the sections are its children: Deli is child
    // 0 and Bakery child 1. The rows exist only after load().
    static QTreeWidgetItem* storeRow(const frmScaleSelect& form) { return form.wndStore()->topLevelItem(0); }
    static QTreeWidgetItem* sectionRow(const frmScaleSelect& form, int i) { return storeRow(form)->child(i); }
};

TEST_F(frmScaleSelectTest, AScaleThatDoesNotAnswerIsUncheckedAndLeftOutOfTheResult)
{
    // Set before load(), because the probes start there and take their environment at their start.
    qputenv("KITLIB_FAKE_SILENT", "192.168.1.12");
    frmScaleSelect form(session());
    form.m_bMultiSelect = true;
    form.m_iDeptID = -1;
    ASSERT_TRUE(form.load());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Scales start ticked and stay so while their probes run; a scale loses its tick only when its
    // probe ends without an answer.
    EXPECT_EQ(listChecks(form), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(pings(form), (std::vector<Ping>{Ping::Checking, Ping::Checking, Ping::Checking}));
    EXPECT_EQ(form.lvwScale()->topLevelItem(1)->text(1), QStringLiteral("192.168.1.12"));
    EXPECT_EQ(form.lvwScale()->topLevelItem(1)->text(2), QStringLiteral("Standard"));
    EXPECT_EQ(form.lvwScale()->headerItem()->text(1), QStringLiteral("IP Address"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Scales"));

    waitForProbes(form);
    EXPECT_EQ(pings(form), (std::vector<Ping>{Ping::Answered, Ping::TimedOut, Ping::Answered}));
    EXPECT_EQ(listChecks(form), (std::vector<bool>{true, false, true}));
    // Deli holds one ticked scale (.11) and one unticked (.12), so it is partly checked. Bakery's
    // only scale answered, so it is checked, and the store over both is partly checked.
    EXPECT_EQ(storeRow(form)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(sectionRow(form, 0)->checkState(0), Qt::PartiallyChecked);   // Deli
    EXPECT_EQ(sectionRow(form, 1)->checkState(0), Qt::Checked);            // Bakery

    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.m_bCancel);
    // The result joins the ticked addresses in list order with a semicolon between them and none
    // at the end.
    EXPECT_EQ(form.m_strScales, QStringLiteral("192.168.1.11;192.168.1.13"));

    // Every probe ran with its own argument list in the root's bin folder.
    EXPECT_EQ(probeRuns().size(), 3);
    // The last three arguments are the same for each scale; what stands before them in the record
    // is not compared here.
    for (const QString& run : probeRuns())
        EXPECT_TRUE(run.endsWith(QStringLiteral("|1|1500|0"))) << run.toStdString();
}

// Walks one form through a chain of changes in both directions, grid to list and list to grid.
// Each step starts from the state the step before it left, so the steps cannot be reordered.
TEST_F(frmScaleSelectTest, GridChecksAndListChecksMirrorEachOther)
{
    frmScaleSelect form(session());
    form.m_iDeptID = -1;
    ASSERT_TRUE(form.load());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    waitForProbes(form);
    ASSERT_EQ(storeRow(form)->childCount(), 2);
    EXPECT_EQ(sectionRow(form, 0)->text(0), QStringLiteral("Deli"));

    // Clicking the Deli box (it was checked) unchecks its two scales.
    sectionRow(form, 0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(listChecks(form), (std::vector<bool>{false, false, true}));
    // Bakery's scale is still ticked, so the store becomes partly checked and not unchecked.
    EXPECT_EQ(storeRow(form)->checkState(0), Qt::PartiallyChecked);
    // A click on one of its scales makes Deli partly checked; checking the
    // other one makes Deli and the store checked.
    form.lvwScale()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(sectionRow(form, 0)->checkState(0), Qt::PartiallyChecked);
    form.lvwScale()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(sectionRow(form, 0)->checkState(0), Qt::Checked);
    EXPECT_EQ(storeRow(form)->checkState(0), Qt::Checked);

    // A double-click on the store row toggles everything off.
    const QRect storeRect = form.wndStore()->visualItemRect(storeRow(form));
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the tree widget itself. The store was fully checked, hence the toggle clears all three
    // scales.
    doubleClick(form.wndStore()->viewport(), storeRect.center());
    EXPECT_EQ(listChecks(form), (std::vector<bool>{false, false, false}));

    // Selecting a section shows its scales in bold.
    form.wndStore()->setCurrentItem(sectionRow(form, 1));
    // Row 2 is the only scale of Bakery, child 1 of the store; the Deli rows return to or stay in
    // the plain font. Bold follows the current grid row and not the ticks, which are all off at
    // this point.
    EXPECT_FALSE(form.lvwScale()->topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(form.lvwScale()->topLevelItem(2)->font(0).bold());
    form.reject();
}

TEST_F(frmScaleSelectTest, SingleSelectionStartsEmptyAndKeepsOneChecked)
{
    frmScaleSelect form(session());
    // Chosen before load(), which sets the first ticks: in single selection none is set, even for
    // scales that answer.
    form.m_bMultiSelect = false;
    form.m_iDeptID = -1;
    ASSERT_TRUE(form.load());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    waitForProbes(form);
    EXPECT_EQ(listChecks(form), (std::vector<bool>{false, false, false}));

    form.lvwScale()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    form.lvwScale()->topLevelItem(2)->setCheckState(0, Qt::Checked);
    // Ticking row 2 took the tick away from row 0, so at most one scale stays ticked.
    EXPECT_EQ(listChecks(form), (std::vector<bool>{false, false, true}));
    // A grid click changes nothing in the list.
    sectionRow(form, 0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(listChecks(form), (std::vector<bool>{false, false, true}));
    // A double-click on an item makes it the checked one.
    const QRect rect = form.lvwScale()->visualItemRect(form.lvwScale()->topLevelItem(1));
    doubleClick(form.lvwScale()->viewport(), rect.center());
    EXPECT_EQ(listChecks(form), (std::vector<bool>{false, true, false}));

    // Enter in the list confirms.
    form.lvwScale()->setFocus();
    // Return in the list does the work of the OK button, and the result is the one ticked address
    // without a separator.
    QTest::keyClick(form.lvwScale(), Qt::Key_Return);
    EXPECT_FALSE(form.m_bCancel);
    EXPECT_EQ(form.m_strScales, QStringLiteral("192.168.1.12"));
}

TEST_F(frmScaleSelectTest, OkWithoutACheckedScaleTellsTheUserAndStaysOpen)
{
    frmScaleSelect form(session());
    // Filled beforehand so that the empty text expected after the refused OK shows the form
    // cleared it and did not merely start empty.
    form.m_strScales = QStringLiteral("caller's value");
    openAll(form);
    QAction* unselectAll = form.mnuPopup()->findChild<QAction*>(QStringLiteral("mnuUnselectAll"));
    ASSERT_TRUE(unselectAll);
    EXPECT_EQ(unselectAll->text(), QStringLiteral("Unselect All"));
    unselectAll->trigger();
    EXPECT_EQ(listChecks(form), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(storeRow(form)->checkState(0), Qt::Unchecked);

    QTest::mouseClick(form.cmdOK(), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    // Has to stop the test on an empty history, because last() on an empty list is not allowed.
    ASSERT_FALSE(MessageBoxes::history().isEmpty());
    EXPECT_EQ(MessageBoxes::history().last().text, QStringLiteral("No scale is selected."));
    // The refused OK leaves the form in its cancelled state, so closing it now gives the caller no
    // selection.
    EXPECT_TRUE(form.m_bCancel);
    EXPECT_TRUE(form.m_strScales.isEmpty());

    // "Select" checks the highlighted items only.
    form.lvwScale()->topLevelItem(0)->setSelected(true);
    // Both rows stay highlighted only while the list allows several selected rows; in a
    // single-selection list this call would drop row 0.
    form.lvwScale()->topLevelItem(2)->setSelected(true);
    form.mnuPopup()->findChild<QAction*>(QStringLiteral("mnuSelect"))->trigger();
    EXPECT_EQ(listChecks(form), (std::vector<bool>{true, false, true}));

    QTest::mouseClick(form.cmdCancel(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.m_bCancel);
}

TEST_F(frmScaleSelectTest, SpaceTicksTheCurrentScaleAndTheCurrentRow)
{
    frmScaleSelect form(session());
    openAll(form);
    // Keyboard focus set with setFocus() takes effect only in the active window.
    form.activateWindow();
    QTreeWidget* list = form.lvwScale();
    // Everything unticked through the list's pop-up.
    QAction* none = form.findChild<QAction*>(QStringLiteral("mnuUnselectAll"));
    ASSERT_NE(none, nullptr);
    none->trigger();
    ASSERT_EQ(listChecks(form), (std::vector<bool>{false, false, false}));
    // Reached with Tab, the list has no current scale yet: Space ticks
    // the first.
    list->setCurrentIndex(QModelIndex());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(listChecks(form), (std::vector<bool>{true, false, false}));
    // Whichever column is current, Space ticks and unticks the row's scale.
    list->setCurrentIndex(list->model()->index(2, 1));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(listChecks(form), (std::vector<bool>{true, false, true}));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(listChecks(form), (std::vector<bool>{true, false, false}));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(listChecks(form), (std::vector<bool>{true, true, false}));
    // In the grid, Space ticks the current section's scales.
    form.wndStore()->setFocus();
    form.wndStore()->setCurrentItem(sectionRow(form, 1));
    QTest::keyClick(form.wndStore(), Qt::Key_Space);
    // Bakery's scale was the last one unticked, so one Space on its row completes the list.
    EXPECT_EQ(listChecks(form), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(sectionRow(form, 1)->checkState(0), Qt::Checked);
    form.reject();
}

TEST_F(frmScaleSelectTest, TabGoesFromTheTreeToTheListToTheButtonsAndEscCancels)
{
    frmScaleSelect form(session());
    openAll(form);
    const QList<QWidget*> order = {form.wndStore(), form.lvwScale(), form.cmdOK(), form.cmdCancel()};
    // Compares the whole list of stops, so an extra focusable widget fails the test just as a
    // wrong order does.
    EXPECT_EQ(zd::test::tabStops(&form), order);
    EXPECT_EQ(zd::test::tabOrderBreak(&form).toStdString(), "");
    // The key is sent to the list, so Escape has to pass from there to the dialog to cancel it.
    QTest::keyClick(form.lvwScale(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.m_bCancel);
}

TEST_F(frmScaleSelectTest, OpensCentredOverItsOpenerWithEveryNameAndColumnWhole)
{
    // Long names are stored before the form loads, so its columns have to be sized to these texts.
    exec(QStringLiteral("update SCALE_SECT set SECT_Name='Fresh fish and seafood counter' where SECT_No=1"));
    exec(QStringLiteral("update SCALE set SC_No='Counter scale 1' where SC_IP='192.168.1.11'"));
    QWidget opener;
    opener.move(40, 30);
    opener.resize(700, 520);
    opener.show();
    frmScaleSelect form(session(), &opener);
    openAll(form);
    // The distance is the sum of both offsets: 5 across and 3 down still passes, 5 and 4 does not.
    EXPECT_LE((form.frameGeometry().center() - opener.frameGeometry().center()).manhattanLength(), 8);
    // A column shows its texts whole when fitting it to them makes it no wider.
    auto fits = [](QTreeWidget* view, int c) {
        // Qt measures the needed width by resizing the column, so the shown width is kept and put
        // back. Otherwise the widths summed and compared below would be the fitted ones and not
        // those the user sees.
        const int shown = view->columnWidth(c);
        view->resizeColumnToContents(c);
        const int needed = view->columnWidth(c);
        view->setColumnWidth(c, shown);
        return needed <= shown;
    };
    QTreeWidget* tree = form.wndStore();
    EXPECT_TRUE(fits(tree, 0)) << "the section names are cut";
    EXPECT_LE(tree->columnWidth(0), tree->viewport()->width()) << "the section names lie beyond the tree";
    QTreeWidget* list = form.lvwScale();
    int columns = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        EXPECT_TRUE(fits(list, c)) << "column " << c << " is cut";
        columns += list->columnWidth(c);
    }
    // Columns that are each wide enough can still overflow together, which would force sideways
    // scrolling.
    EXPECT_LE(columns, list->viewport()->width()) << "a column lies beyond the list";
    form.reject();
}

TEST_F(frmScaleSelectTest, AStoredTextThatIsNoAddressIsNeverProbed)
{
    // In the first text 300 exceeds 255, the largest part of an IPv4 address; the second starts as
    // a valid address but goes on after it.
    addScale(QStringLiteral("7"), QStringLiteral("192.168.1.300"), 2, true);
    addScale(QStringLiteral("8"), QStringLiteral("192.168.1.5;reboot"), 2, true);
    frmScaleSelect form(session());
    form.m_iDeptID = -1;
    ASSERT_TRUE(form.load());
    waitForProbes(form);
    const auto& items = form.selection().items();
    // Three seeded scales and the two added above: bad texts are still listed, only not probed.
    ASSERT_EQ(items.size(), 5u);
    for (const auto& item : items) {
        const bool bad = item.SC_No == QStringLiteral("7") || item.SC_No == QStringLiteral("8");
        EXPECT_EQ(item.ping, bad ? Ping::TimedOut : Ping::Answered) << item.SC_IP.toStdString();
        EXPECT_EQ(item.checked, !bad) << item.SC_IP.toStdString();
    }
    // The two bad texts were marked TimedOut and unticked without starting a probe, hence three
    // runs for five scales.
    EXPECT_EQ(probeRuns().size(), 3);
}

TEST_F(frmScaleSelectTest, ADepartmentWithoutSectionsListsNothing)
{
    frmScaleSelect form(session());
    form.m_iDeptID = 0;
    ASSERT_TRUE(form.load());
    EXPECT_EQ(form.lvwScale()->topLevelItemCount(), 0);
    ASSERT_EQ(form.wndStore()->topLevelItemCount(), 1);
    EXPECT_EQ(storeRow(form)->childCount(), 0);
    // Without sections there is no unticked scale, so the store row shows as checked although
    // nothing can be chosen.
    EXPECT_EQ(storeRow(form)->checkState(0), Qt::Checked);
    EXPECT_EQ(form.runningProbes(), 0);
    // Called directly because the window is never shown in this test.
    form.confirm();
    EXPECT_TRUE(form.m_bCancel);
    EXPECT_EQ(MessageBoxes::history().last().text, QStringLiteral("No scale is selected."));
}

TEST_F(frmScaleSelectTest, ClosingDoesNotWaitForTheProbesWhichEndByThemselves)
{
    // Long enough that no probe can end before the click even on a machine
    // busy with other work.
    qputenv("KITLIB_FAKE_DELAY_MS", "5000");
    {
        // The inner block destroys the form while its three probes still run, which is the case
        // under test.
        frmScaleSelect form(session());
        form.m_iDeptID = -1;
        ASSERT_TRUE(form.load());
        form.show();
        EXPECT_EQ(form.runningProbes(), 3);
        QTest::mouseClick(form.cmdCancel(), Qt::LeftButton);
        EXPECT_TRUE(form.m_bCancel);
        EXPECT_TRUE(probeRuns().isEmpty());   // none has ended yet
    }
    // The window is gone; its probes still end and clean up after themselves.
    QDeadlineTimer guard(60000);
    // The form can no longer be asked for its count, so the wait goes by the runs the fake has
    // recorded.
    while (probeRuns().size() < 3 && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(probeRuns().size(), 3);
    QCoreApplication::processEvents();

    // The window's place and size are kept for the next time.
    QSettings settings(QStringLiteral("Kitlib"), QStringLiteral("Kitlib"));
    EXPECT_GT(settings.value(QStringLiteral("Settings/ScaleSelectWidth")).toInt(), 0);
}

// Drives the modal window of a Show call once its probes have ended.
void whenModalOpens(std::function<void(frmScaleSelect*)> act)
{
    // Show() blocks in its own event loop, so the timer is set before it and fires inside that
    // loop. act is copied because this function returns before then. act has to close the window,
    // or Show() does not return.
    QTimer::singleShot(0, [act] {
        auto* form = qobject_cast<frmScaleSelect*>(QApplication::activeModalWidget());
        if (!form) {
            // Closes whatever other modal window is open, so that the blocked call returns and the
            // test fails instead of hanging.
            ADD_FAILURE() << "no picker window";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        QDeadlineTimer guard(60000);
        while (form->runningProbes() > 0 && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        act(form);
    });
}

TEST_F(frmScaleSelectTest, ShowGivesTheResultInItsProperties)
{
    qputenv("KITLIB_FAKE_SILENT", "192.168.1.11");
    clsScaleSelect picker;
    picker.m_iDeptID = 10;
    picker.m_strUserName = QStringLiteral("admin");
    whenModalOpens([](frmScaleSelect* form) { form->cmdOK()->click(); });
    // Show() returns false even after OK; whether the user confirmed is told by m_bCancel.
    // Department 10 lists Deli's scales without Bakery's, and with .11 silent only .12 is left.
    EXPECT_FALSE(picker.Show());
    EXPECT_FALSE(picker.m_bCancel);
    EXPECT_EQ(picker.m_strScales, QStringLiteral("192.168.1.12"));
    EXPECT_EQ(picker.m_iDeptID, 10);
}

TEST_F(frmScaleSelectTest, ScalesAskedToStartUntickedStartUntickedAndTheRestTicked)
{
    clsScaleSelect picker;
    picker.m_iDeptID = -1;
    picker.m_startUnticked = {QStringLiteral("192.168.1.12")};
    std::vector<bool> checks;
    Qt::CheckState deli = Qt::Unchecked;
    whenModalOpens([&](frmScaleSelect* form) {
        checks = listChecks(*form);
        deli = sectionRow(*form, 0)->checkState(0);
        form->cmdOK()->click();
    });
    picker.Show();
    EXPECT_EQ(checks, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(deli, Qt::PartiallyChecked);
    EXPECT_FALSE(picker.m_bCancel);
    EXPECT_EQ(picker.m_strScales, QStringLiteral("192.168.1.11;192.168.1.13"));
}

TEST_F(frmScaleSelectTest, CancelKeepsTheCallersText)
{
    clsScaleSelect picker;
    picker.m_iDeptID = -1;
    // An address outside the seeded shop, so finding it again after Cancel shows the text was left
    // alone and not rebuilt from the list.
    picker.m_strScales = QStringLiteral("10.1.1.1");
    whenModalOpens([](frmScaleSelect* form) { form->cmdCancel()->click(); });
    picker.Show();
    EXPECT_TRUE(picker.m_bCancel);
    EXPECT_EQ(picker.m_strScales, QStringLiteral("10.1.1.1"));
}

} // namespace
} // namespace zd::kitlib::test

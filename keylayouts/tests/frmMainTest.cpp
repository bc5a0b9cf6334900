// The main window on the offscreen platform: the tree, the key grid of the
// selected scale, the key dialog and the commands below the grid.
#include "keylayouts/app/FrmScaleProperties.h"
#include "keylayouts/app/frmAutoPDMConfig.h"
#include "keylayouts/app/frmPLUSelect.h"
#include "keylayouts/app/frmPrintViewPDM.h"
#include "keylayouts/model/KeySheet.h"
#include "keylayouts/tests/RecordingDevice.h"
#include "keylayouts/tests/WindowFixture.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/PdfOutput.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

namespace {

using namespace padmaptest;
using zd::padmap::FrmScaleProperties;
using zd::padmap::frmAutoPDMConfig;
using zd::padmap::frmPLUSelect;
using zd::padmap::frmPrintViewPDM;
using zd::test::whenModal;

// Drives the real main window through synthetic mouse and key events and checks the outcome in
// three places: the rows in the database, the captions of the key grid and the message boxes
// recorded by the fixture. A test adds its rows first, then calls OpenWindow(), which loads them,
// and then selects a scale, since the commands work on the selected one. A handler for a modal
// dialog is registered before the event that opens it, because the dialog's own event loop runs
// until the handler ends it. Pickers, font choice and printing are replaced through function
// members of the window. The page layout test alone needs no window.
const QString kIp = QStringLiteral("10.0.0.5");
// The contrast to kIp: it uses the layout numbered from the bottom and has no keys in the common
// setup, so tests use it for the empty grid and as a copy target of another layout.
const QString kOther = QStringLiteral("10.0.0.6");

// Common data for the window tests: two scales with different layouts, two PLUs, and two keys on
// the first scale that lie on the same physical key. SetUp() doesn't open the window, so a test
// can still add rows, create files or remove the database before it loads.
class MainWindow : public WindowTest {
public:
    void SetUp() override
    {
        // The base comes first because it prepares the root and database that the helpers below
        // write to.
        WindowTest::SetUp();
        AddLayout(1, 4, 2);                         // keys 1-4 on top
        AddLayout(2, 4, 2, 1);                      // keys 1-4 at the bottom
        // Added before the scale numbered 1 on purpose: the tree test expects scale 1 first, so
        // the tree's order can't simply be the order of insertion.
        AddScale(kOther, QStringLiteral("2"), 2);
        AddScale(kIp, QStringLiteral("1"), 1);
        AddPlu(1234, QStringLiteral("APPLE"));
        AddPlu(77, QStringLiteral("PEAR"));
        AddKey(kIp, 5, 1234, QStringLiteral("APPLE"));
        // A page step is 256 in the key number: 517 = 2 * 256 + 5, so this is layout key 5 on a
        // further page. It shares its label with key 5 above, which is why the caption reads
        // "5|APPLE|VOID". The last argument makes it a function key, with 20 as its value instead
        // of a PLU number.
        AddKey(kIp, 517, 20, QStringLiteral("VOID"), 1);
    }

    // Finds a button by its object name. An ASSERT can't be used in a function that returns a
    // value, so a wrong name is recorded as a failure here and the caller still gets null.
    QPushButton* Button(const char* name) const
    {
        auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
};

TEST_F(MainWindow, TheTreeListsTheStoreAndItsScales)
{
    OpenWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preset Keys V1.0.0"));
    QTreeWidgetItem* root = window->tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("Corner Shop"));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("1"));
    // The node carries its key in two roles: this one holds "Scale" plus the address, while the
    // next role holds the bare address that Select() compares. A change to either breaks the
    // lookup of scales in these tests.
    EXPECT_EQ(root->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("Scale10.0.0.5"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("2"));
    // Texts from the language table; the configuration shows without the main program.
    EXPECT_EQ(Button("cmdAutoAssign")->text(), QStringLiteral("&Auto Assign..."));
    EXPECT_EQ(Button("cmdDelAllPDM")->text(), QStringLiteral("&Delete All"));
    EXPECT_TRUE(Button("cmdScaleConfig")->isVisible());
    // After loading no scale is selected, so the sheet has no labels until a test calls Select().
    EXPECT_EQ(window->sheet()->keyCount(), 0);
    EXPECT_TRUE(zd::test::layoutFaults(window.get()).isEmpty())
        << Str(zd::test::layoutFaults(window.get()));
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
}

TEST_F(MainWindow, BesideTheMainProgramTheConfigurationIsLeftToIt)
{
    // An empty file of this name is enough to hide the button, so the check looks for the file and
    // doesn't start it. It has to exist before OpenWindow().
    QFile program(root.file(QStringLiteral("bin/Zoltdesk")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    OpenWindow();
    EXPECT_FALSE(Button("cmdScaleConfig")->isVisible());
}

TEST_F(MainWindow, AScaleShowsItsNumberedGridWithTheNamesOfItsPages)
{
    OpenWindow();
    Select(kIp);
    // Captions() returns labels in creation order, which runs from the top left. Index 4 is
    // therefore key 5 in this layout, and the two names on it come from key numbers 5 and 517.
    EXPECT_EQ(Captions(), QStringList({"1", "2", "3", "4", "5|APPLE|VOID", "6", "7", "8"}));
    const auto* first = window->sheet()->label(1);
    EXPECT_EQ(first->geometry(), QRect(1, 1, 49, 49));
    // The first key covers x from 1 to 49 and the second starts at 52, a pitch of 51 pixels with a
    // gap of two.
    EXPECT_EQ(window->sheet()->label(2)->geometry().left(), 52);
    EXPECT_EQ(first->font().family(), QStringLiteral("DejaVu Sans"));
    // Another layout numbers from the bottom.
    Select(kOther);
    // The labels are still created from the top left, but numbering starts in the lower row: label
    // 1 is key 5 and label 5 is key 1. Positions and key numbers must not be mixed up here.
    EXPECT_EQ(Captions(), QStringList({"5", "6", "7", "8", "1", "2", "3", "4"}));
    // The store shows no keys.
    SelectRoot();
    EXPECT_EQ(window->sheet()->keyCount(), 0);
    Shot(window.get(), QStringLiteral("frmMain-empty"));
}

TEST_F(MainWindow, ALargeLayoutScrollsToEveryKey)
{
    // 12 columns by 10 rows give 120 keys. The last two arguments choose the corner and the
    // direction of numbering.
    AddLayout(3, 12, 10, 4, 2);
    AddScale(QStringLiteral("10.0.0.8"), QStringLiteral("4"), 3);
    OpenWindow();
    Select(QStringLiteral("10.0.0.8"));
    ASSERT_EQ(window->sheet()->keyCount(), 120);
    // Bottom right corner, numbered upwards: key 1 is the last label.
    EXPECT_EQ(window->sheet()->label(120)->text(), QStringLiteral("1"));
    EXPECT_EQ(window->sheet()->label(1)->text(), QStringLiteral("120"));
    // The scroll range depends on layout and resize events that may still be queued after the
    // selection, so they are handled before the range is read.
    QCoreApplication::processEvents();
    // Ten rows of keys are more than the design's sheet shows.
    EXPECT_GT(window->sheet()->verticalScrollBar()->maximum(), 0);
    Shot(window.get(), QStringLiteral("frmMain-120"));
    KeyOf(1)->setFocus();
    QTest::keyClick(KeyOf(1), Qt::Key_Left);
    // Numbers run up a column of ten before moving on, so the neighbour to the left of key 1 is
    // key 11, not key 2.
    EXPECT_EQ(window->sheet()->focusKey(), KeyOf(11));
    // The focused key is scrolled into sight.
    const QRect shown = window->sheet()->viewport()->rect();
    // The label's position is mapped into the viewport, because its own geometry refers to the
    // scrolled content and wouldn't show whether the key is in sight.
    const QRect key(KeyOf(11)->mapTo(window->sheet()->viewport(), QPoint(0, 0)), KeyOf(11)->size());
    EXPECT_TRUE(shown.contains(key));
    EXPECT_TRUE(zd::test::layoutFaults(window.get()).isEmpty()) << Str(zd::test::layoutFaults(window.get()));
}

TEST_F(MainWindow, SwitchNumbersReplaceTheKeyNumbers)
{
    // Must be set before the window opens. With it, the caption pairs each stored value with its
    // name, and keys without an assignment stay blank.
    Setting(QStringLiteral("DisplayPLUCodePDM"), QStringLiteral("1"));
    OpenWindow();
    Select(kIp);
    EXPECT_EQ(Captions(), QStringList({"", "", "", "", "1234|APPLE|20|VOID", "", "", ""}));
    // A scale without any key shows its numbers.
    Select(kOther);
    // The blank captions apply only where a scale has keys. This scale has none, so it falls back
    // to key numbers, and its first label is key 5 as its layout counts from the bottom.
    EXPECT_EQ(Captions().first(), QStringLiteral("5"));
}

TEST_F(MainWindow, ADoubleClickedKeyIsAssignedInTheKeyDialog)
{
    OpenWindow();
    Select(kIp);
    Shot(window.get(), QStringLiteral("frmMain"));
    int shown = 0;
    // Registered before the double click. The counter matters, because the checks inside the
    // handler would pass unnoticed if the dialog never appeared.
    whenModal<frmPLUSelect>([&](frmPLUSelect* d) {
        ++shown;
        EXPECT_EQ(d->m_iKeyNo, 2);
        EXPECT_EQ(d->m_sScaleIP, kIp);
        // The limit on a key name. The automatic assignment keeps to the same ten characters, as
        // its own test shows with "Commodity ".
        EXPECT_EQ(d->m_iMaxPDMValueLen, 10);
        // Centred on the main window.
        EXPECT_LE((d->geometry().center() - window->geometry().center()).manhattanLength(), 4);
        Shot(d, QStringLiteral("frmPLUSelect"));
        auto* number = d->findChild<QLineEdit*>(QStringLiteral("txtPDMSwitchNo"));
        number->setText(QStringLiteral("77"));
        // Return in the number field looks up PLU 77 and fills the name field, so the name has to
        // be read after this key press and not before.
        QTest::keyClick(number, Qt::Key_Return);
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("txtPDMName"));
        EXPECT_EQ(name->text(), QStringLiteral("PEAR"));
        // Enter in the name looks the PLU up again and confirms.
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseDClick(KeyOf(2), Qt::LeftButton);
    // Waits for the handler instead of assuming that the dialog has run by the time the double
    // click returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }));
    // Key 2 is new and the other two rows are as SetUp() stored them, so saving one key doesn't
    // rewrite its neighbours. The new row has 1 in its second column, where key 5 from the fixture
    // has 0.
    EXPECT_EQ(Keys(kIp), QStringList({"2|1|2|77|0|0|PEAR|0|PEAR", "5|0|5|1234|0|0|APPLE|0|APPLE",
                                      "517|2|5|20|1|0|VOID|0|VOID"}));
    EXPECT_EQ(Captions()[1], QStringLiteral("2|PEAR"));
    // The grid is refreshed after the save, yet the keyboard focus is on the edited key, so work
    // can go on from there.
    EXPECT_EQ(window->sheet()->focusKey(), KeyOf(2));
}

TEST_F(MainWindow, ACancelledKeyDialogLeavesTheKeysAsStored)
{
    OpenWindow();
    Select(kIp);
    bool shown = false;
    whenModal<frmPLUSelect>([&](frmPLUSelect* d) {
        shown = true;
        // The name is changed before Escape so that a dialog which wrote its fields while closing
        // would be caught by the checks below.
        d->findChild<QLineEdit*>(QStringLiteral("txtPDMName"))->setText(QStringLiteral("CHANGED"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // The keyboard opens the key with the focus.
    KeyOf(5)->setFocus();
    QTest::keyClick(KeyOf(5), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }));
    EXPECT_EQ(Keys(kIp).size(), 2);
    EXPECT_EQ(Captions()[4], QStringLiteral("5|APPLE|VOID"));
}

TEST_F(MainWindow, TheArrowKeysMoveBetweenKeysAndTabReachesTheSheetOnce)
{
    OpenWindow();
    Select(kIp);
    // The sheet offers one tab stop for its whole grid, at first key 1. The stop then follows the
    // arrow keys, so the list is taken again after the moves.
    const QList<QWidget*> stops = zd::test::tabStops(window.get());
    ASSERT_GE(stops.size(), 3);
    EXPECT_EQ(stops[0], window->tree());
    EXPECT_EQ(stops[1], KeyOf(1));
    EXPECT_EQ(stops[2], Button("cmdAutoAssign"));
    EXPECT_EQ(zd::test::tabOrderBreak(window.get()), QString()) << zd::test::tabOrderBreak(window.get()).toStdString();
    KeyOf(1)->setFocus();
    // Four columns make the step down 1 + 4 = 5, and the step right from there gives 6.
    QTest::keyClick(KeyOf(1), Qt::Key_Down);
    EXPECT_TRUE(KeyOf(5)->hasFocus());
    QTest::keyClick(KeyOf(5), Qt::Key_Right);
    EXPECT_TRUE(KeyOf(6)->hasFocus());
    const QList<QWidget*> after = zd::test::tabStops(window.get());
    EXPECT_EQ(after[1], KeyOf(6));
    EXPECT_EQ(after.count(KeyOf(1)), 0);
}

TEST_F(MainWindow, TheAutomaticAssignmentFillsTheChosenPages)
{
    // Ten more PLUs on top of the two from SetUp() make 12, which is more than one page of 8 and
    // less than two. The second page is therefore only partly filled.
    for (int no = 2000; no < 2010; ++no)
        AddPlu(no, QStringLiteral("Commodity %1").arg(no));
    OpenWindow();
    Select(kIp);
    whenModal<frmAutoPDMConfig>([](frmAutoPDMConfig* d) {
        Shot(d, QStringLiteral("frmAutoPDMConfig"));
        EXPECT_TRUE(zd::test::layoutFaults(d).isEmpty()) << Str(zd::test::layoutFaults(d));
        EXPECT_EQ(zd::test::tabOrderBreak(d), QString()) << zd::test::tabOrderBreak(d).toStdString();
        // One page is the preset choice. Tests that just press cmdConfirm rely on it.
        EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("optOnePage"))->isChecked());
        d->findChild<QRadioButton*>(QStringLiteral("OptTwoPages"))->setChecked(true);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdConfirm")), Qt::LeftButton);
    });
    // The answer has to be in place before the click, since the question is asked and answered
    // while the click is being handled.
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(Button("cmdAutoAssign"), Qt::LeftButton);
    EXPECT_EQ(window->m_iAutoCreatePages, 2);
    // 12 PLUs over two pages of 8 keys; the function key is gone.
    EXPECT_EQ(Rows(QStringLiteral("select count(*), max(PKEY_No) from PADMAP")), QStringList({"12|260"}));
    // PEAR (77) takes key 1 ahead of APPLE (1234), although APPLE was added first. The second name
    // belongs to number 257, the ninth PLU, cut to ten characters including the trailing space.
    EXPECT_EQ(Captions()[0], QStringLiteral("1|PEAR|Commodity "));
    // Asked first: key 5 gets another PLU and the function key goes.
    ASSERT_EQ(Shown().size(), 1) << Str(Shown());
    EXPECT_EQ(Shown()[0], QStringLiteral("Padmap: The automatic assignment replaces the preset keys this scale has "
                                         "now.\nAssigned keys that change or become empty: 2 of 2.\nReplace them?"));
    // Run again, it would write the same keys: no question.
    whenModal<frmAutoPDMConfig>([](frmAutoPDMConfig* d) {
        d->findChild<QRadioButton*>(QStringLiteral("OptTwoPages"))->setChecked(true);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdConfirm")), Qt::LeftButton);
    });
    // With No as the answer, a question asked by mistake could not alter the rows. It would still
    // be recorded, so the unchanged count of messages is what proves that none was asked.
    zd::MessageBoxes::setPresetAnswer(QMessageBox::No);
    QTest::mouseClick(Button("cmdAutoAssign"), Qt::LeftButton);
    EXPECT_EQ(Shown().size(), 1) << Str(Shown());
    EXPECT_EQ(Rows(QStringLiteral("select count(*), max(PKEY_No) from PADMAP")), QStringList({"12|260"}));
}

// Each command that takes stored keys away asks first, and Enter in its
// question (the real box) keeps every key.
struct Question {
    // Object name of the button to click. It also tells the loop whether the assignment's own
    // dialog must be confirmed before the question appears.
    const char* command;
    // A part of the question's text, matched with contains(), so that the rest of the wording may
    // change without touching this test.
    const char* asks;
    // The default button that leaves the keys alone. It is Cancel for the deletion, which is
    // confirmed with OK, and No for the two questions that are confirmed with Yes.
    QMessageBox::StandardButton safe;
};

TEST_F(MainWindow, EnterInTheQuestionOfADestructiveCommandKeepsTheKeys)
{
    AddScale(QStringLiteral("10.0.0.50"), QStringLiteral("3"), 1);
    // The copy target gets a key of its own, so the copy has something to replace and the loop can
    // see that it was kept.
    AddKey(QStringLiteral("10.0.0.50"), 2, 77, QStringLiteral("PEAR"));
    // The rows share one window and one set of keys. This works because each question is declined,
    // so the next command finds the same data. For the assignment, one page with two PLUs fills
    // keys 1 and 2 and leaves 5 and 517 empty, hence "2 of 2".
    const Question questions[] = {
        {"cmdAutoAssign", "Assigned keys that change or become empty: 2 of 2.", QMessageBox::No},
        {"cmdDelAllPDM", "Delete every preset key assignment of this scale?", QMessageBox::Cancel},
        {"cmdCopyPadmap", "Their own preset keys are replaced.", QMessageBox::No},
    };
    OpenWindow();
    Select(kIp);
    window->pickScales = [](bool, const QStringList&) { return QStringList{QStringLiteral("10.0.0.50")}; };
    // Holds the interactive mode for the rest of the test, and its destructor restores the logging
    // mode for the tests that follow. It is made after the window has loaded, so boxes during
    // loading are not shown.
    RealBoxes boxes;
    for (const Question& q : questions) {
        if (QByteArray(q.command) == "cmdAutoAssign") {
            whenModal<frmAutoPDMConfig>([](frmAutoPDMConfig* d) {
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdConfirm")), Qt::LeftButton);
            });
        }
        // Two handlers can be waiting at once here. They don't disturb each other because each
        // waits for its own dialog type: first the page choice, then the question.
        boxes.enterInNextBox();
        QTest::mouseClick(Button(q.command), Qt::LeftButton);
        EXPECT_TRUE(boxes.text.contains(QString::fromLatin1(q.asks))) << q.command << ": " << boxes.text.toStdString();
        EXPECT_EQ(boxes.defaultButton, q.safe) << q.command;
        EXPECT_EQ(Keys(kIp).size(), 2) << q.command;
        EXPECT_EQ(Keys(QStringLiteral("10.0.0.50")).size(), 1) << q.command;
        EXPECT_EQ(Captions()[4], QStringLiteral("5|APPLE|VOID")) << q.command;
    }
}

TEST_F(MainWindow, TheAutomaticAssignmentsCloseBoxCancels)
{
    OpenWindow();
    // Starts from a value other than 0, so the 0 expected below proves that closing the dialog
    // resets it and is not just the initial state.
    window->m_iAutoCreatePages = 3;
    Select(kIp);
    whenModal<frmAutoPDMConfig>([](frmAutoPDMConfig* d) { d->close(); });
    QTest::mouseClick(Button("cmdAutoAssign"), Qt::LeftButton);
    EXPECT_EQ(window->m_iAutoCreatePages, 0);
    EXPECT_EQ(Keys(kIp).size(), 2);
}

TEST_F(MainWindow, TheAutomaticAssignmentNeedsAScaleWithALayout)
{
    // No layout 9 was added, so this scale refers to one that doesn't exist. It is told apart from
    // the store node, where the command ends without a message.
    AddScale(QStringLiteral("10.0.0.7"), QStringLiteral("3"), 9);
    OpenWindow();
    // The store: nothing at all.
    SelectRoot();
    QTest::mouseClick(Button("cmdAutoAssign"), Qt::LeftButton);
    EXPECT_TRUE(Shown().isEmpty());
    Select(QStringLiteral("10.0.0.7"));
    QTest::mouseClick(Button("cmdAutoAssign"), Qt::LeftButton);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains(QStringLiteral("no preset key layout"))) << Str(Shown());
}

TEST_F(MainWindow, AutomaticAssignmentWithoutMatchingPlusChangesNothing)
{
    // These three rows tie section 1 to department 1, whose single group gets no PLU in this test.
    // The assignment then has no candidates, and it must find that out before it removes the old
    // keys.
    Exec(QStringLiteral("insert into DEPT (DP_No, DP_Name, ST_No) values (1, 'Fruit', 1)"));
    Exec(QStringLiteral("insert into MG (MG_No, DP_No, MG_Name) values (5, 1, 'Empty')"));
    Exec(QStringLiteral("insert into DEPT_SECT (SECT_No, DEPT_No) values (1, 1)"));
    OpenWindow();
    Select(kIp);
    whenModal<frmAutoPDMConfig>([](frmAutoPDMConfig* d) {
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdConfirm")), Qt::LeftButton);
    });
    QTest::mouseClick(Button("cmdAutoAssign"), Qt::LeftButton);
    EXPECT_EQ(Keys(kIp).size(), 2);
    EXPECT_EQ(Captions()[4], QStringLiteral("5|APPLE|VOID"));
    // One message tells the user that nothing was assigned. No answer is preset, as the result
    // must not depend on one.
    ASSERT_EQ(Shown().size(), 1) << Str(Shown());
}

TEST_F(MainWindow, DeleteAllAsksFirst)
{
    OpenWindow();
    Select(kIp);
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    QTest::mouseClick(Button("cmdDelAllPDM"), Qt::LeftButton);
    EXPECT_EQ(Keys(kIp).size(), 2);
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Ok);
    QTest::mouseClick(Button("cmdDelAllPDM"), Qt::LeftButton);
    EXPECT_TRUE(Keys(kIp).isEmpty());
    EXPECT_EQ(Captions()[4], QStringLiteral("5"));
    // One question per click and nothing more: a deletion that succeeds is shown by the empty
    // grid, not by a message.
    ASSERT_EQ(Shown().size(), 2);
    EXPECT_EQ(Shown()[0], QStringLiteral("Padmap: Delete every preset key assignment of this scale?"));
    // The store selected: no question.
    SelectRoot();
    QTest::mouseClick(Button("cmdDelAllPDM"), Qt::LeftButton);
    EXPECT_EQ(Shown().size(), 2);
}

TEST_F(MainWindow, TheCopyAsksAndReportsItsEnd)
{
    AddScale(QStringLiteral("10.0.0.50"), QStringLiteral("3"), 1);
    OpenWindow();
    Select(kIp);
    // The picker captures this list by reference, so assigning to it later changes what the next
    // click gets without replacing the function.
    QStringList picked = {QStringLiteral("10.0.0.50")};
    int picks = 0;
    window->pickScales = [&](bool multi, const QStringList& startUnticked) {
        ++picks;
        EXPECT_TRUE(multi);
        // The source starts unticked, so that the picker's OK is a copy that can run.
        EXPECT_EQ(startUnticked, QStringList{kIp});
        return picked;
    };
    zd::MessageBoxes::setPresetAnswer(QMessageBox::No);
    QTest::mouseClick(Button("cmdCopyPadmap"), Qt::LeftButton);
    EXPECT_TRUE(Keys(QStringLiteral("10.0.0.50")).isEmpty());
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(Button("cmdCopyPadmap"), Qt::LeftButton);
    EXPECT_EQ(Keys(QStringLiteral("10.0.0.50")).size(), 2);
    // The declined copy leaves one message, and the confirmed one leaves its question and the
    // closing report, three in all. Index 1 is therefore the second question, with the source in
    // braces and the targets in parentheses.
    ASSERT_EQ(Shown().size(), 3) << Str(Shown());
    EXPECT_TRUE(Shown()[1].contains(QStringLiteral("{10.0.0.5}\n(10.0.0.50)"))) << Str(Shown());
    EXPECT_EQ(Shown()[2], QStringLiteral("Padmap: Duplicating Finished!"));
    // The source among the targets, and a scale of another layout.
    picked = {kIp};
    QTest::mouseClick(Button("cmdCopyPadmap"), Qt::LeftButton);
    EXPECT_TRUE(Shown().last().contains(QStringLiteral("include the scale copied from"))) << Str(Shown());
    // One target fits and one has another layout. The message must name just the one that doesn't
    // fit, and that scale gets no keys.
    picked = {QStringLiteral("10.0.0.50"), kOther};
    QTest::mouseClick(Button("cmdCopyPadmap"), Qt::LeftButton);
    EXPECT_TRUE(Shown().last().endsWith(QStringLiteral(":\n10.0.0.6"))) << Str(Shown());
    EXPECT_TRUE(Keys(kOther).isEmpty());
    EXPECT_EQ(picks, 4);
}

TEST_F(MainWindow, TheFontGoesIntoTheLayoutsAndTheGrid)
{
    OpenWindow();
    Select(kIp);
    QFont preset;
    // An empty optional stands for a cancelled font dialog. The font handed in is kept to check
    // what the dialog would start with.
    window->chooseFont = [&](QWidget*, const QFont& font) -> std::optional<QFont> {
        preset = font;
        return std::nullopt;
    };
    QTest::mouseClick(Button("cmdFontSetting"), Qt::LeftButton);
    EXPECT_EQ(preset.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(preset.pointSize(), 8);
    EXPECT_EQ(Rows(QStringLiteral("select distinct pdm_charfontname from PDM_DESC")), QStringList({"DejaVu Sans"}));
    window->chooseFont = [](QWidget*, const QFont&) -> std::optional<QFont> {
        QFont font(QStringLiteral("DejaVu Serif"));
        // A half point shows the rounding: 11.5 is stored as 12, and the grid below uses the
        // stored size, not the chosen one.
        font.setPointSizeF(11.5);
        font.setItalic(true);
        return font;
    };
    QTest::mouseClick(Button("cmdFontSetting"), Qt::LeftButton);
    // Two layouts exist, so a single distinct row proves that the font went into both and not just
    // into the layout of the selected scale. The flag is 2 for italic alone.
    EXPECT_EQ(Rows(QStringLiteral("select distinct pdm_charfontname, pdm_charfontnum, pdm_charfontflag from PDM_DESC")),
              QStringList({"DejaVu Serif|12|2"}));
    EXPECT_EQ(KeyOf(1)->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(KeyOf(1)->font().italic());
    EXPECT_EQ(KeyOf(1)->font().pointSize(), 12);
}

TEST_F(MainWindow, ThePreviewShowsTheSheetsImage)
{
    OpenWindow();
    Select(kIp);
    const QString path = root.file(QStringLiteral("bin/10.0.0.5_PDM.tif"));
    QString title;
    QSize imageSize;
    // Lives on the stack of the test, so the shared pointer made from it below has a deleter that
    // does nothing. It is declared out here so that the drawn texts can still be read after the
    // preview has closed.
    RecordingDevice printed;
    int chosen = 0;
    window->printing.hasPrinter = [] { return true; };
    window->printing.chooseTarget = [&](QWidget*, const QString& docName, const QSizeF&) {
        ++chosen;
        EXPECT_EQ(docName, QStringLiteral("RZ Series's PreSet-Key"));
        return std::shared_ptr<QPaintDevice>(&printed, [](QPaintDevice*) {});
    };
    whenModal<frmPrintViewPDM>([&](frmPrintViewPDM* d) {
        // Title and image size are copied out while the dialog is open, since the checks run after
        // it has ended.
        title = d->windowTitle();
        imageSize = d->image().size();
        Shot(d, QStringLiteral("frmPrintViewPDM"));
        // Printing from the preview draws the sheet afresh.
        QTest::keyClick(d->findChild<QWidget*>(QStringLiteral("cmdPrint")), Qt::Key_Return);
        QTest::keyClick(d->findChild<QWidget*>(QStringLiteral("cmdExit")), Qt::Key_Return);
    });
    QTest::mouseClick(Button("cmdPrintView"), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(title, QStringLiteral("Key Sheet-10.0.0.5"));
    // 4 x 2 keys of 20 x 15 mm: 110 x 64 mm at 300 dots per inch without a printer.
    EXPECT_EQ(imageSize, QSize(1300, 756));
    // Showing the preview asks for no printer. The single request comes from its print button.
    EXPECT_EQ(chosen, 1);
    const auto g = zd::padmap::KeySheet::layout(*zd::padmap::KeyLayout::LoadPDMLayout(*session, kIp));
    // The index counts from 0, so keys[4] is key 5. The layout is computed afresh from the
    // database, and its rectangle picks the texts drawn within that one key.
    EXPECT_EQ(printed.textsIn(g.keys[4].rect()), QStringList({"5", "1.APPLE", "2.VOID"}));
}

TEST_F(MainWindow, APreviewWithoutALayoutDeletesTheOldImage)
{
    AddScale(QStringLiteral("10.0.0.7"), QStringLiteral("3"), 9);
    const QString path = root.file(QStringLiteral("bin/10.0.0.7_PDM.tif"));
    // An image left from an earlier preview. If it stayed, it would pass for the sheet of a scale
    // that has no layout.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    OpenWindow();
    Select(QStringLiteral("10.0.0.7"));
    QString message;
    whenModal<frmPrintViewPDM>([&](frmPrintViewPDM* d) {
        message = d->message();
        d->reject();
    });
    QTest::mouseClick(Button("cmdPrintView"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(message.contains(QStringLiteral("no preset key layout"))) << message.toStdString();
    // Print does nothing for it either, with a printer or without.
    int chosen = 0;
    window->printing.chooseTarget = [&](QWidget*, const QString&, const QSizeF&) {
        ++chosen;
        return std::shared_ptr<QPaintDevice>();
    };
    window->printing.choosePdf = [&](QWidget*, const QString&) {
        ++chosen;
        return QString();
    };
    // Both ways out are tried, as the command asks for a printer target in one case and for a PDF
    // path in the other. Neither choice may be offered when there is nothing to print.
    for (const bool printer : {true, false}) {
        window->printing.hasPrinter = [printer] { return printer; };
        QTest::mouseClick(Button("cmdPrint"), Qt::LeftButton);
    }
    EXPECT_EQ(chosen, 0);
}

TEST_F(MainWindow, WithoutAPrinterTheSheetIsAPdfPageOfItsOwnSizeAndOrientation)
{
    // Twelve keys of 20 mm across six rows: wider than high.
    AddLayout(3, 12, 6);
    AddScale(QStringLiteral("10.0.0.9"), QStringLiteral("9"), 3);
    // Two columns by six rows make a sheet that is higher than wide, the counterpart to the layout
    // above.
    AddLayout(4, 2, 6);
    AddScale(QStringLiteral("10.0.0.10"), QStringLiteral("10"), 4);
    OpenWindow();
    window->printing.hasPrinter = [] { return false; };
    int printerAsked = 0;
    window->printing.chooseTarget = [&](QWidget*, const QString&, const QSizeF&) {
        ++printerAsked;
        return std::shared_ptr<QPaintDevice>();
    };
    for (const QString& ip : {QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.10")}) {
        Select(ip);
        const QString pdf = root.file(ip + QStringLiteral(".pdf"));
        QString title;
        // Refers to locals of this pass, so it is set again in each pass, before the click that
        // uses it.
        window->printing.choosePdf = [&](QWidget*, const QString& docName) {
            title = docName;
            return pdf;
        };
        QTest::mouseClick(Button("cmdPrint"), Qt::LeftButton);
        EXPECT_EQ(title, QStringLiteral("RZ Series's PreSet-Key"));
        EXPECT_EQ(zd::test::pdfPageCount(pdf), 1) << ip.toStdString();
        const QSizeF sheet = zd::padmap::KeySheet::layout(*zd::padmap::KeyLayout::LoadPDMLayout(*session, ip)).extent();
        const QSizeF page = zd::test::pdfPageSizeMm(pdf);
        // The page is the sheet, every key column on it, turned as the sheet is.
        EXPECT_NEAR(page.width(), sheet.width(), 0.5) << ip.toStdString();
        EXPECT_NEAR(page.height(), sheet.height(), 0.5) << ip.toStdString();
    }
    EXPECT_EQ(printerAsked, 0);
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
}

TEST_F(MainWindow, APdfThatCannotBeWrittenNamesThePathAndTheReason)
{
    OpenWindow();
    Select(kIp);
    window->printing.hasPrinter = [] { return false; };
    // The folder doesn't exist, so opening the file fails whatever rights the test runs with.
    const QString pdf = root.file(QStringLiteral("no-such-folder/sheet.pdf"));
    window->printing.choosePdf = [&](QWidget*, const QString&) { return pdf; };
    QTest::mouseClick(Button("cmdPrint"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_FALSE(Shown().isEmpty());
    const QString text = Shown().last();
    EXPECT_TRUE(text.contains(QStringLiteral("The key sheet could not be written: ") + pdf + QStringLiteral(": ")))
        << text.toStdString();
    // The system's reason follows the path.
    EXPECT_FALSE(text.endsWith(pdf + QStringLiteral(": "))) << text.toStdString();
}

// A device that no painter can begin on, as a printer that takes no page.
class RefusingDevice : public QPaintDevice {
public:
    // QPainter::begin() fails on a device without a paint engine, which is how the refusal is
    // produced without a printer.
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    // Sizes and resolutions come out as 100, so code that scales by them before painting meets no
    // zero. The depth is the one exception.
    int metric(PaintDeviceMetric m) const override { return m == PdmDepth ? 1 : 100; }
};

TEST_F(MainWindow, APrinterThatTakesNoPageIsNamedInTheLanguagesWords)
{
    OpenWindow();
    Select(kIp);
    RefusingDevice device;
    window->printing.hasPrinter = [] { return true; };
    window->printing.chooseTarget = [&](QWidget*, const QString&, const QSizeF&) {
        // The device belongs to the test, so the deleter must not free it.
        return std::shared_ptr<QPaintDevice>(&device, [](QPaintDevice*) {});
    };
    QTest::mouseClick(Button("cmdPrint"), Qt::LeftButton);
    ASSERT_EQ(Shown().size(), 1) << Str(Shown());
    const QString shown = Shown().last();
    // The reason is the language table's (a missing text would be reported too).
    const QString reason = session->GetLangString(QStringLiteral("Global"), QStringLiteral("msgPrinterNoPage"));
    EXPECT_EQ(Shown().size(), 1) << Str(Shown());
    EXPECT_EQ(reason, QStringLiteral("the printer did not take the page."));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("The key sheet could not be written: ") + reason)) << shown.toStdString();
}

TEST(KeySheetPage, APageIsTheSheetTurnedAsTheSheetIs)
{
    const struct {
        QSizeF sheet;
        QPageLayout::Orientation orientation;
    } cases[] = {
        {QSizeF(276, 114), QPageLayout::Landscape},
        {QSizeF(64, 112), QPageLayout::Portrait},
        {QSizeF(100, 100), QPageLayout::Portrait},
    };
    for (const auto& c : cases) {
        // Just a sheet wider than high is turned, so the square one stays portrait. In landscape,
        // QPageLayout swaps the sides of its page size, and the full rectangle checked below is
        // the one after that swap.
        const QPageLayout layout = zd::padmap::KeySheet::pageLayout(c.sheet);
        EXPECT_EQ(layout.orientation(), c.orientation) << c.sheet.width();
        EXPECT_EQ(layout.fullRect(QPageLayout::Millimeter).size(), c.sheet) << c.sheet.width();
        EXPECT_EQ(layout.margins(), QMarginsF());
    }
}

TEST_F(MainWindow, ThePropertiesChangeTheScalesLayout)
{
    OpenWindow();
    Select(kIp);
    ASSERT_EQ(Captions()[0], QStringLiteral("1"));
    bool opened = false;
    whenModal<FrmScaleProperties>([&](FrmScaleProperties* d) {
        opened = true;
        Shot(d, QStringLiteral("FrmScaleProperties"));
        EXPECT_TRUE(zd::test::layoutFaults(d).isEmpty()) << Str(zd::test::layoutFaults(d));
        EXPECT_EQ(zd::test::tabOrderBreak(d), QString()) << zd::test::tabOrderBreak(d).toStdString();
        auto* layouts = d->findChild<QComboBox*>(QStringLiteral("cboPDMLayout"));
        EXPECT_EQ(layouts->currentText(), QStringLiteral("T1:8"));
        EXPECT_TRUE(layouts->isEnabled());
        EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("txtIP"))->isEnabled());
        // Index 1 is the second layout, the one numbered from the bottom. Return in the box then
        // confirms the dialog.
        layouts->setCurrentIndex(1);
        QTest::keyClick(layouts, Qt::Key_Return);
    });
    const QPoint node = window->tree()->visualItemRect(window->tree()->currentItem()).center();
    // An item view reports a double click for the item that was pressed last, so a plain click
    // goes first. Both events go to the viewport, since visualItemRect() gives its coordinates.
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {}, node);
    QTest::mouseDClick(window->tree()->viewport(), Qt::LeftButton, {}, node);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }));
    EXPECT_EQ(Rows(QStringLiteral("select SC_PDM_Layout from SCALE where SC_IP = ?"), {kIp}), QStringList({"2"}));
    // The tree is built again; the scale stays selected and its grid shows
    // the new layout, whose keys 1-4 lie at the bottom.
    EXPECT_EQ(window->selectedScale(), kIp);
    ASSERT_EQ(Captions().size(), 8);
    // The key keeps its number and names and moves on the grid: key 5 is the top left label in the
    // new layout, where key 1 was before.
    EXPECT_EQ(Captions()[0], QStringLiteral("5|APPLE|VOID"));

    // The store's node opens nothing.
    zd::test::ModalGuard guard(3000);
    // Fetched anew, because building the tree again replaced the items that existed before.
    QTreeWidgetItem* store = window->tree()->topLevelItem(0);
    window->tree()->setCurrentItem(store);
    const QPoint storeNode = window->tree()->visualItemRect(store).center();
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {}, storeNode);
    QTest::mouseDClick(window->tree()->viewport(), Qt::LeftButton, {}, storeNode);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindow, AMainDatabaseThatCannotOpenIsReportedOnce)
{
    // Removed after SetUp() has filled it and before OpenWindow() creates the session, so the
    // failure occurs while the window loads.
    ASSERT_TRUE(QFile::remove(root.mainDb()));
    OpenWindow();
    // Without the database there is not even a store node, so Select() and SelectRoot() have
    // nothing to work with here.
    EXPECT_EQ(window->tree()->topLevelItemCount(), 0);
    ASSERT_EQ(Shown().size(), 1) << Str(Shown());
    EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("OpenDBConn(True): "))) << Str(Shown());
    // The commands find no scale and do nothing.
    for (const char* name : {"cmdAutoAssign", "cmdDelAllPDM", "cmdCopyPadmap", "cmdPrintView", "cmdPrint"})
        QTest::mouseClick(Button(name), Qt::LeftButton);
    EXPECT_EQ(Shown().size(), 1);
}

} // namespace

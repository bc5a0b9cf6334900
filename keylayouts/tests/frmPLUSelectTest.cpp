// The key dialog on the offscreen platform: its texts and layout, the kind
// and page controls, the lists and their picks, and the name's length.
#include "controls/Glosspush.h"
#include "keylayouts/app/BrowseModel.h"
#include "keylayouts/app/frmPLUSelect.h"
#include "keylayouts/model/KeyTable.h"
#include "keylayouts/tests/WindowFixture.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/Mnemonics.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <functional>

namespace {

using namespace padmaptest;
using zd::padmap::BrowseModel;
using zd::padmap::frmPLUSelect;
using zd::padmap::KeyTable;
using zd::test::whenModal;

// SetUp, Run and the row checks all use this one scale address, so the rows the dialog writes are
// the ones Keys reads back.
const QString kIp = QStringLiteral("10.0.0.5");

// Each test hands its steps to Run, which shows the dialog modally and lets the steps act on it
// from inside. What was stored is checked afterwards through Keys and Run's result, what was said
// through Shown.
class KeyDialog : public WindowTest {
public:
    void SetUp() override
    {
        WindowTest::SetUp();
        AddLayout(1, 4, 2);
        AddScale(kIp, QStringLiteral("1"), 1);
        // The PLUs are added out of number order, so a list sorted by number differs from one in
        // the order of adding.
        AddPlu(1234, QStringLiteral("APPLE"));
        AddPlu(77, QStringLiteral("A pear with a long name"));
        AddPlu(90, QStringLiteral("Fig"));
        // Key 261 is 5 + 256, which is page 2 of key 5; the last argument makes it a function key.
        // Page 1 of key 5 gets no row here, so a test that needs one adds it itself.
        AddKey(kIp, 261, 20, QStringLiteral("VOID"), 1);
    }

    // Runs the dialog on key 5 with the test's steps; true when it wrote.
    bool Run(const std::function<void(frmPLUSelect*)>& steps, int languageId = 1033)
    {
        // The setting is stored before Open so that it is in place when the dialog is built.
        if (languageId != 1033)
            Setting(QStringLiteral("SystemLanguageId"), QString::number(languageId));
        Open();
        // Loaded again on each Run, so rows that the test added or an earlier Run wrote are seen.
        table = KeyTable::loadPDMContent(*session, kIp);
        frmPLUSelect dialog(*session, table);
        dialog.m_sScaleIP = kIp;
        dialog.m_iKeyNo = 5;
        dialog.m_iMaxPDMValueLen = 4;
        // Show blocks until the dialog closes, so the steps must be registered before it. A failed
        // ASSERT inside them leaves only the steps; the reject below still closes the dialog and
        // lets Show return.
        whenModal<frmPLUSelect>([&](frmPLUSelect* d) {
            steps(d);
            if (d->isVisible())
                d->reject();
        });
        return dialog.Show();
    }

    // Finds a child by type and object name at any depth, hidden ones included, which the checks
    // for invisible boxes depend on. A wrong name fails the test with that name in the message.
    template <class W>
    static W* Get(QWidget* w, const char* name)
    {
        W* child = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The key goes straight to the button and does not itself take the focus out of a box, so the
    // dialog has to check a box still being edited on its own.
    static void Click(QWidget* d, const char* name) { QTest::keyClick(Get<Glosspush>(d, name), Qt::Key_Return); }
    // The focus moves only within the active window, as the user's Tab does.
    static void Activate(QWidget* d)
    {
        // The ASSERT ends only this helper; the caller's steps go on after a failure.
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    }
    // Replaces the box's text by typing, as the user does.
    static void TypeInto(QLineEdit* box, const QString& text)
    {
        // Selecting everything first makes the first typed character replace the old text. Key
        // events pass through the box's own key handling, which setText would skip.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // A member, so it outlives the dialog that Run builds on it.
    KeyTable table;
};

// Page 1 of key 5 has no row, so the dialog starts as a PLU key with the number 0 and with only
// the PLU boxes visible.
TEST_F(KeyDialog, ItOpensOnPageOneWithItsTexts)
{
    Run([](frmPLUSelect* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Key Assignment"));
        EXPECT_EQ(Get<QLabel>(d, "shutDispInfo")->text(), QStringLiteral("Key No: 5 ; Page:1"));
        EXPECT_EQ(Get<Glosspush>(d, "cmdConfirm")->caption(), QStringLiteral("Confirm"));
        EXPECT_EQ(Get<Glosspush>(d, "cmdPrePage")->caption(), QStringLiteral("Previous Page"));
        EXPECT_EQ(Get<QRadioButton>(d, "optPLUKeyNo")->text(), QStringLiteral("&PLU key"));
        EXPECT_TRUE(Get<QRadioButton>(d, "optPLUKeyNo")->isChecked());
        EXPECT_EQ(Get<QLineEdit>(d, "txtPDMSwitchNo")->text(), QStringLiteral("0"));
        EXPECT_TRUE(Get<QLineEdit>(d, "txtPDMSwitchNo")->isVisible());
        EXPECT_FALSE(Get<QLineEdit>(d, "txtFuncKeyNo")->isVisible());
        EXPECT_FALSE(Get<Glosspush>(d, "cmdPrePage")->isEnabled());
        EXPECT_TRUE(Get<Glosspush>(d, "cmdNextPage")->isEnabled());
        EXPECT_FALSE(d->pluList()->isVisible());
        EXPECT_FALSE(d->functionList()->isVisible());
        EXPECT_TRUE(zd::test::layoutFaults(d).isEmpty()) << Str(zd::test::layoutFaults(d));
        EXPECT_EQ(zd::test::tabOrderBreak(d), QString()) << zd::test::tabOrderBreak(d).toStdString();
        // Centred on the screen or its parent.
        EXPECT_GE(d->width(), 495);
    });
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
}

// The labels of both kinds of key stand in one place, so the letters of
// the kind shown must not clash with anything else the window shows.
TEST_F(KeyDialog, EachAltKeyLeadsToOnePlaceOnBothKindsOfPage)
{
    // The results are carried out of the steps and checked after Run. By then the dialog is
    // destroyed, so the widget pointers may only be compared, not followed.
    QStringList pluPage;
    QStringList functionPage;
    QWidget* afterAltK = nullptr;
    QWidget* afterAltN = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* number = nullptr;
    Run([&](frmPLUSelect* d) {
        Activate(d);
        pluPage = zd::test::mnemonicClashes(d);
        name = Get<QLineEdit>(d, "txtPDMName");
        number = Get<QLineEdit>(d, "txtPDMSwitchNo");
        QTest::keyClick(d, Qt::Key_K, Qt::AltModifier);
        afterAltK = QApplication::focusWidget();
        QTest::keyClick(d, Qt::Key_N, Qt::AltModifier);
        afterAltN = QApplication::focusWidget();
        // The number is still 0, which stops no page turn, and page 2 holds function key 261, so
        // this one step also switches the kind.
        Click(d, "cmdNextPage");
        EXPECT_TRUE(Get<QRadioButton>(d, "optFuncKeyNo")->isChecked());
        functionPage = zd::test::mnemonicClashes(d);
    });
    EXPECT_EQ(pluPage, QStringList());
    EXPECT_EQ(functionPage, QStringList());
    EXPECT_EQ(afterAltK, name);
    EXPECT_EQ(afterAltN, number);
}

// Walks over all three pages: page 1 without a key, page 2 with function code 20 and page 3, again
// without a key. The kind follows the key found on a page and stays as it was where there is none.
TEST_F(KeyDialog, NextPageShowsTheFunctionKeyOfPageTwo)
{
    Run([](frmPLUSelect* d) {
        Click(d, "cmdNextPage");
        EXPECT_TRUE(Get<QRadioButton>(d, "optFuncKeyNo")->isChecked());
        EXPECT_EQ(Get<QLineEdit>(d, "txtFuncKeyNo")->text(), QStringLiteral("20"));
        EXPECT_EQ(Get<QLineEdit>(d, "txtFuncKeyName")->text(), QStringLiteral("VOID"));
        EXPECT_TRUE(Get<QLineEdit>(d, "txtFuncKeyNo")->isVisible());
        EXPECT_FALSE(Get<QLineEdit>(d, "txtPDMSwitchNo")->isVisible());
        EXPECT_EQ(Get<QLabel>(d, "shutDispInfo")->text(), QStringLiteral("Key No: 5 ; Page:2"));
        // The second step reaches the last page, so Next Page goes off while Previous Page stays
        // on.
        Click(d, "cmdNextPage");
        EXPECT_FALSE(Get<Glosspush>(d, "cmdNextPage")->isEnabled());
        EXPECT_TRUE(Get<Glosspush>(d, "cmdPrePage")->isEnabled());
        // Page 3 has no key: the kind stays, the boxes are empty.
        EXPECT_TRUE(Get<QRadioButton>(d, "optFuncKeyNo")->isChecked());
        EXPECT_EQ(Get<QLineEdit>(d, "txtFuncKeyNo")->text(), QString());
    });
}

// Picks a PLU from its list, goes over to the function list and back, then confirms, to show that
// each kind keeps its own boxes and that the kind chosen last is the one stored.
TEST_F(KeyDialog, TheListsShowEveryRowAndFillTheBoxes)
{
    const bool written = Run([](frmPLUSelect* d) {
        Click(d, "cmdBrowse");
        QTableView* plus = d->pluList();
        ASSERT_TRUE(plus->isVisible());
        EXPECT_FALSE(d->functionList()->isVisible());
        // An ASSERT, because the lines below reach into the second row.
        ASSERT_EQ(plus->model()->rowCount(), 3);
        EXPECT_EQ(plus->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Commodity"));
        // Rows are banded: the first has no colour of its own, the second a light blue.
        EXPECT_FALSE(plus->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
        EXPECT_EQ(plus->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(230, 230, 255));
        Shot(d, QStringLiteral("frmPLUSelect-list"));
        // A click on the second row: PLU 90.
        const QRect cell = plus->visualRect(plus->model()->index(1, 1));
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // table. The rows stand by number, which puts 90 in the middle of 77, 90 and 1234.
        QTest::mouseClick(plus->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(Get<QLineEdit>(d, "txtPDMSwitchNo")->text(), QStringLiteral("90"));
        EXPECT_EQ(Get<QLineEdit>(d, "txtPDMName")->text(), QStringLiteral("Fig"));
        // The function kind shows the function list at the next Browse.
        QTest::mouseClick(Get<QRadioButton>(d, "optFuncKeyNo"), Qt::LeftButton, {}, QPoint(6, 6));
        // Changing the kind alone leaves the open list as it is; Browse is what swaps it.
        EXPECT_TRUE(plus->isVisible());
        Click(d, "cmdBrowse");
        EXPECT_TRUE(d->functionList()->isVisible());
        EXPECT_GE(d->functionList()->model()->columnCount(), 3);
        // Back to the PLU kind: its boxes kept the pick.
        QTest::mouseClick(Get<QRadioButton>(d, "optPLUKeyNo"), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_EQ(Get<QLineEdit>(d, "txtPDMName")->text(), QStringLiteral("Fig"));
        Click(d, "cmdConfirm");
    });
    EXPECT_TRUE(written);
    // The first five fields are the stored key number, the page, the key it belongs to, the PLU
    // number or function code, and the kind, 0 for a PLU and 1 for a function. Confirm also stores
    // page 2, whose page field was 1 before and is now 2.
    EXPECT_EQ(Keys(kIp), QStringList({"5|1|5|90|0|0|Fig|0|Fig", "261|2|5|20|1|0|VOID|0|VOID"}));
}

// The limit holds for typed characters only. A looked-up name of 23 characters goes in whole
// although typing stops at 8.
TEST_F(KeyDialog, TypingStopsAtTheNameLimitWhileLookedUpNamesStayWhole)
{
    Run([](frmPLUSelect* d) {
        auto* name = Get<QLineEdit>(d, "txtPDMName");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("ABCDEFGHIJ"));
        // Twice the layout's 4 characters on a system of one-byte characters.
        EXPECT_EQ(name->text(), QStringLiteral("ABCDEFGH"));
        auto* number = Get<QLineEdit>(d, "txtPDMSwitchNo");
        number->setText(QStringLiteral("77"));
        // Enter in the number box looks up PLU 77 and replaces the eight typed letters with its
        // name.
        QTest::keyClick(number, Qt::Key_Return);
        EXPECT_EQ(name->text(), QStringLiteral("A pear with a long name"));
        // Deleting takes away one character, leaving 22, and does not cut the long name down to
        // the limit.
        QTest::keyClick(name, Qt::Key_Backspace);
        EXPECT_EQ(name->text(), QStringLiteral("A pear with a long nam"));
    });
    // With language 2052 the limit is the layout's 4 characters undoubled, so the same ten letters
    // stop at ABCD.
    Run(
        [](frmPLUSelect* d) {
            auto* name = Get<QLineEdit>(d, "txtPDMName");
            QTest::keyClicks(name, QStringLiteral("ABCDEFGHIJ"));
            EXPECT_EQ(name->text(), QStringLiteral("ABCD"));
        },
        2052);
}

// An unknown number is a warning, not a refusal: Enter in the name box reports 4444 once and keeps
// the typed name, and a later confirm stores both.
TEST_F(KeyDialog, EnterInTheNameOfAnUnknownPluKeepsTheDialogOpen)
{
    const bool written = Run([](frmPLUSelect* d) {
        Get<QLineEdit>(d, "txtPDMSwitchNo")->setText(QStringLiteral("4444"));
        auto* name = Get<QLineEdit>(d, "txtPDMName");
        name->setText(QStringLiteral("typed"));
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(name->text(), QStringLiteral("typed"));
        // Checked with ASSERT before the first message is read.
        ASSERT_EQ(Shown().size(), 1);
        EXPECT_TRUE(Shown()[0].startsWith(QStringLiteral("Padmap: No PLU has the number 4444,"))) << Str(Shown());
        // Enter where no box has its own confirms.
        QTest::keyClick(Get<QRadioButton>(d, "optPLUKeyNo"), Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(Keys(kIp).first(), QStringLiteral("5|1|5|4444|0|0|typed|0|typed"));
}

TEST_F(KeyDialog, DeleteThenConfirmRemovesThePage)
{
    // Added before Run, which loads the table, so the dialog opens with this key on page 1.
    AddKey(kIp, 5, 1234, QStringLiteral("APPLE"));
    Run([](frmPLUSelect* d) {
        EXPECT_EQ(Get<QLineEdit>(d, "txtPDMName")->text(), QStringLiteral("APPLE"));
        Click(d, "cmdDeletePDM");
        EXPECT_EQ(Get<QLineEdit>(d, "txtPDMSwitchNo")->text(), QStringLiteral("0"));
        // Delete leaves a single blank in the name box, not an empty text. The number 0 then makes
        // Confirm store no row for this page.
        EXPECT_EQ(Get<QLineEdit>(d, "txtPDMName")->text(), QStringLiteral(" "));
        Click(d, "cmdConfirm");
    });
    EXPECT_EQ(Keys(kIp), QStringList({"261|2|5|20|1|0|VOID|0|VOID"}));
}

TEST_F(KeyDialog, CancelAndTheCloseBoxWriteNothing)
{
    // Both rounds work on the same rows; the second finds them unchanged only because the first
    // wrote nothing.
    for (const bool closeBox : {false, true}) {
        const bool written = Run([closeBox](frmPLUSelect* d) {
            // 1234 is a known PLU, so the page turn goes through and the dialog holds an unsaved
            // change when it is closed.
            Get<QLineEdit>(d, "txtPDMSwitchNo")->setText(QStringLiteral("1234"));
            Click(d, "cmdNextPage");
            if (closeBox)
                d->close();
            else
                Click(d, "cmdCancel");
        });
        EXPECT_FALSE(written);
        // The page field of key 261 still reads 1 as added; a confirm would have made it 2.
        EXPECT_EQ(Keys(kIp), QStringList({"261|1|5|20|1|0|VOID|0|VOID"}));
    }
}

TEST_F(KeyDialog, ANumberBoxRefusesWhatIsNoNumberOutLoud)
{
    const bool written = Run([](frmPLUSelect* d) {
        Activate(d);
        QLineEdit* number = Get<QLineEdit>(d, "txtPDMSwitchNo");
        QLineEdit* name = Get<QLineEdit>(d, "txtPDMName");
        // Enter, Tab, Next Page and Confirm each refuse it, keep the text and
        // put the focus back into the box.
        TypeInto(number, QStringLiteral("abc"));
        QTest::keyClick(number, Qt::Key_Return);
        ASSERT_EQ(Shown().size(), 1);
        EXPECT_EQ(Shown().last(), QStringLiteral("Padmap: \"abc\" is no number. Type the PLU number or the function "
                                                 "code in figures."));
        // Tab would normally move on. The events still queued are run before the focus is read, so
        // that a focus change under way has finished.
        QTest::keyClick(number, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(Shown().size(), 2) << Str(Shown());
        // The dialog's own focusWidget names the child that has the focus or gets it back on
        // activation, so this holds even while the window is not active.
        EXPECT_EQ(d->focusWidget(), number);
        Click(d, "cmdNextPage");
        // The page number in the label proves that the page turn was refused too.
        EXPECT_EQ(Get<QLabel>(d, "shutDispInfo")->text(), QStringLiteral("Key No: 5 ; Page:1"));
        Click(d, "cmdConfirm");
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(number->text(), QStringLiteral("abc"));
        EXPECT_EQ(name->text(), QString());
        // One message for each attempt: Enter, Tab, Next Page and Confirm make four.
        EXPECT_EQ(Shown().size(), 4) << Str(Shown());
        // The function code is read the same way.
        Get<QRadioButton>(d, "optFuncKeyNo")->click();
        QLineEdit* code = Get<QLineEdit>(d, "txtFuncKeyNo");
        TypeInto(code, QStringLiteral("2x"));
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_TRUE(Shown().last().contains(QStringLiteral("\"2x\" is no number"))) << Str(Shown());
    });
    EXPECT_FALSE(written);
    EXPECT_TRUE(Keys(kIp).size() == 1) << Str(Keys(kIp));
}

TEST_F(KeyDialog, ItOpensWithTheFocusInTheNumberBoxOfTheKeysKind)
{
    QString typedPlu;
    QString hiddenCode;
    Run([&](frmPLUSelect* d) {
        Activate(d);
        QLineEdit* number = Get<QLineEdit>(d, "txtPDMSwitchNo");
        EXPECT_EQ(QApplication::focusWidget(), number);
        // What the user types first goes into the box shown, not into the
        // hidden box of the other kind.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("90"));
        // The box opens holding 0, yet typing 90 must give 90 and not 900 or 090, so its text has
        // to be selected on opening.
        typedPlu = number->text();
        hiddenCode = Get<QLineEdit>(d, "txtFuncKeyNo")->text();
    });
    EXPECT_EQ(typedPlu, QStringLiteral("90"));
    EXPECT_EQ(hiddenCode, QString());
    // A key whose first page is a function key opens in its code box.
    AddKey(kIp, 5, 3, QStringLiteral("CLEAR"), 1);
    // The first Run was rejected and stored nothing, so the row just added is the only one for
    // page 1.
    QWidget* focused = nullptr;
    QLineEdit* code = nullptr;
    Run([&](frmPLUSelect* d) {
        Activate(d);
        focused = QApplication::focusWidget();
        code = Get<QLineEdit>(d, "txtFuncKeyNo");
    });
    EXPECT_EQ(focused, code);
}

// The box loses and regains the focus together with its window. That must not count as leaving it,
// or the same text would be refused twice.
TEST_F(KeyDialog, EnterOnANonNumberSaysSoOnceWhileTheWindowIsWaitingForItsActivation)
{
    Run([](frmPLUSelect* d) {
        Activate(d);
        QLineEdit* number = Get<QLineEdit>(d, "txtPDMSwitchNo");
        TypeInto(number, QStringLiteral("abc"));
        QTest::keyClick(number, Qt::Key_Return);
        ASSERT_EQ(Shown().size(), 1) << Str(Shown());
        // A window manager gives the activation back to the dialog only some
        // time after the message box closed: meanwhile the box has no focus.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        // Without this the box might never have lost the focus, and the checks below would prove
        // nothing.
        ASSERT_FALSE(number->hasFocus());
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(d);
        QCoreApplication::processEvents();
        EXPECT_EQ(Shown().size(), 1) << Str(Shown());
        EXPECT_EQ(d->focusWidget(), number);
        EXPECT_EQ(number->text(), QStringLiteral("abc"));
        // Leaving the box by Tab still refuses it.
        QTest::keyClick(number, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(Shown().size(), 2) << Str(Shown());
        EXPECT_EQ(d->focusWidget(), number);
    });
}

// Each way of leaving a number that no PLU carries says so once and puts
// the focus into the name box; a Confirm or a page turn stops there.
struct Leaving {
    // Goes into the failure messages, since one loop runs all the ways.
    const char* how;
    // Called with the focus in the number box and 4444 typed there.
    std::function<void(frmPLUSelect*, QLineEdit* number)> leave;
};

TEST_F(KeyDialog, ANumberOfNoPluIsToldWhenTheBoxIsLeft)
{
    const Leaving ways[] = {
        {"Tab", [](frmPLUSelect*, QLineEdit* number) { QTest::keyClick(number, Qt::Key_Tab); }},
        {"Enter", [](frmPLUSelect*, QLineEdit* number) { QTest::keyClick(number, Qt::Key_Return); }},
        {"Confirm", [](frmPLUSelect* d, QLineEdit*) { Click(d, "cmdConfirm"); }},
        {"Next Page", [](frmPLUSelect* d, QLineEdit*) { Click(d, "cmdNextPage"); }},
    };
    for (const Leaving& way : ways) {
        // The round before stored key 5 with 4444; without the delete the next would open on that
        // number and not on an empty page.
        Exec(QStringLiteral("delete from PADMAP where PKEY_No = 5"));
        // The history outlasts a Run, so each round clears it to count from zero.
        zd::MessageBoxes::clearHistory();
        const bool written = Run([&way](frmPLUSelect* d) {
            Activate(d);
            QLineEdit* number = Get<QLineEdit>(d, "txtPDMSwitchNo");
            QLineEdit* name = Get<QLineEdit>(d, "txtPDMName");
            TypeInto(number, QStringLiteral("4444"));
            way.leave(d, number);
            QCoreApplication::processEvents();
            EXPECT_EQ(Shown(), QStringList{QStringLiteral("Padmap: No PLU has the number 4444, so the key gets no "
                                                          "name from it. Type the name the key shows, or pick a "
                                                          "PLU with Browse.")})
                << way.how;
            EXPECT_TRUE(d->isVisible()) << way.how;
            EXPECT_EQ(Get<QLabel>(d, "shutDispInfo")->text(), QStringLiteral("Key No: 5 ; Page:1")) << way.how;
            // Unlike a text that is no number, which sends the focus back to the number box, an
            // unknown number leads on to the name.
            EXPECT_EQ(d->focusWidget(), name) << way.how;
            // Told once: the number is kept, and a name typed now goes with it.
            TypeInto(name, QStringLiteral("Special"));
            Click(d, "cmdConfirm");
            // Confirm does not repeat the message, because the number has not changed since it was
            // reported.
            EXPECT_EQ(Shown().size(), 1) << way.how;
        });
        EXPECT_TRUE(written) << way.how;
        EXPECT_EQ(Keys(kIp).first(), QStringLiteral("5|1|5|4444|0|0|Special|0|Special")) << way.how;
    }
    // 0 leaves the page without a key: nothing to say.
    zd::MessageBoxes::clearHistory();
    // The last round's row is still stored, so the box opens with 4444 and typing 0 is a real
    // change of number.
    Run([](frmPLUSelect* d) {
        Activate(d);
        QLineEdit* number = Get<QLineEdit>(d, "txtPDMSwitchNo");
        TypeInto(number, QStringLiteral("0"));
        QTest::keyClick(number, Qt::Key_Tab);
        QCoreApplication::processEvents();
    });
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
}

TEST_F(KeyDialog, LeavingTheNumberBoxLooksTheNameUpAsEnterDoes)
{
    const bool written = Run([](frmPLUSelect* d) {
        Activate(d);
        QLineEdit* number = Get<QLineEdit>(d, "txtPDMSwitchNo");
        QLineEdit* name = Get<QLineEdit>(d, "txtPDMName");
        TypeInto(number, QStringLiteral("1234"));
        QTest::keyClick(number, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(name->text(), QStringLiteral("APPLE"));
        EXPECT_NE(d->focusWidget(), number);
        // A name typed afterwards stays when the focus passes the unchanged number again.
        name->setText(QStringLiteral("Apples"));
        // Passing through the box must look nothing up while the number is the same, or APPLE
        // would overwrite the edited name.
        number->setFocus();
        QTest::keyClick(number, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(name->text(), QStringLiteral("Apples"));
        // A number typed and confirmed straight away gets its name too.
        TypeInto(number, QStringLiteral("90"));
        // No Tab comes before this, so Confirm itself has to look up 90. A changed number brings
        // its own name, and Fig replaces Apples.
        Click(d, "cmdConfirm");
    });
    EXPECT_TRUE(written);
    EXPECT_TRUE(Shown().isEmpty()) << Str(Shown());
    EXPECT_EQ(Keys(kIp), QStringList({"5|1|5|90|0|0|Fig|0|Fig", "261|2|5|20|1|0|VOID|0|VOID"}));
}

} // namespace

// The PLU workspace on the offscreen platform: the editor panel driven by
// keys and clicks, the grid, the page navigation and the queries, against a
// real database.
#include "common/PluPageModel.h"
#include "common/PluPageQuery.h"
#include "common/frmEditText.h"
#include "common/NumberBox.h"
#include "desk/plu/PluEditor.h"
#include "desk/plu/PluWorkspace.h"
#include "desk/tests/PluTestFixture.h"
#include "tests/support/ModalDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

using namespace zd;
using namespace zd::desk;
using zd::test::whenModal;

namespace {
// Adds a window and a workspace to the program of the base fixture. The workspace is built on the
// first call of ws(), so a test can write rows or settings beforehand. A test that needs one built
// anew resets m_ws and calls ws() again.
class PluWorkspaceTest : public zd::desk::test::PluFixture {
protected:
    void SetUp() override
    {
        PluFixture::SetUp();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1200, 800);
    }
    void TearDown() override
    {
        // The workspace goes before the window it was built on, and both go before the base class
        // ends the program they work with. Another order would leave the workspace with references
        // to things already destroyed.
        m_ws.reset();
        m_window.reset();
        PluFixture::TearDown();
    }
    // Builds the workspace when there is none and shows the window, so that clicks and focus have
    // shown widgets to reach. Later calls return the same object until m_ws is reset.
    PluWorkspace& ws()
    {
        if (!m_ws) {
            m_ws = std::make_unique<PluWorkspace>(program(), m_window.get());
            m_window->show();
        }
        return *m_ws;
    }
    // The panel belongs to the current workspace. After m_ws.reset() an earlier pointer is
    // dangling and must be fetched again.
    PluEditorPanel* panel() { return ws().editor().panel(); }
    QTableView* grid() { return qobject_cast<QTableView*>(ws().pluGrid()); }
    // Looks a child up by its object name and type. A name that is not there is recorded as a
    // failure with that name, which says more than the crash that would follow.
    template <class W>
    W* find(QWidget* frame, const char* name)
    {
        W* w = frame->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Selecting everything first makes the typed text replace the old one. The text goes in key by
    // key, so validators and the signals for edits by the user run, as they would not with
    // setText.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // The box loses the focus, as when the user moves on.
    static void leave(QWidget* box)
    {
        // The event is sent straight to the box and handled before sendEvent returns. The real
        // focus does not move, so the result does not depend on a window being active.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    // A click on the box of a check box, which may stand in a wider cell.
    static void clickBox(QCheckBox* box)
    {
        // Without a position, mouseClick takes the widget's centre, which in a wide cell lies
        // beside the box and its text. With a font height of 16 and a widget height of 24 the
        // click lands at 10, 12.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->fontMetrics().height() / 2 + 2, box->height() / 2));
    }
    // Combo entries begin with their code, as in "0: PCS". Comparing the code keeps the checks
    // free of the entry's wording and of its index.
    static int code(QComboBox* combo) { return PluEditorState::leadingCode(combo->currentText()); }
    // The texts of the boxes recorded since the last clearHistory. The fixture only logs message
    // boxes, so none of them waits for an answer.
    QStringList shownMessages()
    {
        QStringList out;
        for (const auto& m : MessageBoxes::history())
            out << m.text;
        return out;
    }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<PluWorkspace> m_ws;
};
} // namespace

// The seed gives main group 1 a bar format of -1 and no values of its own, so the expected
// defaults are those of the store: format 3, flag 1 of 2, barcode flag 3 and label format 2.
TEST_F(PluWorkspaceTest, ResetTakesTheDefaultsOfTheCurrentMainGroup)
{
    ws().setCurrentMainGroup(1);
    ws().NewPLU();
    PluEditorPanel* p = panel();
    EXPECT_TRUE(p->optEANBarcode->isChecked());
    // The combo's index is also the index in barcodes(), which is how the test gets from the
    // chosen entry to its bar code.
    EXPECT_EQ(ws().editor().barcodes().at(p->cboBarcodeFormat->currentIndex()).barCode, 3);
    EXPECT_EQ(p->txtFlagCode1->text(), "2");
    EXPECT_TRUE(p->txtFlagCode1->isEnabled());
    EXPECT_TRUE(p->txtFlagCode2->isHidden()) << "flag status 19 hides flag 2";
    EXPECT_EQ(code(p->cboBarcodeFlag), 3);
    // Format 3 is seeded with 5 item digits, and the box and the editor's state must agree on that
    // length. If they differed, a code could be typed to one length and judged by another.
    EXPECT_EQ(p->txtItemCode->digits(), 5);
    EXPECT_EQ(p->txtItemCode->text(), "0");
    EXPECT_EQ(ws().editor().state().itemCodeLength, 5);
    EXPECT_EQ(code(p->cbo1stTagcraft), 2);
    EXPECT_EQ(p->cbo2ndTagcraft->currentText(), "Null: No Print");
    EXPECT_EQ(code(p->combMGlist), 1);
    EXPECT_EQ(p->txtPrice->text(), "0.00");
    EXPECT_EQ(p->txtPluNo->text(), "0");
    EXPECT_TRUE(p->chkUBDatePrint->isChecked());
    EXPECT_TRUE(p->chkPackDatePrint->isChecked());
    EXPECT_FALSE(p->chkSBDatePrint->isChecked());
    EXPECT_EQ(p->txtSellByTime->time(), QTime(0, 0));
    EXPECT_EQ(p->cboQuantitySymbol->currentText(), "0: PCS");
    EXPECT_EQ(p->cboTraceability->count(), 3);
    EXPECT_EQ(p->txt2ndPrice->text(), "0");
    EXPECT_EQ(p->txtImage[9]->text(), "0");
    // Defaults live in the controls and not in the pending values. After a reset the pending
    // values are empty except for the bar format, which may be set.
    for (int i = 0; i < PluPos::Count; ++i)
        EXPECT_TRUE(ws().editor().state().value(i).isEmpty() || i == PluPos::BarFormat) << i;

    // An ITF main group: the ITF list, no add-on, no flags.
    ws().setCurrentMainGroup(5);
    // Group 5 brings values of its own: format 4 with 6 item digits and label format 1. Setting
    // the group does not refill the editor here; the reset does.
    ws().ResetItemsmith();
    EXPECT_TRUE(p->optITFBarcode->isChecked());
    EXPECT_EQ(ws().editor().barcodes().at(p->cboBarcodeFormat->currentIndex()).barCode, 4);
    EXPECT_TRUE(p->chkBarcodeAddOn->isHidden());
    EXPECT_EQ(p->txtItemCode->digits(), 6);
    EXPECT_EQ(code(p->cbo1stTagcraft), 1);

    // Main group 997 has no defaults: the lists stay on their first entries.
    ws().setCurrentMainGroup(997);
    ws().ResetItemsmith();
    // The number 997 is not in the MG table. The group and label lists fall on their first
    // entries, but the barcode list has nothing chosen, so its index is -1 and must not be used to
    // look up a format.
    EXPECT_EQ(code(p->combMGlist), 1);
    EXPECT_EQ(code(p->cbo1stTagcraft), 1);
    EXPECT_EQ(p->cboBarcodeFormat->currentIndex(), -1);
    EXPECT_EQ(p->txtPrice->text(), "0.00");
}

TEST_F(PluWorkspaceTest, CaptionsGoWithTheirBoxes)
{
    ws().ListNodePLUs("MG1");
    ws().NewPLU();
    PluEditorPanel* p = panel();
    auto* flagCaption = p->findChild<QLabel*>("lblFlagCode");
    ASSERT_NE(flagCaption, nullptr);
    // Turns a bar code into the combo index by searching the editor's list, which holds the
    // formats of the chosen barcode type. The type button therefore has to be clicked before this
    // is called.
    auto chooseFormat = [&](int code) {
        for (int i = 0; i < ws().editor().barcodes().size(); ++i) {
            if (ws().editor().barcodes().at(i).barCode == code) {
                p->cboBarcodeFormat->setCurrentIndex(i);
                return;
            }
        }
        ADD_FAILURE() << "no format " << code;
    };

    // An ITF format without flag codes: no "Flag Code" caption on its own.
    p->optITFBarcode->click();
    chooseFormat(4);
    // isHidden tells whether the widget itself was hidden, even when the page it stands on is not
    // shown. isVisible would be false in both cases and prove nothing.
    ASSERT_TRUE(p->txtFlagCode1->isHidden());
    ASSERT_TRUE(p->txtFlagCode2->isHidden());
    // The caption serves both flag boxes, so it goes when both are hidden and comes back as soon
    // as one of them is shown.
    EXPECT_TRUE(flagCaption->isHidden());
    // Back to an EAN format with a flag code: the caption with it.
    p->optEANBarcode->click();
    chooseFormat(3);
    ASSERT_FALSE(p->txtFlagCode1->isHidden());
    EXPECT_FALSE(flagCaption->isHidden());

    // A weighed item: tare with its caption, no quantity and no caption.
    p->chkWeighed->click();
    // Quantity and tare take turns: ticking the weighed box shows tare and hides quantity, and the
    // second click below brings quantity back. A caption left behind would stand next to an empty
    // place.
    EXPECT_TRUE(p->txtQuantity->isHidden());
    EXPECT_TRUE(p->lblQuantity->isHidden());
    EXPECT_FALSE(p->txtTare->isHidden());
    EXPECT_FALSE(p->lblTare->isHidden());
    p->chkWeighed->click();
    EXPECT_FALSE(p->lblQuantity->isHidden());
    EXPECT_TRUE(p->lblTare->isHidden());
}

TEST_F(PluWorkspaceTest, ChoosingTheMainGroupFormatTakesTheMainGroupsItemDigits)
{
    ws().setCurrentMainGroup(1);
    ws().NewPLU();
    PluEditorPanel* p = panel();
    const BarcodeList& list = ws().editor().barcodes();
    int mgRow = -1;
    // The entry for the main group's own format has bar code -1. It is searched for because its
    // place in the list is not fixed by the test.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).barCode == -1)
            mgRow = i;
    }
    ASSERT_GE(mgRow, 0);
    p->cboBarcodeFormat->setCurrentIndex(mgRow);
    // With the group's format chosen, the flags come from the group, so the three flag controls
    // are locked.
    EXPECT_FALSE(p->txtFlagCode1->isEnabled());
    EXPECT_FALSE(p->txtFlagCode2->isEnabled());
    EXPECT_FALSE(p->cboBarcodeFlag->isEnabled());
    // Group 1 itself points on with -1, so the length is found in two steps: from the group to the
    // store's format 3, and from there to its 5 digits.
    EXPECT_EQ(p->txtItemCode->digits(), 5) << "the main group's own format 3 has 5 item digits";

    // EAN-8: no add-on, flag 1 shown but fixed.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).barCode == 6)
            p->cboBarcodeFormat->setCurrentIndex(i);
    }
    // Format 6 is seeded with the flag status 01 and 4 item digits. The test expects the first
    // flag to be shown but locked and the second to be open, where status 19 of format 3 opened
    // the first and hid the second.
    EXPECT_TRUE(p->chkBarcodeAddOn->isHidden());
    EXPECT_FALSE(p->txtFlagCode1->isHidden());
    EXPECT_FALSE(p->txtFlagCode1->isEnabled());
    EXPECT_TRUE(p->txtFlagCode2->isEnabled());
    EXPECT_EQ(p->txtItemCode->digits(), 4);
}

TEST_F(PluWorkspaceTest, OpeningAStoredPluShowsItsValuesFlagsAndDiscount)
{
    // The row differs from the defaults of a new PLU in many places, such as the weighed unit, the
    // sell-by date flag on and the use-by date flag off. A control that kept its default instead
    // of taking the stored value is noticed.
    addPlu(15, 1,
           {{"PLU_ItemCode", "123"}, {"PLU_UPrice", 12.5}, {"PLU_Cost", 3}, {"PLU_BarFormat", 3},
            {"PLU_EANData", "20012300000083"}, {"PLU_LBFormat1", 1}, {"PLU_LBFormat2", 2}, {"PLU_QTYSymbol", 2},
            {"PLU_SBTime", "07:45:00"}, {"PLU_UBDate", 4}, {"PLU_Commodity", "Apple\rRed"},
            {"PLU_CommFonts", "3,5"}, {"PLU_PlaceNo", 12}, {"PLU_2NDQTY", 6}, {"PLU_MultiBar1", "ABC"},
            {"PLU_Image3", 9}, {"PLU_Traceability", 2}, {"Stat1_Unit", 0}, {"Stat1_SBDate", 1},
            {"Stat1_UBDate", 0}, {"Stat1_UPriceOV", 1}, {"Stat2_Discount", 1}});
    exec("insert into DISCOUNT (PLU_No, Dis_SDate, Dis_STime, Dis_EDate, Dis_ETime, Dis_FirstLIM, "
         "Dis_Within1stLIM, Dis_Type, Dis_MarkDown) values (15, '2024-03-01', '08:00', '2024-03-31', '20:30', 500, "
         "1.5, 2, 1)");
    // Opening by number finds the main group itself and makes it current, so the test does not set
    // one first.
    ASSERT_TRUE(ws().OpenPLU(15));
    PluEditorPanel* p = panel();
    EXPECT_EQ(ws().currentMainGroup(), 1);
    EXPECT_EQ(p->txtPluNo->text(), "15");
    EXPECT_EQ(p->txtPrice->text(), "12.50");
    EXPECT_EQ(p->txtItemCode->text(), "123");
    EXPECT_EQ(p->txtPluName->text(), "Apple");
    EXPECT_TRUE(p->chkBarcodeAddOn->isChecked());
    // The first digit of 20012300000083 is the flag code 2 and the last is the barcode flag 3.
    // Behind the first digit stands the item code 123 padded to 00123.
    EXPECT_EQ(p->txtFlagCode1->text(), "2");
    EXPECT_EQ(code(p->cboBarcodeFlag), 3);
    // The second label format is stored 16 lower than its code in the list: 2 in the column is
    // shown as 18, and collecting the fields turns 18 back into 2 further down.
    EXPECT_EQ(code(p->cbo2ndTagcraft), 18) << "stored 2 is label format 18";
    EXPECT_EQ(code(p->cboQuantitySymbol), 2);
    EXPECT_EQ(p->txtSellByTime->time(), QTime(7, 45));
    // The column and the check box are opposites: Stat1_Unit 0 means the box is ticked.
    EXPECT_TRUE(p->chkWeighed->isChecked());
    EXPECT_TRUE(p->chkSBDatePrint->isChecked());
    EXPECT_FALSE(p->chkUBDatePrint->isChecked());
    EXPECT_TRUE(p->chkUPriceOvd->isChecked());
    EXPECT_TRUE(p->chkUseDiscount->isChecked());
    EXPECT_TRUE(p->txtDiscountStartDate->isEnabled());
    EXPECT_EQ(p->txtDiscountStartDate->date(), QDate(2024, 3, 1));
    EXPECT_EQ(p->txtDiscountEndTime->time(), QTime(20, 30));
    EXPECT_EQ(p->txtDiscountWithin1stLimit->text(), "1.50");
    EXPECT_EQ(code(p->cboDiscountType), 2);
    EXPECT_EQ(code(p->cboMultiBarcode), 1);
    // The boxes are counted from 0 and the columns from 1, so PLU_Image3 is shown in txtImage[2].
    EXPECT_EQ(p->txtImage[2]->text(), "9");
    EXPECT_EQ(code(p->cboTraceability), 2);
    EXPECT_FALSE(p->txtTare->isHidden()) << "weighed: tare shown";
    EXPECT_TRUE(p->txtQuantity->isHidden());
    // While a stored PLU is open it can be saved or deleted, but a new one cannot be started until
    // the editor is left.
    EXPECT_TRUE(p->cmdSavePLU->isEnabled());
    EXPECT_TRUE(p->cmdDeletePLU->isEnabled());
    EXPECT_FALSE(p->cmdNewPLU->isEnabled());

    // Collected again, the controls give the stored values back.
    ws().editor().CollectPLUFields();
    const PluEditorState& s = ws().editor().state();
    EXPECT_EQ(s.value(PluPos::UPrice), "12.5");
    EXPECT_EQ(s.value(PluPos::LBFormat2), "2");
    EXPECT_EQ(s.value(PluPos::EANData), "20012300000083");
    EXPECT_EQ(s.value(PluPos::BarFormat), "3");
    EXPECT_EQ(s.value(PluPos::SBTime), "07:45:00");
    EXPECT_EQ(s.value(PluPos::PlaceNo), "12");
    EXPECT_EQ(s.value(PluPos::SecondQty), "6");
    EXPECT_EQ(s.value(PluPos::Commodity), "Apple\rRed");
    EXPECT_EQ(s.value(PluPos::MultiBar1), "ABC");
    EXPECT_EQ(s.value(PluPos::Traceability), "2");

    // The PLU is not found in another main group.
    ws().setCurrentMainGroup(2);
    // PLU 15 is in group 1. Looked up under group 2 it is not found, and the editor is reset and
    // switched off instead of keeping the old content under the wrong group.
    ws().ShowPLUInEditor(15);
    EXPECT_EQ(p->txtPluNo->text(), "0");
    EXPECT_FALSE(p->txtPluNo->isEnabled());
}

TEST_F(PluWorkspaceTest, ASaveFromTheEditorLandsInTheDatabaseWithItsScaleRecord)
{
    // Listing a main group node also makes that group current, and the new PLU takes it. The saved
    // row's PLU_MG of 1 comes from here.
    ws().ListNodePLUs("MG1");
    ws().NewPLU();
    PluEditorPanel* p = panel();
    EXPECT_TRUE(p->txtPluNo->isEnabled());
    typeInto(p->txtPluNo, "15");
    typeInto(p->txtItemCode, "4711");
    typeInto(p->txtPrice, "12,5");
    typeInto(p->txtPluName, "Apple");
    clickBox(p->chkWeighed);
    // A click reaches the check box on its page, as the user sees it.
    p->showPage(PluEditorPanel::DiscountPage);
    // Changing the page posts layout requests. They are handled here so that the check box has its
    // final size and place before the click is aimed at it.
    QCoreApplication::sendPostedEvents();
    clickBox(p->chkUseDiscount);
    // The discount boxes are locked until the discount is ticked. If the click had missed the box,
    // the test would stop here and not at a missing row later.
    ASSERT_TRUE(p->txtDiscountEndDate->isEnabled());
    PluEditorPanel::setDate(p->txtDiscountEndDate, QDate(2030, 1, 31));
    typeInto(p->txt2ndPrice, "2,75");
    QTest::mouseClick(p->cmdSavePLU, Qt::LeftButton);

    auto row = mainDb().query("select PLU_MG, PLU_ItemCode, PLU_UPrice, PLU_Commodity, PLU_CommFonts, PLU_EANData, "
                              "PLU_2NDPrice, Stat1_Unit, Stat2_Discount, Stat2_PLUStatB2B, KVZBinData, PLU_UPDate "
                              "from PLU where PLU_No=15");
    ASSERT_TRUE(row && row->recordCount() == 1) << mainDb().lastError().toStdString();
    EXPECT_EQ(row->value(0).toInt(), 1);
    EXPECT_EQ(row->value(1).toString(), "4711");
    EXPECT_EQ(row->value(2).toDouble(), 12.5);
    EXPECT_EQ(row->value(3).toString(), "Apple");
    EXPECT_EQ(row->value(4).toString(), "3") << "the default font";
    // Built from the flag code 2, the item code 4711 padded to the five digits 04711, six zeros
    // and the ending 03: together the 14 digits 20471100000003.
    EXPECT_EQ(row->value(5).toString(), "20471100000003");
    EXPECT_EQ(row->value(6).toDouble(), 2.75);
    EXPECT_EQ(row->value(7).toInt(), 0) << "weighed";
    EXPECT_EQ(row->value(8).toInt(), 1);
    EXPECT_EQ(row->value(9).toInt(), 1);
    EXPECT_FALSE(row->value(10).toString().isEmpty()) << "the scale record was built";
    EXPECT_FALSE(row->value(11).toString().isEmpty());
    // The RZ7700 model's line too: the PLU number fourth, the price in
    // hundredths, the name on the first commodity line.
    const QString rz7700 = scalar("select RZ7700FTPData from PLU where PLU_No=15").toString();
    // The price 12.5 appears as 1250 in this line, so the decimal comma typed above was understood
    // before the record was built.
    EXPECT_TRUE(rz7700.startsWith(",,,15,0,1,1250,0,4711,")) << rz7700.toStdString();
    EXPECT_TRUE(rz7700.contains(",1,Apple,0,,")) << rz7700.toStdString();
    EXPECT_EQ(scalar("select Dis_EDate from DISCOUNT where PLU_No=15").toString(), "2030-01-31");

    // After the save: editor off, New, Upload and Delete on, the list shows it.
    EXPECT_FALSE(p->txtPluNo->isEnabled());
    EXPECT_TRUE(p->cmdNewPLU->isEnabled());
    EXPECT_FALSE(p->cmdSavePLU->isEnabled());
    EXPECT_TRUE(p->cmdUploadPLU->isEnabled());
    EXPECT_TRUE(p->cmdDeletePLU->isEnabled());
    // The list stays on the node worked in, with the saved PLU selected.
    EXPECT_EQ(ws().currentNodeKey(), "MG1");
    ASSERT_EQ(ws().gridModel().recordCount(), 1);
    EXPECT_EQ(ws().gridModel().pluNoAt(0), 15);
    // The selection is looked up by number after the list was read again, since the old row index
    // says nothing about the new list.
    EXPECT_EQ(ws().selectedPluNumbers(), QList<int>{15});

    // Stays 0 if the signal is not sent. The slot runs directly during the click, so the value can
    // be read on the next line. The editor is switched off by now, yet the button still knows the
    // saved number.
    int uploaded = 0;
    QObject::connect(&ws(), &PluWorkspace::uploadRequested, [&](int n) { uploaded = n; });
    QTest::mouseClick(p->cmdUploadPLU, Qt::LeftButton);
    EXPECT_EQ(uploaded, 15);
}

// Saving replaces the whole row, so a column without a control has to travel from the load through
// the state into the save. One that was forgotten on the way would be emptied by any save, even
// one without a change.
TEST_F(PluWorkspaceTest, ASaveKeepsWhatTheEditorHasNoControlFor)
{
    addPlu(20, 2,
           {{"PLU_Scroll", 7}, {"PLU_1stTare", 3}, {"PLU_CPLUPreset", "P1"}, {"PLU_Nutrition", "N"},
            {"PLU_PlaceNo", 4}, {"PLU_2NDQTY", 2}, {"Stat2B_TRBT", 1}, {"PLU_BarFormat", 3},
            {"PLU_EANData", "20012300000003"}, {"PLU_ItemCode", "123"}});
    ASSERT_TRUE(ws().OpenPLU(20));
    // The place box is a multi-line box, not shown until a window asks for it.
    auto* place = panel()->findChild<QPlainTextEdit*>("txtPlace");
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->isHidden());
    // The place number is shown in a box that is hidden here, and the collect step must read it
    // all the same. If it skipped hidden boxes, the 4 would be lost.
    EXPECT_EQ(place->toPlainText(), "4");
    QTest::mouseClick(panel()->cmdSavePLU, Qt::LeftButton);
    auto row = mainDb().query("select PLU_Scroll, PLU_1stTare, PLU_CPLUPreset, PLU_Nutrition, PLU_PlaceNo, "
                              "PLU_2NDQTY, Stat2B_TRBT, PLU_MG from PLU where PLU_No=20");
    ASSERT_TRUE(row && row->recordCount() == 1);
    EXPECT_EQ(row->value(0).toInt(), 7);
    EXPECT_EQ(row->value(1).toDouble(), 3);
    EXPECT_EQ(row->value(2).toString(), "P1");
    EXPECT_EQ(row->value(3).toString(), "N");
    EXPECT_EQ(row->value(4).toInt(), 4);
    EXPECT_EQ(row->value(5).toInt(), 2);
    // The traceability bit is a flag and not a value, so it takes the other way through the save:
    // with the flags loaded from the row.
    EXPECT_EQ(row->value(6).toInt(), 1);
    EXPECT_EQ(row->value(7).toInt(), 2);
}

TEST_F(PluWorkspaceTest, ASaveIsRefusedForATakenNumberOrAnItemCodeTooLong)
{
    // The price 9 marks the existing row. A save that replaced it would leave 1 there.
    addPlu(15, 1, {{"PLU_UPrice", 9}});
    ws().setCurrentMainGroup(1);
    ws().NewPLU();
    PluEditorPanel* p = panel();
    typeInto(p->txtPluNo, "15");
    typeInto(p->txtPrice, "1");
    // A new PLU must not take a number in use, since the save deletes by number before it inserts
    // and would wipe out the stored PLU without a word.
    EXPECT_FALSE(ws().SavePLU());
    EXPECT_TRUE(shownMessages().contains("A PLU with this number exists already."));
    EXPECT_EQ(scalar("select PLU_UPrice from PLU where PLU_No=15").toDouble(), 9);
    EXPECT_EQ(p->txtPluNo->text(), "0") << "the editor starts a new PLU";

    // A stored code longer than its format is shown whole and refused.
    addPlu(16, 1, {{"PLU_ItemCode", "1234567"}, {"PLU_BarFormat", 3}, {"PLU_EANData", "21234567000003"},
                   {"PLU_UPrice", 4}});
    ASSERT_TRUE(ws().OpenPLU(16));
    // Keys are held to the format's length, but a stored value is not cut when it is loaded.
    // Cutting 1234567 to 12345 without notice would give the item another code at the next save.
    EXPECT_EQ(p->txtItemCode->text(), "1234567");
    typeInto(p->txtPrice, "5");
    // The message about the taken number is still in the history. Without this the count of 1
    // below would be wrong.
    MessageBoxes::clearHistory();
    EXPECT_FALSE(ws().SavePLU());
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    // The message gives the allowed length: format 3 takes 5 item digits and the stored code has
    // 7.
    EXPECT_TRUE(MessageBoxes::history().first().text.contains("(5)"));
    EXPECT_EQ(scalar("select PLU_UPrice from PLU where PLU_No=16").toDouble(), 4);
    EXPECT_EQ(p->txtPluNo->text(), "16") << "the editor keeps the PLU for a shorter code";

    // Shortened to the format's digits, it saves.
    p->txtItemCode->setFocus();
    p->txtItemCode->selectAll();
    QTest::keyClicks(p->txtItemCode, "12345");
    EXPECT_TRUE(ws().SavePLU());
    // The barcode is built anew from the shortened code: 2, then 12345, six zeros and 03. The
    // digits of the old code are gone from it.
    EXPECT_EQ(scalar("select PLU_EANData from PLU where PLU_No=16").toString(), "21234500000003");
}

// Prices show the decimals the scales take, and a price with more is
// refused out loud, naming the setting, instead of being rounded on its way.
TEST_F(PluWorkspaceTest, APriceWithMoreDecimalsThanTheScalesTakeIsRefused)
{
    struct Case {
        int places;
        const char* typed;
        bool saved;
        const char* shown; // the value the box holds
    };
    // What counts is the number of decimals against the setting. 1.005 has three, so it is refused
    // under 2 and saved under 3, and 12.50 is refused under 0 because the half would be lost. The
    // shown value drops the trailing zero.
    const Case cases[] = {
        {0, "12.50", false, "12.5"}, {0, "12", true, "12"},     {2, "12.50", true, "12.5"},
        {2, "1.005", false, "1.005"}, {3, "1.005", true, "1.005"}, {2, "7", true, "7"},
    };
    addPlu(40, 1, {{"PLU_UPrice", 9}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " under " + std::to_string(c.places));
        program().settings.priceDecimalPlace = c.places;
        // A new workspace is built for each case, so that its boxes and its list are set up under
        // the setting just changed.
        m_ws.reset();
        ASSERT_TRUE(ws().OpenPLU(40));
        // Fetched inside the loop, because the panel of the previous case went away with its
        // workspace.
        PluEditorPanel* p = panel();
        typeInto(p->txtPrice, c.typed);
        // Nothing typed is hidden: the box keeps every decimal.
        EXPECT_EQ(p->txtPrice->valueText(), QString::fromLatin1(c.shown));
        MessageBoxes::clearHistory();
        EXPECT_EQ(ws().SavePLU(), c.saved);
        if (c.saved) {
            EXPECT_DOUBLE_EQ(scalar("select PLU_UPrice from PLU where PLU_No=40").toDouble(),
                             QString::fromLatin1(c.typed).toDouble());
            EXPECT_TRUE(MessageBoxes::history().isEmpty());
        } else {
            // A refusal gives exactly one message, and the stored price stays at 9.
            ASSERT_EQ(MessageBoxes::history().size(), 1);
            EXPECT_TRUE(MessageBoxes::history().first().text.contains(QStringLiteral("Setting → Options")));
            EXPECT_DOUBLE_EQ(scalar("select PLU_UPrice from PLU where PLU_No=40").toDouble(), 9);
        }
        // Puts the price back for the next case. Otherwise a saved 12 would be taken for the
        // untouched value.
        exec("update PLU set PLU_UPrice = 9 where PLU_No = 40");
    }
    // The list shows the prices with the scales' decimals.
    program().settings.priceDecimalPlace = 2;
    m_ws.reset();
    ws().ListNodePLUs("Root");
    const PluPageModel& model = ws().gridModel();
    int priceColumn = -1;
    // The model's columns are in the order of the field table, so the column is found by name and
    // no index is written down here.
    for (int c = 0; c < model.columnCount(); ++c) {
        if (program().fieldTable.at(c).columnName == u"PLU_UPrice")
            priceColumn = c;
    }
    ASSERT_GE(priceColumn, 0);
    EXPECT_EQ(model.data(model.index(0, priceColumn)).toString(), QStringLiteral("9.00"));
}

TEST_F(PluWorkspaceTest, NewResetsEveryFieldAndDeleteRemovesThePluWithItsDiscount)
{
    addPlu(30, 2, {{"Stat1_Unit", 0}, {"Stat1_PBPreUnit", 1}, {"Stat2_Discount", 1}, {"PLU_MultiBar1", "M1"}});
    exec("insert into DISCOUNT (PLU_No, Dis_Type) values (30, 1)");
    ASSERT_TRUE(ws().OpenPLU(30));
    PluEditorPanel* p = panel();
    ASSERT_TRUE(p->chkUseDiscount->isChecked());
    // Nothing was changed since PLU 30 was opened, so it can be replaced at once. The checks below
    // cover the values that differ from a new PLU's, which a partial reset would leave behind.
    ws().NewPLU();
    EXPECT_FALSE(p->chkWeighed->isChecked());
    EXPECT_FALSE(p->chkPriceBase->isChecked());
    EXPECT_FALSE(p->chkUseDiscount->isChecked());
    EXPECT_FALSE(p->txtDiscountStartDate->isEnabled());
    EXPECT_TRUE(p->txtMultiBarcode1->text().isEmpty());
    // 0 stands for no opened PLU. Save is on all the same, because a new PLU is being edited.
    EXPECT_EQ(ws().openedPluNo(), 0);
    EXPECT_FALSE(p->cmdNewPLU->isEnabled());
    EXPECT_TRUE(p->cmdSavePLU->isEnabled());

    // Delete from the editor, answered No, then Yes.
    ASSERT_TRUE(ws().OpenPLU(30));
    // The preset answer stands in for the user's click and stays in force until it is changed. The
    // fixture's TearDown sets it back.
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    QTest::mouseClick(p->cmdDeletePLU, Qt::LeftButton);
    EXPECT_EQ(scalar("select count(*) from PLU where PLU_No=30").toInt(), 1);
    // The question ends with the number of the PLU on a line of its own, so the user sees which
    // one will go.
    EXPECT_TRUE(MessageBoxes::history().last().text.endsWith("\r\n30"));
    EXPECT_FALSE(p->txtPluNo->isEnabled()) << "reset and disabled either way";
    // The refused delete reset the editor, so the PLU has to be opened again before the second
    // try.
    ASSERT_TRUE(ws().OpenPLU(30));
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(p->cmdDeletePLU, Qt::LeftButton);
    EXPECT_EQ(scalar("select count(*) from PLU where PLU_No=30").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from DISCOUNT where PLU_No=30").toInt(), 0);
    EXPECT_TRUE(p->cmdNewPLU->isEnabled());
    EXPECT_FALSE(p->cmdDeletePLU->isEnabled());

    // The tree's delete command: by number, whatever main group is current.
    for (int n : {41, 42, 43}) {
        addPlu(n, n - 40);
        exec("insert into DISCOUNT (PLU_No) values (?)", {n});
    }
    ws().ListNodePLUs("Root");
    ws().setCurrentMainGroup(5);
    ws().DeletePLUs({41, 43});
    EXPECT_EQ(scalar("select group_concat(PLU_No) from PLU").toString(), "42");
    EXPECT_EQ(scalar("select group_concat(PLU_No) from DISCOUNT").toString(), "42");
    // The list was read again after the delete and holds what is left, PLU 42.
    EXPECT_EQ(ws().gridModel().recordCount(), 1);
}

TEST_F(PluWorkspaceTest, QueriesListTheirHitsAndOpenTheFirst)
{
    // PLUs 1 and 2 have barcodes that differ first at the thirteenth digit, and item codes that
    // differ in a leading zero. The queries below depend on these near matches.
    addPlu(1, 1, {{"PLU_EANData", "20012300000003"}, {"PLU_ItemCode", "123"}, {"PLU_Commodity", "50% off\rtoday"}});
    addPlu(2, 2, {{"PLU_EANData", "20012300000083"}, {"PLU_ItemCode", "0123"}, {"PLU_Commodity", "Half_price"}});
    addPlu(3, 5, {{"PLU_EANData", "00004200000091"}, {"PLU_ItemCode", "42"}, {"PLU_Commodity", "Bread O'Neil"}});
    ws().ListNodePLUs("Root");
    QWidget* q = ws().queryFrame();
    PluEditorPanel* p = panel();
    // An opened number of 0 means the query lists its hits and leaves no PLU open, including one
    // that an earlier case had opened.
    struct Case {
        const char* what;
        const char* box;
        const char* typed;
        QList<qint64> listed;
        int opened;
    };
    // 4200000 is padded in front to 00004200000, which begins PLU 3's barcode. The typed item code
    // 0123 is taken as the number 123, so it finds PLU 1 and not PLU 2, whose stored text is
    // "0123".
    const Case cases[] = {
        {"twelve barcode digits open the first hit", "txtQueryByEANData", "200123000000", {1, 2}, 1},
        {"eleven digits list but do not open", "txtQueryByEANData", "20012300000", {1, 2}, 0},
        {"short digits are padded to eleven", "txtQueryByEANData", "4200000", {3}, 0},
        {"item code compares as the number's text", "txtQueryByItemCode", "0123", {1}, 1},
        {"PLU number", "txtQueryByPLUNo", "3", {3}, 3},
        {"a name with % matches it as a character", "txtQueryByPLUName", "50%", {1}, 1},
        {"a name with _ matches it as a character", "txtQueryByPLUName", "f_p", {2}, 2},
        {"a name with a quote", "txtQueryByPLUName", "O'Neil", {3}, 3},
        {"no hit", "txtQueryByPLUName", "nothing", {}, 0},
    };
    for (const Case& c : cases) {
        auto* box = find<QLineEdit>(q, c.box);
        typeInto(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        QList<qint64> listed;
        for (int r = 0; r < ws().gridModel().recordCount(); ++r)
            listed << ws().gridModel().pluNoAt(r);
        EXPECT_EQ(listed, c.listed) << c.what;
        EXPECT_EQ(ws().openedPluNo(), c.opened) << c.what;
        if (c.opened != 0) {
            EXPECT_EQ(p->txtPluNo->text(), QString::number(c.opened)) << c.what;
            EXPECT_TRUE(p->txtPluNo->isEnabled()) << c.what;
            EXPECT_TRUE(p->cmdDeletePLU->isEnabled()) << c.what;
        }
        // Leaves no text behind in the box, since the next case may use another one.
        box->clear();
    }

    // A PLU number that is not found leaves the editor off, New on.
    typeInto(find<QLineEdit>(q, "txtQueryByPLUNo"), "77");
    QTest::mouseClick(find<QPushButton>(q, "cmdQuerybyPLUNo"), Qt::LeftButton);
    // A list without rows still has one page, so the page number stays at 1 and never becomes 0.
    EXPECT_EQ(ws().pageNo(), 1);
    EXPECT_EQ(ws().pageCount(), 1);
    EXPECT_FALSE(p->txtPluNo->isEnabled());
    EXPECT_TRUE(p->cmdNewPLU->isEnabled());
    EXPECT_FALSE(p->cmdSavePLU->isEnabled());

    // A query runs within the listed node.
    ws().ListNodePLUs("Dept1");
    typeInto(find<QLineEdit>(q, "txtQueryByPLUName"), "a");
    QTest::mouseClick(find<QPushButton>(q, "cmdQueryByName"), Qt::LeftButton);
    // The letter a is in all three names: today, Half and Bread. Department 1 holds groups 1 and
    // 2, so two hits remain.
    EXPECT_EQ(ws().gridModel().recordCount(), 2) << "PLU 3 is in department 2";
}

TEST_F(PluWorkspaceTest, PagesTurnAndStayWithinTheirRange)
{
    setIni("Setting", "PLUPageSize", "50");
    // 120 rows at 50 a page make three pages, the last beginning with PLU 101. Group 1 has 60 of
    // them, which makes two pages, the second beginning with PLU 51.
    for (int n = 1; n <= 120; ++n)
        addPlu(n, n <= 60 ? 1 : 2);
    ws().ListNodePLUs("Root");
    QWidget* f = ws().pageFrame();
    auto* next = find<QPushButton>(f, "cmdNext");
    auto* previous = find<QPushButton>(f, "cmdPrevious");
    auto* pageBox = find<QLineEdit>(f, "txtPageNo");
    EXPECT_EQ(find<QLineEdit>(f, "txtPageCount")->text(), "3");
    EXPECT_FALSE(previous->isEnabled());
    QTest::mouseClick(find<QPushButton>(f, "cmdLastPage"), Qt::LeftButton);
    EXPECT_EQ(pageBox->text(), "3");
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(ws().gridModel().pluNoAt(0), 101);
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(ws().pageNo(), 2);

    // Listing a node of two pages from page 5 keeps the page in range.
    ws().ListNodePLUs("Root");
    struct Case {
        const char* typed;
        int page;
    };
    // The number typed is brought into the range from 1 to 3: -3 gives 1 and 9 gives 3. Text that
    // is no number leads to page 1. The box then shows the page reached and not what was typed.
    for (const Case& c : {Case{"abc", 1}, Case{"-3", 1}, Case{"9", 3}, Case{"2", 2}}) {
        typeInto(pageBox, c.typed);
        // The page turns when the box loses the focus, so typing alone is not enough.
        leave(pageBox);
        EXPECT_EQ(ws().pageNo(), c.page) << c.typed;
        EXPECT_EQ(pageBox->text(), QString::number(c.page)) << c.typed;
    }
    // The page number is carried over from one node to the next. Page 2 exists in group 1 as well,
    // so it stays, and PLU 51 is the first row shown.
    ws().ListNodePLUs("MG1");
    EXPECT_EQ(ws().pageNo(), 2);
    EXPECT_EQ(ws().pageCount(), 2);
    EXPECT_EQ(ws().gridModel().pluNoAt(0), 51);
    EXPECT_EQ(ws().currentMainGroup(), 1);
}

TEST_F(PluWorkspaceTest, TheGridOpensARowAndSortsByItsHeaders)
{
    // By number the order would be 1, 2, 3 and by price it is 2, 3, 1, so a sort that did nothing
    // is noticed.
    addPlu(1, 1, {{"PLU_UPrice", 5}});
    addPlu(2, 2, {{"PLU_UPrice", 3}});
    addPlu(3, 2, {{"PLU_UPrice", 4}});
    ws().ListNodePLUs("Root");
    QTableView* view = grid();
    // The view gets a fixed size and its layout is finished before positions are taken from it.
    // Otherwise the sections and cells could have moved by the time of the click.
    view->setGeometry(0, 0, 1100, 500);
    QApplication::processEvents();
    ASSERT_FALSE(view->isColumnHidden(2));
    QHeaderView* header = view->horizontalHeader();
    // The middle of the third section in the header's own viewport coordinates. The middle keeps
    // clear of the edges, where a press would begin to resize the column.
    const QPoint at(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    // Makes sure the point hits the price column, so a failure of the sort is not mistaken for a
    // click that went astray.
    ASSERT_EQ(header->logicalIndexAt(at), 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QList<qint64> order;
    for (int r = 0; r < ws().gridModel().recordCount(); ++r)
        order << ws().gridModel().pluNoAt(r);
    EXPECT_EQ(order, QList<qint64>({2, 3, 1})) << "sorted by price in the query";

    // Rows are meant as they are sorted now: row 1 is PLU 3.
    view->selectRow(1);
    EXPECT_EQ(ws().selectedPluNumbers(), QList<int>({3}));
    const QRect cell = view->visualRect(ws().gridModel().index(1, 0));
    // The view takes a double click for a cell only if that cell was pressed before, so a single
    // click goes first.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(ws().openedPluNo(), 3);
    // PLU 3 is in group 2. Opening it from the list of the whole store makes its group the current
    // one.
    EXPECT_EQ(ws().currentMainGroup(), 2);
    EXPECT_EQ(panel()->txtPluNo->text(), "3");
    EXPECT_TRUE(panel()->cmdSavePLU->isEnabled());
}

// PLU 1 is open with a price typed; then the user opens PLU 2 from the grid
// or by a query, and answers the question.
TEST_F(PluWorkspaceTest, UnsavedChangesAreSavedDiscardedOrKeptBeforeAnotherPluOpens)
{
    addPlu(1, 1, {{"PLU_UPrice", 5}});
    addPlu(2, 1, {{"PLU_UPrice", 6}});
    addPlu(3, 1, {{"PLU_UPrice", 7}});
    const QString question = "The PLU in the editor has changes that are not saved. Save them?";
    // Finds the row by its PLU number and opens it as a user would, with a click and a double
    // click on its cell. An unlisted number is a failure, since otherwise a case could pass
    // without having opened anything.
    auto openFromGrid = [this](int pluNo) {
        QTableView* view = grid();
        view->setGeometry(0, 0, 1100, 500);
        QApplication::processEvents();
        for (int r = 0; r < ws().gridModel().recordCount(); ++r) {
            if (ws().gridModel().pluNoAt(r) != pluNo)
                continue;
            const QRect cell = view->visualRect(ws().gridModel().index(r, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            return;
        }
        ADD_FAILURE() << "PLU " << pluNo << " is not listed";
    };
    // The second way in: the number and the Return key. The box is emptied afterwards so that the
    // next query starts clean.
    auto openByQuery = [this](int pluNo) {
        auto* box = find<QLineEdit>(ws().queryFrame(), "txtQueryByPLUNo");
        typeInto(box, QString::number(pluNo));
        QTest::keyClick(box, Qt::Key_Return);
        box->clear();
    };
    struct Case {
        const char* what;
        std::function<void(int)> open;
        QMessageBox::StandardButton answer;
        int openedAfter;
        double storedPriceOf1;
    };
    // Price 9 is typed over a stored 5, so the stored price tells the answers apart: Yes leaves 9
    // and moves on to PLU 2, No leaves 5 and moves on, Cancel leaves 5 and stays on PLU 1.
    const Case cases[] = {
        {"grid, Yes saves first", openFromGrid, QMessageBox::Yes, 2, 9},
        {"grid, No discards", openFromGrid, QMessageBox::No, 2, 5},
        {"grid, Cancel keeps editing", openFromGrid, QMessageBox::Cancel, 1, 5},
        {"query, Yes saves first", openByQuery, QMessageBox::Yes, 2, 9},
        {"query, No discards", openByQuery, QMessageBox::No, 2, 5},
        {"query, Cancel keeps editing", openByQuery, QMessageBox::Cancel, 1, 5},
    };
    for (const Case& c : cases) {
        // An earlier case with Yes has stored 9, so the price is set back and PLU 1 is read again.
        exec("update PLU set PLU_UPrice=5 where PLU_No=1");
        ws().ListNodePLUs("MG1");
        ASSERT_TRUE(ws().OpenPLU(1)) << c.what;
        typeInto(panel()->txtPrice, "9");
        // Cleared after the typing and just before the open, so the one message counted below is
        // the question that the open itself raised.
        MessageBoxes::clearHistory();
        MessageBoxes::setPresetAnswer(c.answer);
        c.open(2);
        ASSERT_EQ(MessageBoxes::history().size(), 1) << c.what;
        EXPECT_EQ(MessageBoxes::history().first().text, question) << c.what;
        EXPECT_EQ(ws().openedPluNo(), c.openedAfter) << c.what;
        EXPECT_EQ(panel()->txtPluNo->text(), QString::number(c.openedAfter)) << c.what;
        EXPECT_EQ(scalar("select PLU_UPrice from PLU where PLU_No=1").toDouble(), c.storedPriceOf1) << c.what;
        // After Cancel the typed price must still be there and the editor still usable, so that
        // the user can go on or save. The box shows 9.00 because it lost the focus meanwhile.
        if (c.answer == QMessageBox::Cancel) {
            EXPECT_EQ(panel()->txtPrice->text(), "9.00") << c.what;
            EXPECT_TRUE(panel()->txtPrice->isEnabled()) << c.what;
            EXPECT_TRUE(panel()->cmdSavePLU->isEnabled()) << c.what;
        }
    }
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);

    // Without a change, or after a save, nothing is asked.
    ASSERT_TRUE(ws().OpenPLU(1));
    // From here to the check for an empty history, three PLUs are opened: one after no change and
    // one after a save. Neither may ask.
    MessageBoxes::clearHistory();
    openFromGrid(3);
    EXPECT_EQ(ws().openedPluNo(), 3);
    typeInto(panel()->txtPrice, "8");
    ASSERT_TRUE(ws().SavePLU());
    openByQuery(2);
    EXPECT_EQ(ws().openedPluNo(), 2);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());

    // A text changed through the text editor counts as a change too.
    ws().editor().editText = [](const QString&) { return QStringLiteral("Pear\r\n3"); };
    QTest::mouseClick(panel()->cmdNameEdit, Qt::LeftButton);
    MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    ws().ListNodePLUs("MG1");
    openFromGrid(1);
    EXPECT_EQ(MessageBoxes::history().size(), 1);
    // Cancel leaves PLU 2 open. The listing before it was no reason to close the editor or to ask,
    // as the single message shows.
    EXPECT_EQ(ws().openedPluNo(), 2);
    MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
}

// Saving a PLU writes its row anew; the list keeps it where it was.
TEST_F(PluWorkspaceTest, ASavedPluKeepsItsPlaceInTheList)
{
    for (int n : {1, 2, 3})
        addPlu(n, 1, {{"PLU_UPrice", n}});
    ws().ListNodePLUs("MG1");
    // PLU 1 is the first in the list. A row deleted and inserted again could turn up at the end if
    // the list followed the order of insertion, giving 2, 3, 1.
    ASSERT_TRUE(ws().OpenPLU(1));
    typeInto(panel()->txtPrice, "4");
    ASSERT_TRUE(ws().SavePLU());
    QList<qint64> order;
    for (int r = 0; r < ws().gridModel().recordCount(); ++r)
        order << ws().gridModel().pluNoAt(r);
    EXPECT_EQ(order, QList<qint64>({1, 2, 3}));
}

TEST_F(PluWorkspaceTest, NumberBoxesKeepTheirPatternsLimitsAndLeadingZeros)
{
    ws().setCurrentMainGroup(1);
    ws().NewPLU();
    PluEditorPanel* p = panel();
    struct Case {
        const char* what;
        QLineEdit* box;
        const char* typed;
        const char* shown;
    };
    // A key that does not fit is dropped and the next ones still count: in 1234567.891234 the
    // seventh figure is refused, then the point and four decimals are taken, which gives
    // 123456.8912. The four are the two decimals of the scales and two more.
    const Case cases[] = {
        {"a price takes six places and two decimals more than the scales take", p->txtPrice, "1234567.891234", "123456.8912"},
        {"a comma is the decimal point", p->txtPrice, "1,5", "1.5"},
        {"letters are not numbers", p->txtPrice, "a1b2", "12"},
        {"tare has four places", p->txtTare, "123456", "1234"},
        {"a day count has three places", p->txtSellByDate, "1000", "100"},
        {"no minus where the minimum is 0", p->txtQuantity, "-5", "5"},
        {"the traceability link may be negative", p->txtTraceabilityLink, "-123", "-123"},
        {"a flag is one figure", p->txtFlagCode1, "47", "4"},
        {"leading zeros stay", p->txtItemCode, "00042", "00042"},
        {"the item code has the format's five places", p->txtItemCode, "1234567", "12345"},
        {"the PLU number keeps leading zeros", p->txtPluNo, "007", "007"},
        {"a number text box takes numbers only", p->txt2ndPrice, "1x2.5", "12.5"},
        {"a number text box keeps its length", p->txtDiscountDayOfWeek, "123", "12"},
        {"the barcode query takes twelve places", ws().queryFrame()->findChild<QLineEdit*>("txtQueryByEANData"),
         "0012345678901", "001234567890"},
    };
    for (const Case& c : cases) {
        typeInto(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.what;
    }
    // The price shows two decimals once the focus has gone.
    typeInto(p->txtPrice, "3");
    // While the box has the focus it shows what was typed. The decimals are filled up on leaving,
    // so "3" becomes "3.00".
    leave(p->txtPrice);
    EXPECT_EQ(p->txtPrice->text(), "3.00");
    // The typed text is 12345 since the earlier case, and the value is handed out as text. As a
    // number, a code such as 00042 would lose its zeros.
    EXPECT_EQ(p->txtItemCode->valueText(), "12345");

    // Boxes that select their whole content when they get the focus.
    p->txtPluName->setText("Apple");
    p->txtPrice->deselect();
    for (QLineEdit* box : {static_cast<QLineEdit*>(p->txtPluName), static_cast<QLineEdit*>(p->txtPrice)}) {
        // The selection is taken away first, so what is selected afterwards comes from the focus
        // event. Events are processed before the check because the selection may follow after the
        // event.
        box->deselect();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        QApplication::processEvents();
        EXPECT_EQ(box->selectedText(), box->text()) << box->objectName().toStdString();
    }
}

TEST_F(PluWorkspaceTest, TheTextButtonsEditTheWholeTextAndTheBoxTheFirstLine)
{
    addPlu(40, 1, {{"PLU_Commodity", "Apple\rRed\rSweet"}, {"PLU_CommFonts", "3,3,5"}, {"PLU_Ingredient", ""}});
    ASSERT_TRUE(ws().OpenPLU(40));
    PluEditorPanel* p = panel();
    // A reference to the editor's live state, so each check below sees what the last action
    // changed without fetching it again.
    PluEditorState& s = ws().editor().state();

    // Typing into the box replaces the first line only.
    typeInto(p->txtPluName, "Pear");
    EXPECT_EQ(s.value(PluPos::Commodity), "Pear\rRed\rSweet");
    typeInto(p->txtIngredient, "Salt");
    EXPECT_EQ(s.value(PluPos::Ingredient), "Salt");
    // The ingredient had neither text nor fonts. Its first text gets the default font 3 from the
    // settings, so that there is a font for the line.
    EXPECT_EQ(s.value(PluPos::IngreFonts), "3");

    // The name button opens the whole text; an accepted change comes back.
    whenModal<frmEditText>([](frmEditText* w) {
        EXPECT_EQ(w->contentsBox(2)->text(), "Sweet");
        w->contentsBox(1)->setFocus();
        w->contentsBox(1)->selectAll();
        QTest::keyClicks(w->contentsBox(1), "Green");
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdNameEdit, Qt::LeftButton);
    EXPECT_EQ(s.value(PluPos::Commodity), "Pear\rGreen\rSweet");
    // The line was changed and not added, so the three fonts still match the three lines.
    EXPECT_EQ(s.value(PluPos::CommFonts), "3,3,5");
    EXPECT_EQ(p->txtPluName->text(), "Pear");

    // A cancel changes nothing; neither does clearing every line.
    whenModal<frmEditText>([](frmEditText* w) {
        QTest::keyClicks(w->contentsBox(0), "xyz");
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdNameEdit, Qt::LeftButton);
    EXPECT_EQ(s.value(PluPos::Commodity), "Pear\rGreen\rSweet");
    whenModal<frmEditText>([](frmEditText* w) {
        // Goes through the rows from the last to the first and empties each by key. An accepted
        // but empty text is then ignored, so a name cannot be wiped out this way.
        for (int r = w->rows().lastRow() - 1; r >= 0; --r) {
            w->contentsBox(r)->setFocus();
            w->contentsBox(r)->selectAll();
            QTest::keyClick(w->contentsBox(r), Qt::Key_Delete);
        }
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdNameEdit, Qt::LeftButton);
    EXPECT_EQ(s.value(PluPos::Commodity), "Pear\rGreen\rSweet");

    // The special message gets its first text from the editor.
    whenModal<frmEditText>([](frmEditText* w) {
        QTest::keyClicks(w->contentsBox(0), "Fresh");
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdSpecialMessageEdit, Qt::LeftButton);
    EXPECT_EQ(s.value(PluPos::SPMessage), "Fresh");
    // As with the ingredient, a text entered for the first time in the window gets the default
    // font.
    EXPECT_EQ(s.value(PluPos::SPMFonts), "3");
    EXPECT_EQ(p->txtSpecialMessage->text(), "Fresh");

    // Saved, all lines reach the table.
    ASSERT_TRUE(ws().SavePLU());
    EXPECT_EQ(scalar("select PLU_Commodity from PLU where PLU_No=40").toString(), "Pear\rGreen\rSweet");
    EXPECT_EQ(scalar("select PLU_CommFonts from PLU where PLU_No=40").toString(), "3,3,5");
    EXPECT_EQ(scalar("select PLU_SPMessage from PLU where PLU_No=40").toString(), "Fresh");
}

TEST_F(PluWorkspaceTest, ButtonsFollowTheStateAndTheUsersRights)
{
    ws().ItemsmithCmdEnabled("Form load");
    PluEditorPanel* p = panel();
    EXPECT_TRUE(p->cmdNewPLU->isEnabled());
    EXPECT_FALSE(p->cmdSavePLU->isEnabled());
    // For an opened PLU, Save and Delete are on while New and Upload are off. Upload comes on
    // after a save, when the stored row matches the editor.
    ws().ItemsmithCmdEnabled("edit");
    EXPECT_FALSE(p->cmdNewPLU->isEnabled());
    EXPECT_TRUE(p->cmdSavePLU->isEnabled());
    EXPECT_TRUE(p->cmdDeletePLU->isEnabled());
    EXPECT_FALSE(p->cmdUploadPLU->isEnabled());

    // A user forbidden to edit PLUs never gets Save.
    db::Database& language = program().connections.language();
    const QVariant id = language.scalar("select ID from tbl_LANGUAGE where E_NAME='ZOLTDESK.EXE' and "
                                        "Caption='frmMain.mnuID_MENU_EDIT_EDIT_PLU'");
    // The caption may be missing from the test's language table. It is added then, and the ID is
    // read again below, as the insert hands none back.
    if (id.isNull()) {
        ASSERT_TRUE(language.exec("insert into tbl_LANGUAGE (E_NAME, Caption, English) values "
                                  "('ZOLTDESK.EXE', 'frmMain.mnuID_MENU_EDIT_EDIT_PLU', 'Edit PLU')"));
    }
    const qint64 fn = language.scalar("select ID from tbl_LANGUAGE where E_NAME='ZOLTDESK.EXE' and "
                                      "Caption='frmMain.mnuID_MENU_EDIT_EDIT_PLU'")
                          .toLongLong();
    ASSERT_TRUE(program().connections.users().exec("insert into UserProhibitFun (UserName, ProhibitFunID) values "
                                                   "('admin', ?)",
                                                   {fn}));
    // The user is set again so that the new prohibition is taken into account; the fixture had
    // logged in before the row existed.
    program().setUser("admin", "test");
    // These states are checked because the right has to win over the state: Save stays off in all
    // three, including the one after a failed save.
    for (const char* state : {"EDIT", "NEW", "SAVE-FAILED"}) {
        ws().ItemsmithCmdEnabled(state);
        EXPECT_FALSE(p->cmdSavePLU->isEnabled()) << state;
    }
}

// The lists count their rows and read a page from an index that holds every
// column their conditions name, in PLU number order, the name queries read
// the names from one likewise, and both read the ids of their rows from one
// when their places are asked for: no
// row of the table is passed and nothing is sorted, whatever node is listed.
// A schema change that loses this fails here, not in the shop.
TEST_F(PluWorkspaceTest, ListsAndNameQueriesCountAndReadFromAnIndexInOrder)
{
    // Odd numbers go to group 1 in department 1 and even ones to group 5 in department 2, 15 each.
    // Every node in the table below therefore has rows to list.
    for (int n = 1; n <= 30; ++n)
        addPlu(n, n % 2 ? 1 : 5, {{"PLU_Commodity", QStringLiteral("Item %1").arg(n)}});
    // Pages smaller than the lists, so that the rows after a page are counted.
    program().settings.pluPageSize = 5;
    auto* nameBox = find<QLineEdit>(ws().queryFrame(), "txtQueryByPLUName");
    struct Case {
        const char* what;
        const char* node;
        const char* name; // nullptr: the node's list
    };
    const Case cases[] = {
        {"the store's list", "Root", nullptr},
        {"a department's list", "Dept1", nullptr},
        {"a main group's list", "MG1", nullptr},
        {"a name in the store", "Root", "Item 1"},
        {"a name in a department", "Dept2", "Item 1"},
        {"a name in a main group", "MG5", "Item 1"},
    };
    // Asks SQLite how it would run a statement, without running it, and joins the steps into one
    // text. If the question fails the text is empty, and the check for the index name then fails
    // too.
    const auto plan = [&](const QString& statement, const QVariantList& params) {
        auto rs = mainDb().query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, params);
        QStringList steps;
        if (rs) {
            for (const auto& row : rs->rows())
                steps << row.value(rs->fieldIndex(QStringLiteral("detail"))).toString();
        }
        return steps.join(QStringLiteral(" | "));
    };
    for (const Case& c : cases) {
        ws().ListNodePLUs(QString::fromLatin1(c.node));
        if (c.name) {
            typeInto(nameBox, QString::fromLatin1(c.name));
            QTest::keyClick(nameBox, Qt::Key_Return);
        }
        // An empty list could pass without its statements having done any real work.
        ASSERT_GT(ws().gridModel().recordCount(), 0) << c.what;
        PluPageQuery* query = ws().pageQuery();
        // Asking for the place of a listed PLU makes the query read the ids of its rows. Without
        // this call there would be no id statement to look at below.
        ASSERT_TRUE(query->rememberedPosition(static_cast<qint32>(ws().gridModel().pluNoAt(0))).has_value()) << c.what;
        // One statement to be explained, with the index use its plan must show. It belongs to the
        // last list or query run, so it is filled anew for every case.
        struct Read {
            const char* what;
            QString statement;
            QVariantList params;
            const char* index;
            bool sortsItsRows = false; // a page read by its ids orders its own rows
        };
        // A name query finds its rows among the names read from the index
        // and reads its page by their ids.
        const Read reads[] = {
            c.name ? Read{"names", PluPageQuery::namesStatement(), {}, "SEARCH PLU USING COVERING INDEX"}
                   : Read{"count", query->lastCountStatement(), query->lastCountParams(),
                          "SEARCH PLU USING COVERING INDEX"},
            c.name ? Read{"page", query->lastPageStatement(), query->lastPageParams(),
                          "SEARCH PLU USING INTEGER PRIMARY KEY", true}
                   : Read{"page", query->lastPageStatement(), query->lastPageParams(), "SEARCH PLU USING INDEX"},
            {"ids", query->lastIdStatement(), query->lastIdParams(), "SEARCH PLU USING COVERING INDEX"},
        };
        for (const Read& r : reads) {
            ASSERT_FALSE(r.statement.isEmpty()) << c.what << ", " << r.what;
            const QString text = plan(r.statement, r.params);
            EXPECT_TRUE(text.contains(QString::fromLatin1(r.index))) << c.what << ", " << r.what << ": " << text.toStdString();
            // SCAN means that SQLite walks through the rows, while SEARCH goes straight to those
            // wanted. This also catches a scan over an index, since its text begins the same way.
            EXPECT_FALSE(text.contains(QStringLiteral("SCAN PLU"))) << c.what << ", " << r.what << ": " << text.toStdString();
            // A temporary B-tree is how SQLite sorts rows that do not arrive in order. The page of
            // a name query is exempt, because its few rows are fetched by id and ordered
            // afterwards.
            if (!r.sortsItsRows)
                EXPECT_FALSE(text.contains(QStringLiteral("TEMP B-TREE")))
                    << c.what << ", " << r.what << ": " << text.toStdString();
        }
    }
}

// The first name query after a save in the window, a delete, or another
// program's commit finds the changed names, having read again only the PLUs
// that changed.
TEST_F(PluWorkspaceTest, ANameQueryAfterASaveOrAnotherProgramsCommitFindsTheChangedNames)
{
    for (int n = 1; n <= 30; ++n)
        addPlu(n, n % 2 ? 1 : 5, {{"PLU_Commodity", QStringLiteral("Item %1").arg(n)}});
    ws().ListNodePLUs("Root");
    auto* nameBox = find<QLineEdit>(ws().queryFrame(), "txtQueryByPLUName");
    // Types the part of a name, sends the query and returns the listed numbers in their order, so
    // each step below can be checked in one line.
    const auto query = [&](const char* part) {
        typeInto(nameBox, QString::fromLatin1(part));
        QTest::keyClick(nameBox, Qt::Key_Return);
        QList<qint64> listed;
        for (int r = 0; r < ws().gridModel().recordCount(); ++r)
            listed << ws().gridModel().pluNoAt(r);
        return listed;
    };
    // The first query makes sure the names have been read. The count of whole reads is taken after
    // it, so that any further one shows at the end of the test.
    EXPECT_TRUE(query("Pear").isEmpty());
    const KeptPluNames& names = ws().pageQuery()->keptNames();
    const int reads = names.wholeReads();

    ASSERT_TRUE(ws().OpenPLU(7));
    typeInto(panel()->txtPluName, "Pear");
    ASSERT_TRUE(ws().SavePLU());
    EXPECT_EQ(query("Pear"), QList<qint64>{7});
    // One PLU was saved, so one name was merged into those kept.
    EXPECT_EQ(names.lastMerged(), 1u);

    // A second connection to the same file acts as the other program. Its commit does not pass
    // through the workspace, which has to notice the change by itself.
    db::Database other;
    ASSERT_TRUE(other.open(mainDb().path()));
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE PLU SET PLU_Commodity='Pear 2' WHERE PLU_No=12")));
    EXPECT_EQ(query("Pear"), (QList<qint64>{7, 12}));

    ws().DeletePLUs({7});
    EXPECT_EQ(query("Pear"), QList<qint64>{12});
    // Item 1 and Item 10 to Item 19 would be eleven hits. PLU 12 is called Pear 2 by now, so ten
    // are left.
    EXPECT_EQ(query("Item 1"), (QList<qint64>{1, 10, 11, 13, 14, 15, 16, 17, 18, 19}));
    // After a save, a foreign commit and a delete, the names were still not read as a whole again.
    EXPECT_EQ(names.wholeReads(), reads);
}

// A list keeps the ids of its rows while only its page changes, and reads
// them again once the data changed, through this connection or another.
TEST_F(PluWorkspaceTest, AListIsReadAgainOnlyWhenItsDataChanged)
{
    setIni("Setting", "PLUPageSize", "50");
    for (int n = 1; n <= 120; ++n)
        addPlu(n, 1, {});
    ws().ListNodePLUs("MG1");
    ASSERT_EQ(ws().pageCount(), 3);
    db::Database other;
    ASSERT_TRUE(other.open(mainDb().path()));
    // Moves PLUs 101 to 120 out of the group behind the window's back. That leaves 100 rows, or
    // two full pages, while the page frame still counts three.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE PLU SET PLU_MG=5 WHERE PLU_No>100")));
    // The click must not go by the old count: page 3 no longer exists, so the last page is now
    // page 2 with 50 rows.
    QTest::mouseClick(find<QPushButton>(ws().pageFrame(), "cmdLastPage"), Qt::LeftButton);
    EXPECT_EQ(ws().pageCount(), 2);
    EXPECT_EQ(ws().pageNo(), 2);
    EXPECT_EQ(ws().gridModel().recordCount(), 50);
    // This change runs on the program's own connection but past the workspace. 60 rows remain, so
    // there are still two pages and the second has 10 rows. Ids kept from before would still show
    // 50.
    exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No>60"));
    QTest::mouseClick(find<QPushButton>(ws().pageFrame(), "cmdLastPage"), Qt::LeftButton);
    EXPECT_EQ(ws().pageCount(), 2);
    EXPECT_EQ(ws().gridModel().recordCount(), 10);
}

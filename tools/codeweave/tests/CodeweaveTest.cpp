// The barcode format editor on a real root: the layout text, the save into
// CODEWEAVE and BARCODE_LIST, the remembered format, and the send through
// the suite's picker and driver to simulated scales.
#include "ScaleSimulator.h"
#include "common/MessageBoxes.h"
#include "common/SavedLine.h"
#include "controls/Glosspush.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/link/LinkContext.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "scaledialogs/ScalePicker.h"
#include "scaledialogs/KitScalePicker.h"
#include "scaledialogs/tests/PickerDriver.h"
#include "tests/support/QtApp.h"
#include "tests/support/RuntimeFolder.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"
#include "tools/codeweave/CodeweaveSession.h"
#include "tools/codeweave/frmCodeweave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zd::codeweave::CodeweaveFormat;
using zd::codeweave::CodeweaveSession;
using zd::codeweave::CodeweaveStore;
using zd::codeweave::frmCodeweave;

// Each case names its layout text and the number of figures it stands for, which is not the length
// of the text: F1F2 counts as two figures, F2, CD and LB as one each, and each C, P or X as one.
// So F1F2CCCCCPPPPPCD is 2 + 5 + 5 + 1 = 13.
TEST(CodeweaveLayout, TheCaptionCountsEveryFigure)
{
    struct Case {
        const char* name;
        CodeweaveFormat format;
        const char* text;
        int figures;
    };
    CodeweaveFormat example;
    example.flags = CodeweaveFormat::F1F2;
    example.data2Length = 0;
    example.lastCD = true;
    CodeweaveFormat f2;
    f2.data2Length = 0;
    CodeweaveFormat all;
    all.flags = CodeweaveFormat::NoFlags;
    all.itemLength = 2;
    all.data1Length = 1;
    all.data2Length = 2;
    all.midCD = all.lastByte = all.lastCD = true;
    // The last case has a leading space where the flags would stand, and the space counts for
    // nothing: CC, P, CD, XX, LB and CD give 2 + 1 + 1 + 2 + 1 + 1 = 8. It also fixes the order of
    // the two check digits around data 2 and the last byte.
    const Case cases[] = {
        {"example", example, "F1F2CCCCCPPPPPCD", 13},
        {"F2, no data 2", f2, "F2CCCCCPPPPP", 11},
        {"no flags, every check", all, " CCPCDXXLBCD", 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format.SetCaption().text, QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(c.format.SetCaption().figures, c.figures) << c.name;
    }
}

TEST(CodeweaveLayout, SendListsOnlyDottedAddressesOfFourParts)
{
    EXPECT_EQ(CodeweaveStore::sendList(QStringLiteral("10.0.0.5;scale-a;10.0.1.17"), 3),
              QStringLiteral("10.0.0.5,2005,3\r\n10.0.1.17,2017,3"));
    EXPECT_EQ(CodeweaveStore::sendList(QStringLiteral("1.2.3"), 3), QString());
    // The type is the piece between the first dash and the next one, so both the leading key and
    // the tail of a-ITF-x fall away. A text without a dash is taken whole.
    EXPECT_EQ(CodeweaveStore::barcodeTypeText(QStringLiteral("1-EAN")), QStringLiteral("EAN"));
    EXPECT_EQ(CodeweaveStore::barcodeTypeText(QStringLiteral("a-ITF-x")), QStringLiteral("ITF"));
    EXPECT_EQ(CodeweaveStore::barcodeTypeText(QStringLiteral("EAN")), QStringLiteral("EAN"));
}

// Each test gets its own root folder and a second connection to its main database, so stored rows
// are read back without going through the window. The window and its session are made by Open, not
// by SetUp, so a test can first change the database or the settings file.
class CodeweaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        // Message boxes are only logged, so none waits for a user. The history is emptied because
        // it is shared by the whole process and would otherwise carry over from an earlier test.
        zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);
        zd::MessageBoxes::clearHistory();
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
    }

    void TearDown() override
    {
        // The window keeps a reference to the session, so it has to go first.
        window.reset();
        session.reset();
        db.close();
    }

    // Starts the editor afresh, as a new run of the program would, and can be called several times
    // in one test. A reference from an earlier call is dead afterwards.
    frmCodeweave& Open()
    {
        // The old window is destroyed before its session is replaced, as it still refers to that
        // session.
        window.reset();
        session = std::make_unique<CodeweaveSession>();
        window = std::make_unique<frmCodeweave>(*session);
        // The send is replaced by a recorder, so tests that keep it reach no scale and can compare
        // the exact list in sent.
        window->WRFCodeweave = [this](const QString& list) { sent << list; };
        window->load();
        return *window;
    }

    // Reads a stored format as eleven integers in the order of the select, so index 0 is the flag
    // type, 5 the check bits and 10 the barcode type. A number with no row gives an empty list,
    // which the tests use as proof that nothing was saved.
    QVariantList Row(int number)
    {
        auto rs = db.query(QStringLiteral("SELECT CWV_FType, CWV_ItemDigiNo, CWV_PDataType1, CWV_PDataType2, "
                                          "CWV_BarDigiNo, CWV_CheckDigi, CWV_PData1, CWV_PData2, CWV_PDataSH1, "
                                          "CWV_PDataSH2, CWV_BARTYPE FROM CODEWEAVE WHERE CWV_No = ?"),
                           {number});
        if (!rs || rs->recordCount() == 0)
            return {};
        QVariantList out;
        // A null column reads as 0 here, so these tests do not tell null from zero.
        for (const QVariant& v : rs->rows().front())
            out << v.toInt();
        return out;
    }

    // "type:ItemNum,FlagStat,DigitalNum,IsUsed" of a barcode-list code.
    QStringList Barcode(int code)
    {
        QStringList out;
        // Ordering by type puts EAN before ITF, so the result can be compared as a list.
        auto rs = db.query(QStringLiteral("SELECT BAR_Type, ItemNum, FlagStat, DigitalNum, IsUsed FROM BARCODE_LIST "
                                          "WHERE BAR_Code = ? ORDER BY BAR_Type"),
                           {code});
        for (const auto& row : rs->rows())
            out << QStringLiteral("%1:%2,%3,%4,%5")
                       .arg(row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
                            row.value(3).toString(), row.value(4).toString());
        return out;
    }

    static std::string Shown()
    {
        return zd::test::ShownBoxes();
    }

    zd::test::TempRoot root;
    zd::db::Database db;
    std::unique_ptr<CodeweaveSession> session;
    std::unique_ptr<frmCodeweave> window;
    QStringList sent;
};

// With no row stored for format 1, the window must fall back to its defaults and raise no message
// while loading.
TEST_F(CodeweaveTest, AFreshFormatShowsTheDefaultsFromTheTranslatedLists)
{
    frmCodeweave& w = Open();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(w.cboCodeweaveFileNo->count(), 8);
    EXPECT_EQ(w.currentFormat(), 1);
    // The item-code lengths in numeric order, the others in text order.
    EXPECT_EQ(w.cboItemCodeLength->itemText(10), QStringLiteral("10"));
    EXPECT_EQ(w.cboData1Type->itemText(4), QStringLiteral("4-None"));
    EXPECT_TRUE(w.optF2->isChecked());
    EXPECT_EQ(w.optF1F2->text(), QStringLiteral("F1F2"));
    // In this list the index equals the length, as entry 10 reads 10, so index 5 means five
    // figures. The defaults are five each for item code, data 1 and data 2, which gives the 5 C, 5
    // P and 5 X of the text below.
    EXPECT_EQ(w.cboItemCodeLength->currentIndex(), 5);
    EXPECT_EQ(w.cboData2Type->currentIndex(), 4);
    EXPECT_EQ(w.cboBarCodeType->currentIndex(), 1);
    EXPECT_EQ(w.wndCodeweave->text(), QStringLiteral("F2CCCCCPPPPPXXXXX"));
}

TEST_F(CodeweaveTest, FormatThreeSavedUpdatesItsBarcodeRowAndIsRemembered)
{
    frmCodeweave& w = Open();
    // The list counts from 0 and the formats from 1, so index 2 is format 3. The same shift holds
    // in all tests here.
    w.cboCodeweaveFileNo->setCurrentIndex(2);
    w.cboBarCodeType->setCurrentIndex(0);  // 1-EAN
    w.cboData2Length->setCurrentIndex(0);
    w.cboData1Type->setCurrentIndex(2);
    w.cboData1Shift->setCurrentIndex(1);
    EXPECT_EQ(w.wndCodeweave->text(), QStringLiteral("F2CCCCCPPPPP"));
    // Editing alone must not show a confirmation; the line is filled by the save.
    EXPECT_EQ(w.savedLine()->text(), "");
    ASSERT_TRUE(w.Save()) << Shown();
    EXPECT_EQ(Shown(), "");
    // The window's foot says what was stored.
    EXPECT_TRUE(w.savedLine()->text().endsWith("Barcode format 3 saved.")) << w.savedLine()->text().toStdString();
    // Lengths in CWV_PDataType1/2, types in CWV_PData1/2.
    EXPECT_EQ(Row(3), (QVariantList{0, 5, 5, 0, 0, 0, 2, 4, 1, 0, 0}));
    // The barcode code is 32 plus the format number, so format 3 has code 35. Its figures are F2
    // with 1, item code 5 and data 1 with 5, in all 11. Only the row of the chosen type EAN is in
    // use; the ITF row stays at zero.
    EXPECT_EQ(Barcode(35), (QStringList{"EAN:5,01,11,1", "ITF:0,00,0,0"}));
    // The save itself stores the number; the window has not been closed yet.
    EXPECT_EQ(zd::ini::readString(root.mainIni(), QStringLiteral("Codeweave"), QStringLiteral("CodeweaveFileNo")),
              QStringLiteral("3"));

    // Saved again with another data 2: the same columns, one row.
    w.cboData2Length->setCurrentIndex(3);
    w.cboData2Type->setCurrentIndex(1);
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(Row(3), (QVariantList{0, 5, 5, 3, 0, 0, 2, 1, 1, 0, 0}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CODEWEAVE")).toInt(), 1);

    // Opened again, the remembered format shows as saved.
    const CodeweaveFormat saved = w.format();
    // Open destroys the window behind w, so w cannot be used from here on. The comparison works
    // because saved is a copy.
    frmCodeweave& again = Open();
    EXPECT_EQ(again.currentFormat(), 3);
    EXPECT_TRUE(again.format() == saved);
}

// The third barcode type has no name to store, so it is marked by a bit among the check bits while
// the type column stays 0. Reloading has to find it again from that bit.
TEST_F(CodeweaveTest, TheTypeWithoutANameSetsItsBitReloadsAndNamesNoType)
{
    frmCodeweave& w = Open();
    w.cboCodeweaveFileNo->setCurrentIndex(1);
    w.cboBarCodeType->setCurrentIndex(2);
    w.optF1F2->setChecked(true);
    w.chk_LastCD->setChecked(true);
    w.chk_LastByte->setChecked(true);
    ASSERT_TRUE(w.Save());
    const QVariantList row = Row(2);
    ASSERT_EQ(row.size(), 11);
    // Three things were set, the last check digit, the last byte and the nameless type, and each
    // adds one bit: 4 + 2 + 32 = 38.
    EXPECT_EQ(row.at(5).toInt(), 4 | 2 | 32);
    EXPECT_EQ(row.at(10).toInt(), 0);
    // Without a type name both rows of the code are updated. The 19 figures are F1F2 with 2, three
    // fields of 5, the last byte and the last check digit: 2 + 15 + 1 + 1.
    EXPECT_EQ(Barcode(34), (QStringList{"EAN:5,11,19,1", "ITF:5,11,19,1"}));

    // Going to another number and back makes the window read format 2 from the database, so the
    // checks below test what was stored and not what was left on screen.
    w.cboCodeweaveFileNo->setCurrentIndex(0);
    w.cboCodeweaveFileNo->setCurrentIndex(1);
    EXPECT_EQ(w.cboBarCodeType->currentIndex(), 2);
    EXPECT_TRUE(w.optF1F2->isChecked());
    EXPECT_TRUE(w.chk_LastByte->isChecked());
    EXPECT_FALSE(w.chk_MidCD->isChecked());
}

// A number with no stored row resets the flags to F2 but leaves the check boxes as they were. The
// CD in the expected text, between data 1 and data 2, comes from the box ticked under format 1.
TEST_F(CodeweaveTest, ANumberWithoutAFormatKeepsTheCheckBoxes)
{
    frmCodeweave& w = Open();
    w.chk_MidCD->setChecked(true);
    w.optNoF1F2->setChecked(true);
    w.cboCodeweaveFileNo->setCurrentIndex(5);
    EXPECT_TRUE(w.chk_MidCD->isChecked());
    EXPECT_TRUE(w.optF2->isChecked());
    EXPECT_EQ(w.wndCodeweave->text(), QStringLiteral("F2CCCCCPPPPPCDXXXXX"));
}

TEST_F(CodeweaveTest, ARememberedNumberOutOfRangeShowsFormatOne)
{
    // The values cover both sides of the range 1 to 8 and a text that is no number. The 8 after
    // the loop shows that the upper end itself is accepted.
    for (const char* value : {"0", "abc", "9", "-2"}) {
        ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Codeweave"),
                                         QStringLiteral("CodeweaveFileNo"), QString::fromLatin1(value)));
        EXPECT_EQ(Open().currentFormat(), 1) << value;
    }
    ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Codeweave"), QStringLiteral("CodeweaveFileNo"),
                                     QStringLiteral("8")));
    EXPECT_EQ(Open().currentFormat(), 8);
}

TEST_F(CodeweaveTest, AMissingBarcodeRowIsReportedAndTheFormatKept)
{
    // Row 37 belongs to format 5, as 32 + 5.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM BARCODE_LIST WHERE BAR_Code = 37")));
    frmCodeweave& w = Open();
    w.cboCodeweaveFileNo->setCurrentIndex(4);
    // The save still counts as done: the format is stored, and the missing barcode row is only
    // reported in a message.
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(Row(5).size(), 11);
    EXPECT_NE(Shown().find("no row 37"), std::string::npos) << Shown();
}

// Edits of the format shown are put to the user before another number or
// the Exit would drop them: Cancel keeps the format, its number and every
// edit; No drops them; Yes saves them under their own number first.
TEST_F(CodeweaveTest, EditsAreNotDroppedByAnotherNumberOrTheExitWithoutAQuestion)
{
    frmCodeweave& w = Open();
    w.show();
    const QString question = QStringLiteral("The changes to barcode format %1 are not saved yet. Save them?");
    // Moves one number on with the Down key, as a user would, with the answer to any question set
    // beforehand. The history is cleared first so that its size counts the questions of this step
    // alone, and the preset is taken back so that it cannot answer a later one.
    const auto nextNumber = [&](QMessageBox::StandardButton answer) {
        zd::MessageBoxes::clearHistory();
        zd::MessageBoxes::setPresetAnswer(answer);
        w.cboCodeweaveFileNo->setFocus();
        QTest::keyClick(w.cboCodeweaveFileNo, Qt::Key_Down);
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    };
    w.cboData1Shift->setCurrentIndex(1);
    nextNumber(QMessageBox::Cancel);
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
    EXPECT_EQ(zd::MessageBoxes::history()[0].text, question.arg(1));
    EXPECT_EQ(zd::MessageBoxes::history()[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(w.currentFormat(), 1);
    EXPECT_EQ(w.cboData1Shift->currentIndex(), 1);
    // Cancel must neither store the edit nor move on, so format 1 still has no row.
    EXPECT_TRUE(Row(1).isEmpty());

    nextNumber(QMessageBox::No);
    EXPECT_EQ(w.currentFormat(), 2);
    // Format 2 shows its own default shift; the edit made under format 1 has not leaked into it.
    EXPECT_EQ(w.cboData1Shift->currentIndex(), 0);
    EXPECT_TRUE(Row(1).isEmpty());

    w.optF1F2->setChecked(true);
    nextNumber(QMessageBox::Yes);
    EXPECT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
    EXPECT_EQ(w.currentFormat(), 3);
    ASSERT_EQ(Row(2).size(), 11);
    // The value 1 is the F1F2 choice made while format 2 was shown. Row 3 must stay empty, or the
    // edits would have been saved under the number moved to.
    EXPECT_EQ(Row(2).at(0).toInt(), 1);
    EXPECT_TRUE(Row(3).isEmpty());

    // A number chosen without edits asks nothing.
    nextNumber(QMessageBox::Cancel);
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
    EXPECT_EQ(w.currentFormat(), 4);

    // Exit (and the title bar's close) with an edit.
    w.chk_MidCD->setChecked(!w.chk_MidCD->isChecked());
    const bool mid = w.chk_MidCD->isChecked();
    zd::MessageBoxes::clearHistory();
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.chk_MidCD->isChecked(), mid);
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
    EXPECT_EQ(zd::MessageBoxes::history()[0].text, question.arg(4));
    zd::MessageBoxes::setPresetAnswer(QMessageBox::No);
    // Answering No lets the window close and drops the edit, so format 4 gets no row.
    EXPECT_TRUE(w.close());
    zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    EXPECT_TRUE(Row(4).isEmpty());
}

// Stands in for the picker dialog and returns a fixed answer. It also checks how Send asks:
// department -1, with several scales allowed.
struct PickedScales : zd::kitlib::ScalePicker {
    QStringList answer;
    QStringList PickScales(std::optional<int> deptId, bool multiSelect) override
    {
        EXPECT_EQ(deptId, std::optional<int>(-1));
        EXPECT_TRUE(multiSelect);
        return answer;
    }
};

TEST_F(CodeweaveTest, SendSavesFirstAndSendsTheDottedAddressesOnly)
{
    frmCodeweave& w = Open();
    PickedScales picker;
    w.picker = &picker;
    w.cboCodeweaveFileNo->setCurrentIndex(3);
    picker.answer = {QStringLiteral("10.0.0.5"), QStringLiteral("scale-a"), QStringLiteral("10.0.0.6")};
    w.Send();
    // The format was never saved by hand, so its row shows that Send saved it before sending.
    EXPECT_EQ(Row(4).size(), 11);
    EXPECT_EQ(sent, QStringList{QStringLiteral("10.0.0.5,2005,4\r\n10.0.0.6,2006,4")});

    picker.answer.clear();
    // An empty pick sends nothing, so the count stays at the one list from before.
    w.Send();
    EXPECT_EQ(sent.size(), 1);
}

// The whole way: the suite's picker lists the scales in use, the driver puts
// the format's record on each simulated scale.
TEST_F(CodeweaveTest, SendPutsTheFormatOnThePickedSimulatedScales)
{
    zd::test::RuntimeFolder runtime;
    ASSERT_TRUE(runtime.isValid());
    qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "2");
    ASSERT_TRUE(root.installProgram(QStringLiteral("KVZ")));
    const QString ip = QString::fromStdString(scalesim::ScaleSimulator::address(71));
    // The scale's row holds the simulator's own address, so whatever the driver sends to the
    // picked scale arrives at the simulator.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name) VALUES (1, 'Counter')")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_Dest, SC_MODEL_ID, "
                                       "SC_PDM_Layout) VALUES ('71', 1, ?, 1, 'Scale 71', 1, 0)"),
                        {ip}));
    scalesim::ScaleSimulator sim;
    std::string error;
    ASSERT_TRUE(sim.start({71}, &error)) << error;

    frmCodeweave& w = Open();
    // Replaces the recorder set by Open with the real driver.
    w.WRFCodeweave = [](const QString& list) { zd::zoltlink::KVZTCP().WRFCodeweave(list); };
    zd::kitlib::KitScalePicker picker(QStringLiteral("admin"), &w);
    picker.setProbeProgram(QStringLiteral(CODEWEAVE_FAKE_PROBE));
    w.picker = &picker;
    w.show();
    w.cboCodeweaveFileNo->setCurrentIndex(6);
    // The driver has to exist before Send, because the picker is opened and answered inside that
    // call. Its count of 1 shows that exactly one picker was accepted.
    zd::kitlib::test::PickerDriver driver;
    w.Send();
    EXPECT_EQ(driver.accepted, 1);
    const auto records = sim.recordsHex(71, 0x14);
    ASSERT_EQ(records.size(), 1u) << Shown();
    // The record's key is the format number.
    EXPECT_EQ(records[0].substr(0, 8), "00000007") << records[0];
    // TearDown knows nothing of a result window opened by the send, so it is deleted here while
    // the simulator still runs.
    if (zd::zoltlink::LinkContext::current().resultWindow)
        delete zd::zoltlink::LinkContext::current().resultWindow.data();
    sim.stopAll();
}

} // namespace

#include "tests/support/LayoutCheck.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/SecondStart.h"

#include <QApplication>

namespace {

TEST_F(CodeweaveTest, NothingIsCutAtItsOwnSizeOrALargeOne)
{
    frmCodeweave& w = Open();
    w.show();
    // The window is checked at the size it opens with and at a much larger one. The events are
    // processed after each resize so that the layout has settled before it is measured.
    for (QSize size : {w.size(), QSize(1900, 1150)}) {
        w.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(zd::test::layoutFaults(&w), QStringList()) << size.width();
    }
}

// Save, Send and Exit have Alt keys of their own beside those of the labels.
TEST_F(CodeweaveTest, EveryButtonHasAnAltKeyOfItsOwn)
{
    frmCodeweave& w = Open();
    w.show();
    QApplication::processEvents();
    // Each button must have a key at all; the check after the loop then looks for keys used twice
    // anywhere in the window.
    for (Glosspush* b : w.findChildren<Glosspush*>())
        EXPECT_FALSE(zd::test::mnemonicOf(b->caption()).isNull()) << b->objectName().toStdString();
    EXPECT_EQ(zd::test::mnemonicClashes(&w), QStringList());
}

TEST(SingleInstance, ASecondStartEndsAtOnce)
{
    // The lock held here is the same one main.cpp tries to take, so the program started meanwhile
    // finds it held elsewhere and returns 0 before it makes a window.
    EXPECT_EQ(zd::test::SecondStartWhileHeldFaults(QString::fromLatin1(CodeweaveSession::kInstanceLock), QStringLiteral(CODEWEAVE_PROGRAM)), QString());
}

} // namespace

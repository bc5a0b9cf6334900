// The main window on the offscreen platform: what it shows after loading,
// opening items, the fields an item lets the user edit, Save, the reset,
// the imports and the file-names dialog reached from it.
#include "common/SavedLine.h"
#include "conversion/recaster/frmDataFile.h"
#include "conversion/recaster/frmMain.h"
#include "conversion/recaster/tests/RecasterFixture.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModalDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTest>

namespace {

using namespace recastertest;
using zd::recaster::frmDataFile;
using zd::recaster::frmMain;

class MainWindow : public RecasterTest {
protected:
    std::unique_ptr<frmMain> Open()
    {
        auto w = std::make_unique<frmMain>(*session);
        w->converter = recorded.factory();
        w->chooseFile = [this](QWidget* parent) {
            ++asked;
            EXPECT_TRUE(parent->isEnabled());
            return chosen;
        };
        w->load();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    template <class W>
    static W* Get(QWidget* w, const char* name)
    {
        W* child = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(child) << name;
        return child;
    }

    // Selects the list row of the item and double-clicks it.
    static void OpenItem(frmMain& w, qint64 id)
    {
        QTableView* list = w.itemList();
        for (int row = 0; row < w.itemModel().rowCount(); ++row) {
            if (w.itemModel().idAt(row) != id)
                continue;
            list->selectRow(row);
            const QModelIndex index = w.itemModel().index(row, 1);
            const QRect cell = list->visualRect(index);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
        ADD_FAILURE() << "no list row for the item " << id;
    }

    // The enabled state of the item's edit fields, in a fixed order:
    // used, display, name, description, field number, start, length, default.
    static std::vector<bool> Enabled(QWidget* w)
    {
        std::vector<bool> out;
        for (const char* name : {"chkItemUsed", "chkDisplay", "txtItemName", "txtItemDesc", "txtDivisionFlag",
                                 "txtFixedPosValue", "txtFixedItemLen", "txtDefualtVaule"})
            out.push_back(w->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled());
        return out;
    }

    // A click on the box of a check box or option button, which may stand
    // in a cell far wider than its text.
    static void Tick(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    RecordedCalls recorded;
    int asked = 0;
    QString chosen;
};

TEST_F(MainWindow, WithoutTheSettingsFileItOpensWithTheDefaults)
{
    ASSERT_TRUE(QFile::remove(ConvertIni()));
    auto w = Open();
    EXPECT_TRUE(Get<QRadioButton>(w.get(), "optFixed")->isChecked());
    EXPECT_FALSE(Get<QRadioButton>(w.get(), "optBySplit")->isChecked());
    EXPECT_EQ(Get<QSpinBox>(w.get(), "txtStartLine")->value(), 0);
    for (const char* name : {"tdbnMaxCommodLength", "tdbnMaxIngredLength", "tdbnSPMessageLength", "TDBDecimalNum"})
        EXPECT_EQ(Get<QSpinBox>(w.get(), name)->value(), 0) << name;
    // Words of the language table, not the stored TRUE and FALSE.
    EXPECT_EQ(Get<QComboBox>(w.get(), "combPriceDemical")->currentText(), QStringLiteral("No"));
    EXPECT_EQ(Get<QComboBox>(w.get(), "combPriceDemical")->itemText(0), QStringLiteral("Yes"));
    for (const char* name : {"chkCommodityAutoline", "chkIngredientAutoline", "chkSPMMessageAutoline"})
        EXPECT_FALSE(Get<QCheckBox>(w.get(), name)->isChecked()) << name;
    auto* delimiter = Get<QComboBox>(w.get(), "cobDivisFlag");
    EXPECT_EQ(delimiter->currentIndex(), 0);
    EXPECT_EQ(delimiter->currentText(), QStringLiteral("Comma ( , )"));
    // Fixed-width: the delimiter, the first line and the price decimals rest.
    EXPECT_FALSE(delimiter->isEnabled());
    EXPECT_FALSE(Get<QSpinBox>(w.get(), "txtStartLine")->isEnabled());
    EXPECT_FALSE(Get<QComboBox>(w.get(), "combPriceDemical")->isEnabled());
    EXPECT_TRUE(Get<QSpinBox>(w.get(), "TDBDecimalNum")->isEnabled());
    // Nothing to edit until an item is opened.
    EXPECT_EQ(Enabled(w.get()), std::vector<bool>(8, false));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
}

TEST_F(MainWindow, ItShowsTheSettingsTheTextsAndTheUsedItems)
{
    WriteIni("[Global]\r\nTXTFileType=1\r\nDivisionFlag=124\r\nStartLineNo=2\r\nIngredientAutoline=1\r\n"
             "[PLUFILE_25H]\r\nMaxCommodityLegth=150\r\nMaxIngredLegth=18\r\nPriceDemical=TRUE\r\n"
             "PriceDemicalNum=3\r\n");
    auto w = Open();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Morphsuite V"))) << w->windowTitle().toStdString();
    EXPECT_TRUE(Get<QRadioButton>(w.get(), "optBySplit")->isChecked());
    EXPECT_EQ(Get<QComboBox>(w.get(), "cobDivisFlag")->currentText(), QStringLiteral("Vertical bar ( | )"));
    EXPECT_TRUE(Get<QComboBox>(w.get(), "cobDivisFlag")->isEnabled());
    EXPECT_EQ(Get<QSpinBox>(w.get(), "txtStartLine")->value(), 2);
    // Two figures at most.
    EXPECT_EQ(Get<QSpinBox>(w.get(), "tdbnMaxCommodLength")->value(), 99);
    EXPECT_EQ(Get<QSpinBox>(w.get(), "tdbnMaxIngredLength")->value(), 18);
    EXPECT_EQ(Get<QComboBox>(w.get(), "combPriceDemical")->currentText(), QStringLiteral("Yes"));
    EXPECT_EQ(Get<QSpinBox>(w.get(), "TDBDecimalNum")->value(), 3);
    EXPECT_TRUE(Get<QCheckBox>(w.get(), "chkIngredientAutoline")->isChecked());

    // Texts from the language table, never a control's name.
    EXPECT_EQ(Get<QPushButton>(w.get(), "cmdSave")->text(), QStringLiteral("&Save"));
    EXPECT_EQ(Get<QGroupBox>(w.get(), "fraGlobalSetting")->title(), QStringLiteral("Global settings"));
    EXPECT_EQ(Get<QLabel>(w.get(), "lblTip")->text(), QStringLiteral("Separate several default values with \",\""));
    EXPECT_FALSE(Get<QLabel>(w.get(), "lblTip")->isVisible());
    const QHeaderView* header = w->itemList()->horizontalHeader();
    QStringList captions;
    for (int i = 0; i < w->itemModel().columnCount(); ++i)
        captions << w->itemModel().headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(captions, QStringList({"No.", "Item name", "Used", "Description", "Field", "Start", "Length", "Default",
                                     "Shown"}));
    EXPECT_EQ(header->sectionSize(0), 32);

    // The used items, then all of them.
    const int used = Scalar(QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT WHERE Used <> 0")).toInt();
    const int all = Scalar(QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT")).toInt();
    EXPECT_EQ(w->itemModel().rowCount(), used);
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdDispALLItem"), Qt::LeftButton);
    EXPECT_EQ(w->itemModel().rowCount(), all);
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdSetItemUsed"), Qt::LeftButton);
    EXPECT_EQ(w->itemModel().rowCount(), used);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();

    // The file type changes only the global controls.
    Tick(Get<QRadioButton>(w.get(), "optFixed"));
    EXPECT_FALSE(Get<QComboBox>(w.get(), "cobDivisFlag")->isEnabled());
    EXPECT_EQ(Enabled(w.get()), std::vector<bool>(8, false));
}

TEST_F(MainWindow, MissingTextsAndAMissingDescriptorAreReportedOnceAndTheWindowOpens)
{
    QFile::remove(root.file(QStringLiteral("desc/CONVERT_FORMAT_FILE.dsc")));
    zd::db::Database language;
    ASSERT_TRUE(language.open(root.languageDb()));
    ASSERT_TRUE(language.exec(QStringLiteral("DELETE FROM tbl_LANGUAGE WHERE E_NAME = 'RECASTER.EXE' AND "
                                             "Caption IN ('frmMain.cmdSave', 'frmMain.optFixed')")));
    auto w = Open();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(Shown().size(), 1) << Shown().join(u'\n').toStdString();
    const QString report = Shown().first();
    EXPECT_TRUE(report.contains(QStringLiteral("CONVERT_FORMAT_FILE.dsc"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("cmdSave, ")) || report.contains(QStringLiteral("cmdSave")));
    EXPECT_TRUE(report.contains(QStringLiteral("optFixed")));
    // The rest is there: the options and the other texts.
    EXPECT_EQ(Get<QPushButton>(w.get(), "cmdFullRecasterToDB")->text(), QStringLiteral("Import fu&ll data"));
    EXPECT_EQ(w->itemModel().columnCount(), 0);
    EXPECT_GT(Get<QComboBox>(w.get(), "cobDivisFlag")->count(), 0);
}

TEST_F(MainWindow, AMissingMainDatabaseIsReportedOnceAndTheWindowOpensWithTheOptions)
{
    db.close();
    ASSERT_TRUE(QFile::remove(root.mainDb()));
    ASSERT_TRUE(zd::ini::writeString(ConvertIni(), "PLUFILE_25H", "MaxIngredLegth", "21"));
    auto w = Open();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(Shown().size(), 1) << Shown().join(u'\n').toStdString();
    EXPECT_TRUE(Shown().first().contains(QStringLiteral("ZOLTDESK.mdb"))) << Shown().first().toStdString();
    EXPECT_EQ(Get<QSpinBox>(w.get(), "tdbnMaxIngredLength")->value(), 21);
    EXPECT_EQ(w->itemModel().rowCount(), 0);
    // Save still writes the options; there is no delimiter to write, and
    // the user is told so.
    zd::MessageBoxes::clearHistory();
    Get<QSpinBox>(w.get(), "tdbnMaxIngredLength")->setValue(22);
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(Key("PLUFILE_25H", "MaxIngredLegth"), QStringLiteral("22"));
    EXPECT_EQ(Shown().size(), 1);
}

TEST_F(MainWindow, OpeningItemsEnablesTheirFields)
{
    ASSERT_TRUE(zd::ini::writeString(ConvertIni(), "Global", "TXTFileType", "1"));
    Exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET DivisionFlag = 6, FixedPosValue = 11, FixedPosLen = 4, "
                        "Desc = NULL WHERE ItemInDBName = 'PLU_UPrice'"));
    Exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET Used = 1 WHERE ItemInDBName = 'PLU_BarFlagPrice'"));
    auto w = Open();
    const std::vector<bool> none(8, false);

    // A used item of a delimited file: the field number, not the positions.
    OpenItem(*w, ItemId("PLU_UPrice"));
    EXPECT_EQ(Get<QLineEdit>(w.get(), "txtItemName")->text(), QStringLiteral("Unit price"));
    EXPECT_EQ(Get<QPlainTextEdit>(w.get(), "txtItemDesc")->toPlainText(), QString());
    EXPECT_EQ(Get<QSpinBox>(w.get(), "txtDivisionFlag")->value(), 6);
    EXPECT_EQ(Get<QSpinBox>(w.get(), "txtFixedPosValue")->value(), 11);
    EXPECT_EQ(Get<QSpinBox>(w.get(), "txtFixedItemLen")->value(), 4);
    EXPECT_EQ(Get<QLineEdit>(w.get(), "txtDefualtVaule")->text(), QStringLiteral("0"));
    EXPECT_EQ(Get<QLabel>(w.get(), "shcpItemNameDesc")->text(), QStringLiteral("Unit price\n"));
    EXPECT_EQ(Enabled(w.get()), (std::vector<bool>{true, true, true, true, true, false, false, true}));
    EXPECT_FALSE(Get<QLabel>(w.get(), "lblTip")->isVisible());

    // A FIXED item cannot be switched off.
    OpenItem(*w, ItemId("PLU_No"));
    EXPECT_EQ(Enabled(w.get()), (std::vector<bool>{false, false, true, true, true, false, false, true}));

    // A barcode flag item shows the hint on several defaults.
    OpenItem(*w, ItemId("PLU_BarFlagPrice"));
    EXPECT_TRUE(Get<QLabel>(w.get(), "lblTip")->isVisible());

    // An item not in use: its values show, nothing but its use can be edited;
    // ticking "used" enables its fields for the file type, clearing it
    // disables them again.
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdDispALLItem"), Qt::LeftButton);
    OpenItem(*w, ItemId("PLU_Tare"));
    EXPECT_EQ(Get<QLineEdit>(w.get(), "txtItemName")->text(), QStringLiteral("Tare"));
    EXPECT_FALSE(Get<QCheckBox>(w.get(), "chkItemUsed")->isChecked());
    EXPECT_EQ(Enabled(w.get()), (std::vector<bool>{true, true, false, false, false, false, false, false}));
    Tick(Get<QCheckBox>(w.get(), "chkItemUsed"));
    EXPECT_EQ(Enabled(w.get()), (std::vector<bool>{true, true, true, true, true, false, false, true}));
    Tick(Get<QRadioButton>(w.get(), "optFixed"));
    Tick(Get<QCheckBox>(w.get(), "chkItemUsed"));
    EXPECT_EQ(Enabled(w.get()), (std::vector<bool>{true, true, false, false, false, false, false, false}));
    Tick(Get<QCheckBox>(w.get(), "chkItemUsed"));
    EXPECT_EQ(Enabled(w.get()), (std::vector<bool>{true, true, true, true, false, true, true, true}));

    // Enter on a row opens it as well.
    w->itemList()->setFocus();
    w->itemList()->selectRow(0);
    w->itemList()->setCurrentIndex(w->itemModel().index(0, 0));
    QTest::keyClick(w->itemList(), Qt::Key_Return);
    EXPECT_EQ(w->editor().current().ID, w->itemModel().idAt(0));
    EXPECT_NE(Enabled(w.get()), none);
}

TEST_F(MainWindow, SaveWritesTheOptionsAndTheItemAndRefillsTheList)
{
    auto w = Open();
    const qint64 id = ItemId("PLU_Commodity");
    Tick(Get<QRadioButton>(w.get(), "optBySplit"));
    Get<QComboBox>(w.get(), "cobDivisFlag")->setCurrentIndex(1);   // tab
    Get<QSpinBox>(w.get(), "txtStartLine")->setValue(1);
    Get<QComboBox>(w.get(), "combPriceDemical")->setCurrentIndex(0);
    Get<QSpinBox>(w.get(), "tdbnSPMessageLength")->setValue(25);
    Tick(Get<QCheckBox>(w.get(), "chkCommodityAutoline"));
    // Without an open item the settings alone are saved, and the window's
    // foot says so.
    EXPECT_EQ(w->savedLine()->text(), "");
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdSave"), Qt::LeftButton);
    EXPECT_TRUE(w->savedLine()->text().endsWith("The settings were saved.")) << w->savedLine()->text().toStdString();

    OpenItem(*w, id);
    Get<QLineEdit>(w.get(), "txtItemName")->clear();
    Get<QPlainTextEdit>(w.get(), "txtItemDesc")->setPlainText(QStringLiteral("The PLU's name"));
    Get<QSpinBox>(w.get(), "txtDivisionFlag")->setValue(2);
    Get<QLineEdit>(w.get(), "txtDefualtVaule")->setText(QStringLiteral("no name"));
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdSave"), Qt::LeftButton);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
    EXPECT_TRUE(w->savedLine()->text().endsWith("The settings and the item Commodity were saved."))
        << w->savedLine()->text().toStdString();

    EXPECT_EQ(Key("Global", "TXTFileType"), QStringLiteral("1"));
    EXPECT_EQ(Key("Global", "DivisionFlag"), QStringLiteral("9"));
    EXPECT_EQ(Key("Global", "StartLineNo"), QStringLiteral("1"));
    EXPECT_EQ(Key("PLUFILE_25H", "PriceDemical"), QStringLiteral("TRUE"));
    EXPECT_EQ(Key("PLUFILE_25H", "MaxSPMessageLegth"), QStringLiteral("25"));
    EXPECT_EQ(Key("Global", "CommodityAutoline"), QStringLiteral("1"));
    // The cleared name kept the stored one.
    const auto row = db.query(QStringLiteral("SELECT ItemName, Desc, DivisionFlag, DefValue FROM CONVERT_FILE_FORMAT "
                                             "WHERE ID = ?"),
                              {id});
    ASSERT_TRUE(row && row->recordCount() == 1);
    EXPECT_EQ(row->rows()[0], (QVariantList{QStringLiteral("Commodity"), QStringLiteral("The PLU's name"), 2,
                                            QStringLiteral("no name")}));
    // The list shows the saved values.
    bool listed = false;
    for (int r = 0; r < w->itemModel().rowCount(); ++r) {
        if (w->itemModel().idAt(r) == id) {
            listed = true;
            EXPECT_EQ(w->itemModel().data(w->itemModel().index(r, 3)).toString(), QStringLiteral("The PLU's name"));
        }
    }
    EXPECT_TRUE(listed);
}

// Typing into an item and opening another one, or closing the window, asks
// first: Yes saves, No drops the edits, Cancel keeps the user where he was.
TEST_F(MainWindow, EditsNotSavedAreNeverDroppedWithoutAsking)
{
    auto w = Open();
    const qint64 price = ItemId("PLU_UPrice");
    const qint64 name = ItemId("PLU_Commodity");
    const auto stored = [this](qint64 id) {
        return Scalar(QStringLiteral("SELECT DivisionFlag FROM CONVERT_FILE_FORMAT WHERE ID = ?"), {id}).toInt();
    };
    const int before = stored(price);
    QSpinBox* field = Get<QSpinBox>(w.get(), "txtDivisionFlag");

    // Opening items without typing asks nothing.
    OpenItem(*w, price);
    OpenItem(*w, name);
    OpenItem(*w, price);
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());

    // Cancel: the typed value and the item stay.
    field->setValue(before + 7);
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    OpenItem(*w, name);
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1);
    EXPECT_EQ(zd::MessageBoxes::history().last().text,
              QStringLiteral("The item Unit price has changes that are not saved. Save them before another item is "
                             "opened?"));
    EXPECT_EQ(w->editor().current().ID, price);
    EXPECT_EQ(field->value(), before + 7);
    EXPECT_EQ(stored(price), before);

    // No: the edit is dropped and the other item opens.
    zd::MessageBoxes::setPresetAnswer(QMessageBox::No);
    OpenItem(*w, name);
    EXPECT_EQ(w->editor().current().ID, name);
    EXPECT_EQ(stored(price), before);

    // Yes: the edit is saved before the other item opens.
    OpenItem(*w, price);
    field->setValue(before + 3);
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    OpenItem(*w, name);
    EXPECT_EQ(stored(price), before + 3);
    EXPECT_EQ(w->editor().current().ID, name);

    // Closing with an edited setting: Cancel keeps the window open, Yes saves
    // and closes; after a save closing asks nothing.
    zd::MessageBoxes::clearHistory();
    Get<QSpinBox>(w.get(), "tdbnSPMessageLength")->setValue(31);
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1);
    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(Key("PLUFILE_25H", "MaxSPMessageLegth"), QStringLiteral("31"));
    w->show();
    zd::MessageBoxes::clearHistory();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
}

TEST_F(MainWindow, TheResetAsksFirstAndNoChangesNothing)
{
    Exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET DivisionFlag = ID, FixedPosLen = 3"));
    auto w = Open();
    const qint64 id = ItemId("PLU_UPrice");
    OpenItem(*w, id);
    const auto positions = [this] {
        return Scalar(QStringLiteral("SELECT SUM(DivisionFlag) + SUM(FixedPosLen) FROM CONVERT_FILE_FORMAT")).toInt();
    };
    const int before = positions();

    zd::MessageBoxes::setPresetAnswer(QMessageBox::No);
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdLoadDefault"), Qt::LeftButton);
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1);
    const auto asked = zd::MessageBoxes::history().first();
    EXPECT_EQ(asked.text, QStringLiteral("Recover To Default Value?"));
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(positions(), before);

    zd::MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdLoadDefault"), Qt::LeftButton);
    EXPECT_EQ(positions(), 0);
    // All items are listed, and the open item shows its new positions, so a
    // Save does not bring the old ones back.
    EXPECT_EQ(w->itemModel().rowCount(), Scalar(QStringLiteral("SELECT COUNT(*) FROM CONVERT_FILE_FORMAT")).toInt());
    EXPECT_EQ(Get<QSpinBox>(w.get(), "txtDivisionFlag")->value(), 0);
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdSave"), Qt::LeftButton);
    EXPECT_EQ(positions(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ItemName FROM CONVERT_FILE_FORMAT WHERE ID = ?"), {id}).toString(),
              QStringLiteral("Unit price"));
}

TEST_F(MainWindow, TheImportButtonsSaveAndCallTheLibrary)
{
    auto w = Open();
    // No file names stored: the open-file dialog is asked; a cancel imports nothing.
    chosen.clear();
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdFullRecasterToDB"), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(recorded.calls.empty());
    EXPECT_TRUE(w->isEnabled());

    chosen = QStringLiteral("/shop/update.csv");
    Get<QSpinBox>(w.get(), "tdbnMaxCommodLength")->setValue(31);
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdUpdateRecasterToDB"), Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(recorded.calls.size(), 1u);
    EXPECT_EQ(recorded.calls[0].I_SourceFileName, chosen);
    EXPECT_FALSE(recorded.calls[0].bolFullDataFile);
    EXPECT_TRUE(recorded.calls[0].ShowStatForm);
    EXPECT_EQ(Key("PLUFILE_25H", "MaxCommodityLegth"), QStringLiteral("31"));

    // A failed import is said.
    recorded.result = false;
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdFullRecasterToDB"), Qt::LeftButton);
    ASSERT_EQ(recorded.calls.size(), 2u);
    EXPECT_TRUE(recorded.calls[1].bolFullDataFile);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().contains(chosen));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(MainWindow, TheFileNamesDialogOpensCentredOverTheWindow)
{
    ASSERT_TRUE(zd::ini::writeString(ConvertIni(), "ConvertCunstomData", "FullDataFileName", "/shop/all.txt"));
    auto w = Open();
    bool seen = false;
    zd::test::whenModal<frmDataFile>([&](frmDataFile* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Import files"));
        EXPECT_EQ(Get<QLineEdit>(d, "txtFileNameAllData")->text(), QStringLiteral("/shop/all.txt"));
        EXPECT_LE((d->frameGeometry().center() - w->frameGeometry().center()).manhattanLength(), 4);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdSetConvFiles"), Qt::LeftButton);
    EXPECT_TRUE(seen);
}

TEST_F(MainWindow, EveryControlIsReachableInReadingOrderAndNothingIsCut)
{
    ASSERT_TRUE(zd::ini::writeString(ConvertIni(), "Global", "TXTFileType", "1"));
    auto w = Open();
    OpenItem(*w, ItemId("PLU_UPrice"));
    EXPECT_EQ(zd::test::layoutFaults(w.get()).join(u'\n').toStdString(), "");
    EXPECT_EQ(zd::test::tabOrderBreak(w.get()).toStdString(), "");
    const QList<QWidget*> stops = zd::test::tabStops(w.get());
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_EQ(stops.first()->objectName(), QStringLiteral("optFixed"));
    EXPECT_EQ(stops.last()->objectName(), QStringLiteral("cmdUpdateRecasterToDB"));
    for (const char* name : {"cobDivisFlag", "wndItemSet", "txtItemName", "txtDivisionFlag", "cmdSave"})
        EXPECT_TRUE(stops.contains(w->findChild<QWidget*>(QString::fromLatin1(name)))) << name;
    // The window fits a 1024 x 768 screen with room to spare.
    EXPECT_LE(w->frameGeometry().width(), 1000);
    EXPECT_LE(w->frameGeometry().height(), 720);
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 4);
}

// Every name and description of the list shows whole: a text wider than
// its column goes on in further lines of a row tall enough for them.
TEST_F(MainWindow, EveryTextOfTheItemListShowsWhole)
{
    auto w = Open();
    QTest::mouseClick(Get<QPushButton>(w.get(), "cmdDispALLItem"), Qt::LeftButton);
    QTableView* list = w->itemList();
    QApplication::processEvents();
    ASSERT_GT(list->model()->rowCount(), 40);
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    int wrapped = 0;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            const QString text = list->model()->index(r, c).data().toString();
            if (text.isEmpty())
                continue;
            const int width = list->columnWidth(c) - margin;
            const QRect needed =
                list->fontMetrics().boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
            EXPECT_LE(needed.width(), width) << text.toStdString();
            EXPECT_LE(needed.height(), list->rowHeight(r)) << text.toStdString();
            if (needed.height() > list->fontMetrics().lineSpacing())
                ++wrapped;
        }
    }
    // The shipped descriptions are longer than their column.
    EXPECT_GT(wrapped, 0);
}

} // namespace

namespace {

// Tab and Shift+Tab leave the item list at once, as from any other control,
// instead of walking its cells first.
TEST_F(MainWindow, TabLeavesTheItemListInOneStep)
{
    auto w = Open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTableView* list = w->itemList();
    const QList<QWidget*> stops = zd::test::tabStops(w.get());
    const qsizetype at = stops.indexOf(list);
    ASSERT_GT(at, 0);
    ASSERT_LT(at + 1, stops.size());
    ASSERT_GT(w->itemModel().rowCount(), 1);

    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        QWidget* expected;
    } cases[] = {{"Tab", Qt::NoModifier, stops.at(at + 1)}, {"Shift+Tab", Qt::ShiftModifier, stops.at(at - 1)}};
    for (const auto& c : cases) {
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(w->itemModel().index(1, 1));
        ASSERT_EQ(QApplication::focusWidget(), list) << c.name;
        QTest::keyClick(list, Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.expected) << c.name;
    }
}

} // namespace

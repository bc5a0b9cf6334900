/*
 * Drives the combo box helpers on a real QComboBox and a database in a temporary folder, checking
 * the entries each fill makes and the index left selected. The fixture opens the databases before
 * each test; a test then replaces table rows with its own, fills the combo and reads it back.
 * Index -1 means no selection, and whether a fill or a failed search ends at -1 or at the first
 * entry depends on the helper. The last two tests cover the window helpers and need no database.
 */
#include "common/BarcodeList.h"
#include "common/ComboHelpers.h"
#include "common/DbConnections.h"
#include "common/FontList.h"
#include "common/WindowHelpers.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace zd;

namespace {
class ComboHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        // A fatal failure in SetUp keeps the test body from running, so tests can take open
        // connections for granted.
        ASSERT_TRUE(m_db.InitDBConnection(true));
    }
    QStringList fill(const QStringList& entries)
    {
        m_combo.clear();
        m_combo.addItems(entries);
        return entries;
    }

    QApplication* m_app = test::ensureApp();   // before any widget
    // Declared before the connections and therefore destroyed after them, so the database files
    // outlast whatever is open on them.
    test::TempRoot m_root;
    // The empty DailyLog has no folder to write to and false turns the message box off, so errors
    // provoked here leave neither a file nor a dialog.
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_reporter};
    QComboBox m_combo;
};
} // namespace

TEST_F(ComboHelpersTest, FillComboFromListSkipsBlankEntriesAndSelectsTheFirst)
{
    // Entries are split at CR LF. A line of spaces counts as blank and is dropped, but a kept
    // entry is not trimmed, as " Pears " shows.
    ComboHelpers::FillComboFromList(&m_combo, "\r\nApples\r\n  \r\n Pears \r\n\r\nPlums\r\n");
    EXPECT_EQ(ComboHelpers::entries(&m_combo), QStringList({"Apples", " Pears ", "Plums"}));
    EXPECT_EQ(m_combo.currentIndex(), 0);
    // A second fill replaces the first, and with no entry left there is nothing to select.
    ComboHelpers::FillComboFromList(&m_combo, "\r\n \r\n");
    EXPECT_EQ(m_combo.count(), 0);
    EXPECT_EQ(m_combo.currentIndex(), -1);
}

TEST_F(ComboHelpersTest, SelectByCode)
{
    // The code is the number before the colon, with or without a space between them, so both
    // formats in use can be searched.
    fill({"1 : Arial", "12 : Courier", "Null: No Print", "7: Fruit"});
    struct Case { int code; bool orNone; int index; };
    const Case cases[] = {
        {12, false, 1}, {7, false, 3}, {0, false, 2},   // the no-print entry reads as 0
        {99, false, 0},                                 // none: the first entry
        {99, true, -1},                                 // or no selection
        {12, true, 1},
    };
    for (const auto& c : cases) {
        // Index 2 is the expected result for code 0 alone, so in the other cases a helper that
        // left the selection untouched would fail.
        m_combo.setCurrentIndex(2);
        if (c.orNone)
            ComboHelpers::SelectComboByCodeOrNone(&m_combo, c.code);
        else
            ComboHelpers::SelectComboByCode(&m_combo, c.code);
        EXPECT_EQ(m_combo.currentIndex(), c.index) << c.code;
    }
}

TEST_F(ComboHelpersTest, SelectSecondTagcraftChangesTheCallersValue)
{
    // The rows must be exactly codes 1 to 20 for the entry lists below to hold.
    ASSERT_TRUE(m_db.QueryZoltDB("delete from TAGCRAFT").has_value());
    for (int code = 1; code <= 20; ++code)
        m_db.QueryZoltDB("insert into TAGCRAFT (TGS_Code, TGS_Name) values (?, ?)",
                         {code, QString("Label %1").arg(code)});
    ComboHelpers::FillTagcraftComboNoPrint(&m_combo, m_db);
    // Of the twenty rows only 17 to 20 are offered, after the no-print entry.
    EXPECT_EQ(ComboHelpers::entries(&m_combo),
              QStringList({"Null: No Print", "17: Label 17", "18: Label 18", "19: Label 19", "20: Label 20"}));
    EXPECT_EQ(m_combo.currentIndex(), 0);

    struct Case { int stored; int value; int index; };
    // A positive stored value is raised by 16: 2 becomes 18, found at index 2, and 9 becomes 25,
    // which has no entry, so nothing is selected although the value stays changed. Zero and
    // negative values become 0, which finds the no-print entry.
    const Case cases[] = {{2, 18, 2}, {0, 0, 0}, {-3, 0, 0}, {9, 25, -1}};
    for (const auto& c : cases) {
        int value = c.stored;
        ComboHelpers::SelectSecondTagcraft(&m_combo, value);
        EXPECT_EQ(value, c.value) << c.stored;
        EXPECT_EQ(m_combo.currentIndex(), c.index) << c.stored;
    }

    ComboHelpers::FillTagcraftCombo(&m_combo, m_db);
    // The plain fill offers the whole range and has no no-print entry, so index 0 is a real label
    // here.
    EXPECT_EQ(m_combo.count(), 20);
    EXPECT_EQ(m_combo.itemText(0), "1: Label 1");
    EXPECT_EQ(m_combo.currentIndex(), 0);
}

TEST_F(ComboHelpersTest, SelectByText)
{
    ComboHelpers::FillBooleanCombo(&m_combo);
    EXPECT_EQ(ComboHelpers::entries(&m_combo), QStringList({"TRUE", "FALSE"}));
    EXPECT_EQ(m_combo.currentIndex(), -1);
    using M = ComboEntries::TextMatch;
    using N = ComboHelpers::TextNoMatch;
    struct Case { QStringList entries; const char* text; M match; N noMatch; int index; };
    // UpperCaseOfGiven raises only the searched text: "true" becomes "TRUE" and finds that entry,
    // but not "True". Exact compares as given, so "mode b" misses and falls back to the first
    // entry.
    const Case cases[] = {
        {{"TRUE", "FALSE"}, "true", M::UpperCaseOfGiven, N::SelectNone, 0},
        {{"TRUE", "FALSE"}, "False", M::UpperCaseOfGiven, N::SelectNone, 1},
        {{"True", "False"}, "true", M::UpperCaseOfGiven, N::SelectNone, -1},   // mixed-case entries never match
        {{"TRUE", "FALSE"}, "maybe", M::UpperCaseOfGiven, N::SelectNone, -1},
        {{"Mode A", "Mode B"}, "Mode B", M::Exact, N::SelectFirst, 1},          // the dialog library's form
        {{"Mode A", "Mode B"}, "mode b", M::Exact, N::SelectFirst, 0},
    };
    for (const auto& c : cases) {
        fill(c.entries);
        // Index 1 differs from both results of a miss, 0 and -1, so a search that did nothing
        // would be noticed.
        m_combo.setCurrentIndex(1);
        ComboHelpers::SelectComboByText(&m_combo, c.text, c.match, c.noMatch);
        EXPECT_EQ(m_combo.currentIndex(), c.index) << c.text;
    }
}

TEST_F(ComboHelpersTest, DatabaseFillsUseTheirEntryFormats)
{
    ASSERT_TRUE(m_db.QueryZoltDB("delete from MG").has_value());
    // Inserted out of order on purpose of the check: the combo lists them by number, and a NULL
    // name leaves the text after the colon empty.
    m_db.QueryZoltDB("insert into MG (MG_No, MG_Name) values (3, 'Fruit'), (1, 'Bread'), (2, NULL)");
    ComboHelpers::FillMGCombo(&m_combo, m_db);
    EXPECT_EQ(ComboHelpers::entries(&m_combo), QStringList({"1: Bread", "2: ", "3: Fruit"}));
    EXPECT_EQ(m_combo.currentIndex(), 0);

    // A failing query adds nothing and selects nothing.
    m_db.QueryZoltDB("drop table TAGCRAFT");
    // The combo still holds the three entries from above, so a count of 0 shows that it is emptied
    // even when the query fails.
    ComboHelpers::FillTagcraftCombo(&m_combo, m_db);
    EXPECT_EQ(m_combo.count(), 0);
    EXPECT_EQ(m_combo.currentIndex(), -1);
}

TEST_F(ComboHelpersTest, FontAndBarcodeCombosListTheirListsInOrder)
{
    m_db.QueryZoltDB("delete from FONTS");
    m_db.QueryZoltDB("delete from BARCODE_LIST");
    m_db.QueryZoltDB("insert into FONTS (Font_Code, Font_Name, Country, IsUsed) values "
                     "(12, 'Courier', 'STANDARD', 1), (1, 'Arial', 'STANDARD', 1)");
    m_db.QueryZoltDB("insert into BARCODE_LIST (BAR_Code, BAR_Type, Descriptions, IsUsed) values "
                     "(5, 'ITF', 'ITF-14', 1), (2, 'EAN', 'EAN-13 price', 1), (1, 'EAN', 'EAN-13', 1)");
    FontList fonts;
    ASSERT_TRUE(fonts.LoadFontList(m_db, m_root.mainIni()));
    ComboHelpers::FillFontCombo(&m_combo, fonts);
    // Font entries carry Font_Code itself and are sorted by it, not by insertion.
    EXPECT_EQ(ComboHelpers::entries(&m_combo), QStringList({"1 : Arial", "12 : Courier"}));
    EXPECT_EQ(m_combo.currentIndex(), -1);

    BarcodeList barcodes;
    ASSERT_TRUE(barcodes.LoadBarcodeList(m_db));
    ComboHelpers::FillBarcodeFormatCombo(&m_combo, barcodes);
    // Barcode entries carry the position in the list, counted from 0, and not BAR_Code: codes 1, 2
    // and 5 appear as 0, 1 and 2.
    EXPECT_EQ(ComboHelpers::entries(&m_combo),
              QStringList({"0 : EAN : EAN-13", "1 : EAN : EAN-13 price", "2 : ITF : ITF-14"}));
    EXPECT_EQ(m_combo.currentIndex(), -1);
}

TEST(WindowHelpers, MaxValueAndTwips)
{
    EXPECT_EQ(WindowHelpers::MaxValue(3, 7), 7);
    EXPECT_EQ(WindowHelpers::MaxValue(7, 3), 7);
    EXPECT_EQ(WindowHelpers::MaxValue(5, 5), 5);
    // Mixed argument types must not cut the result down to an int, which would give 2.
    EXPECT_DOUBLE_EQ(WindowHelpers::MaxValue(2, 2.5), 2.5);
    // There are 1440 twips to an inch: 10 * 1440 / 96 = 150 and -2 * 1440 / 120 = -24.
    EXPECT_EQ(WindowHelpers::pixelsToTwips(10, 96), 150);
    EXPECT_EQ(WindowHelpers::pixelsToTwips(-2, 120), -24);
}

TEST(WindowHelpers, ClientAreaIsWhatTheBarsLeaveFree)
{
    // This test has no fixture, so it must make the application itself before the window.
    test::ensureApp();
    QMainWindow window;
    window.addToolBar("tools")->addAction("x");
    window.statusBar()->showMessage("ready");
    // The window takes ownership of the central widget, so nothing deletes it here.
    window.setCentralWidget(new QWidget);
    window.resize(400, 300);
    // Showing the window lays out the bars and the central widget; before that their geometry is
    // not settled.
    window.show();
    const QRect area = WindowHelpers::GetClientArea(&window);
    EXPECT_GT(area.top(), 0);
    EXPECT_LT(area.bottom(), 300);
    EXPECT_EQ(area, window.centralWidget()->geometry());
}

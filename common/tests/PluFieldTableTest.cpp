/*
 * These tests check the fixed table of PLU fields: which column stands at which position, and what
 * InitPLUFieldTable adds to it. The constructor alone fixes the order and types; the init call
 * then sets visibility from the Show text, status columns from a descriptor file and captions from
 * the language texts. Most tests feed it a small descriptor written into a temporary directory,
 * and the last one takes everything from a whole temporary root. Positions run from 0 to 78 and
 * are what the Show setting refers to, so they must not shift.
 */
#include "common/DbConnections.h"
#include "common/LanguageTexts.h"
#include "common/PluFieldTable.h"
#include "common/Schema.h"
#include "platform/inifile.h"
#include "tests/support/TempRoot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zd;

namespace {
// Each test makes a reporter of its own, so the counts and sources it checks come from its own
// calls.
ErrorReporter quietReporter()
{
    return ErrorReporter({DailyLog(), "Zoltdesk", false});
}

// Each call replaces the file's contents. The bytes go out unchanged, which keeps the line ends of
// the cases as written, and the QFile closes on return, so the text is on disk before the caller
// uses the path.
QString writeDesc(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath("PLU_STATUS.dsc");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}
} // namespace

TEST(PluFieldTable, HoldsTheFieldsInTheirFixedOrder)
{
    PluFieldTable table;
    // Fatal on purpose: the cases below index up to position 78.
    ASSERT_EQ(table.size(), 79);
    struct Case { int pos; const char* column; int type; };
    const Case cases[] = {
        {0, "PLU_No", 0}, {1, "PLU_ItemCode", 1}, {9, "PLU_SBTime", 2}, {32, "PLU_CPLUPreset", 1},
        {66, "PLU_Disount", 1}, {68, "PLU_CommFonts", 1}, {69, "PLU_Commodity", 1},
        {71, "PLU_Ingredient", 1}, {74, "PLU_UPDate", 2}, {75, "PLU_UPTime", 2},
        {76, "WeightQTYQuota", 0}, {77, "PLU_IndiaBarHead", 1}, {78, "PLU_IndiaExtItemcode", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.at(c.pos).columnName, c.column) << c.pos;
        EXPECT_EQ(table.at(c.pos).typeCode, c.type) << c.pos;
        // Looked up in lower case to show that indexOf() ignores case.
        EXPECT_EQ(table.indexOf(QString(c.column).toLower()), c.pos);
    }
    // Every field is a column of the PLU table, spelled as the schema spells it.
    for (const PluField& f : table.fields())
        EXPECT_EQ(schema::checkedColumn("PLU", f.columnName), f.columnName);
    // Three fields fewer: the batch price table ends with PLU_UPTime at position 75 and lacks
    // positions 76 to 78.
    EXPECT_EQ(PluFieldTable(PluFieldTable::Variant::BatchPrice).size(), 76);
}

TEST(PluFieldTable, FieldListAndStatusLists)
{
    QTemporaryDir dir;
    auto reporter = quietReporter();
    PluFieldTable table;
    // An empty descriptor is valid input and gives no status columns, so the lists below come from
    // the table alone.
    ASSERT_TRUE(table.InitPLUFieldTable("", writeDesc(dir, ""), nullptr, reporter));
    const QString list = table.fieldList();
    EXPECT_TRUE(list.startsWith("PLU_No,PLU_ItemCode,PLU_UPrice,"));
    EXPECT_TRUE(list.endsWith(",PLU_IndiaBarHead,PLU_IndiaExtItemcode"));
    EXPECT_EQ(list.split(',').size(), 79);
    EXPECT_FALSE(list.contains(",,"));
    // The blank after Stat1_PKTime is part of the expected text.
    EXPECT_EQ(table.fixedStatusList(),
              "Stat1_Unit,Stat1_SBDate,Stat1_UBDate,Stat1_PKDate,Stat1_RTCPKTime,Stat1_SBTime,"
              "Stat1_PKTime ,Stat1_RTCSBTime,Stat1_PBPreUnit,Stat1_UPriceOV,Stat2_PLUStatB2B,"
              "Stat2B_TRBT,Stat2B_TRBTLink");

    PluFieldTable batch(PluFieldTable::Variant::BatchPrice);
    ASSERT_TRUE(batch.InitPLUFieldTable("", writeDesc(dir, ""), nullptr, reporter));
    EXPECT_TRUE(batch.fieldList().endsWith(",PLU_UPDate,PLU_UPTime"));
    // Eight of the thirteen names above: Stat1_RTCPKTime, Stat1_UPriceOV and the three Stat2 ones
    // are left out for batch prices.
    EXPECT_EQ(batch.fixedStatusList(),
              "Stat1_Unit,Stat1_SBDate,Stat1_UBDate,Stat1_PKDate,Stat1_SBTime,Stat1_PKTime ,"
              "Stat1_RTCSBTime,Stat1_PBPreUnit");
}

TEST(PluFieldTable, ShowMakesTheListedPositionsVisible)
{
    QTemporaryDir dir;
    auto reporter = quietReporter();
    struct Case { const char* show; std::vector<int> visible; };
    const Case cases[] = {
        {"0,1,2,69", {0, 1, 2, 69}},
        {"", {}},
        {" 3 , x, 79, -1, 78,2.5", {3, 78}},   // parts that are no position are skipped
    };
    for (const auto& c : cases) {
        // A new table for each case, so that no position stays visible from the one before. In the
        // last case " 3 " is trimmed and counts, while 79 lies just past the end.
        PluFieldTable table;
        ASSERT_TRUE(table.InitPLUFieldTable(c.show, writeDesc(dir, ""), nullptr, reporter));
        std::vector<int> visible;
        for (int i = 0; i < table.size(); ++i) {
            if (table.at(i).visible)
                visible.push_back(i);
            EXPECT_EQ(table.at(i).width, 100);
        }
        EXPECT_EQ(visible, c.visible) << c.show;
    }
}

TEST(PluFieldTable, StatusDescriptorMapsColumnsToStatusColumns)
{
    QTemporaryDir dir;
    auto reporter = quietReporter();
    struct Case { const char* what; QByteArray file; const char* column; const char* status; };
    // A line reads status column, flag, columns; only flag 1 maps. Columns are separated by "|",
    // with blanks trimmed and empty parts skipped, so "PLU_QTY | PLU_QTYSymbol ||" names two, and
    // the ",0" after them changes nothing.
    const Case cases[] = {
        {"used line, lower-case column", "Stat1_SBDate, 1, plu_sbdate\r\n", "PLU_SBDate", "Stat1_SBDate"},
        {"unused line", "Stat1_SBDate,0,PLU_SBDate\r\n", "PLU_SBDate", ""},
        {"several columns", "; comment\r\nStat1_Unit,1, PLU_QTY | PLU_QTYSymbol ||,0\r\n", "PLU_QTYSymbol", "Stat1_Unit"},
        {"too few parts", "Stat1_Unit,1\r\n", "PLU_QTY", ""},
        {"first mapping wins", "A,1,PLU_Tare\r\nB,1,PLU_Tare\r\n", "PLU_Tare", "A"},
        {"flag with blanks", "Stat1_PKDate , 1 ,PLU_PAKDate\n", "PLU_PAKDate", "Stat1_PKDate"},
    };
    for (const auto& c : cases) {
        PluFieldTable table;
        ASSERT_TRUE(table.InitPLUFieldTable("", writeDesc(dir, c.file), nullptr, reporter));
        EXPECT_EQ(table.at(table.indexOf(c.column)).statusColumn, c.status) << c.what;
    }
    // Unused, short and repeated lines are skipped without a report.
    EXPECT_EQ(reporter.reportCount(), 0);

    // A missing file is reported and the table is built without status columns.
    PluFieldTable table;
    EXPECT_TRUE(table.InitPLUFieldTable("0", dir.filePath("none.dsc"), nullptr, reporter));
    EXPECT_EQ(reporter.lastSource(), "ReadFile " + dir.filePath("none.dsc"));
    EXPECT_TRUE(table.at(0).visible);
    EXPECT_EQ(table.fieldList().split(',').size(), 79);
}

TEST(PluFieldTable, CaptionsAndShowComeFromTheRoot)
{
    test::TempRoot root;
    ASSERT_TRUE(root.ok());
    auto reporter = quietReporter();
    DbConnections db(reporter);
    ASSERT_TRUE(db.InitDBConnection(true));
    // The text is changed before LanguageTexts is made, so the test holds whether the texts are
    // read then or at each lookup.
    ASSERT_TRUE(db.language().exec("update tbl_LANGUAGE set English = ? where E_NAME = ? and Caption = ?",
                                   {"Item number", "ZOLTDESK.EXE", "Global.PLU_No"}));
    ASSERT_TRUE(ini::writeString(root.mainIni(), "PLU", "Show", "0,69"));

    LanguageTexts texts(db.language(), "ZOLTDESK.EXE", "English");
    PluFieldTable table;
    // Show comes from the root's ini file and the descriptor path from the root itself, so the
    // TempRoot must exist before either is asked for.
    ASSERT_TRUE(table.InitPLUFieldTable(PluFieldTable::readShowSetting(root.mainIni()),
                                        PluFieldTable::defaultStatusDescPath(), &texts, reporter));
    EXPECT_EQ(table.at(0).caption, "Item number");
    EXPECT_TRUE(table.at(0).visible);
    EXPECT_TRUE(table.at(69).visible);
    EXPECT_FALSE(table.at(1).visible);
    EXPECT_EQ(PluFieldTable::defaultStatusDescPath(), root.file("desc/PLU_STATUS.dsc"));
}

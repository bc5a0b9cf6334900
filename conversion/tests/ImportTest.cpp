// Host PLU files imported through the standard build: delimited and
// fixed-width files into PLU, departments and main groups made, scale
// records built by the data-exchange library; failures that leave the
// database as it was.
#include "conversion/library/ZoltPLUConvert.h"
#include "conversion/morph/ConvertContext.h"
#include "conversion/morph/ConvertProgress.h"
#include "conversion/morph/TraceRun.h"
#include "conversion/tests/MorphFixture.h"
#include "exchange/records/PluRecordLayout.h"
#include "tests/support/RowTexts.h"
#include "tests/support/TempRoot.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::ConvertContext;
using zd::morph::ImportArgs;
using zd::morph::PluImport;
using zd::morph::ZoltPLUConvert;

// Records every window that shows itself while it is installed.
class ShownWindows : public QObject {
public:
    // A filter on the application object sees the events of all objects in the main thread, so
    // windows created deep inside an import are noticed without a pointer to them.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The order of the tests matters: the cast to QWidget is valid only once isWidgetType()
        // has said yes. isWindow() leaves out child widgets, which get show events of their own.
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            names << watched->objectName();
        // Returning false passes the event on, so watching does not change how the window behaves.
        return false;
    }
};

class Import : public MorphTest {
protected:
    void SetUp() override
    {
        MorphTest::SetUp();
        // The last number of an Item is the column of the line it is taken from, counted from 1.
        // Items with column 0 take no cell: they are filled from their default or, like PLU_UPDate
        // and PLU_UPTime, by the import itself.
        SetLayout({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_CommFonts", "UNFIXED", 0, "TXT", true, "1"),
                   Item("PLU_Commodity", "FIXED", 2), Item("PLU_UPrice", "PRICE", 3, "NUM", true, "0"),
                   Item("PLU_MG", "FIXED", 4, "NUM", true, "0"), Item("PLU_UPDate", "FIXED", 0, "DATE"),
                   Item("PLU_UPTime", "FIXED", 0, "TXT"),
                   // Label and barcode follow the main group, so that the record builds.
                   Item("PLU_LBFormat1", "UNFIXED", 0, "NUM", true, "-1"),
                   Item("PLU_BarFormat", "UNFIXED", 0, "NUM", true, "-1")});
        AddStore();
        // 59 is the code of the semicolon, and StartLineNo 1 passes over the header line. With
        // PriceDemical off and two decimals, a price is read as a whole number of hundredths, so
        // 249 means 2.49.
        SetKeys({{"Global", "TXTFileType", "1"},
                 {"Global", "DivisionFlag", "59"},
                 {"Global", "StartLineNo", "1"},
                 {"Global", "RebuildDept", "1"},
                 {"PLUFILE_25H", "MaxCommodityLegth", "20"},
                 {"PLUFILE_25H", "PriceDemicalNum", "2"},
                 {"PLUFILE_25H", "PriceDemical", "FALSE"}});
    }

    // Three articles in the layout of SetUp. Two share group 12; Bread has group 0 and so takes
    // the group given to the call. The quotes around Conference are there for the replacement of
    // apostrophes.
    QString ShopFile()
    {
        return HostFile(QStringLiteral("plu.txt"), QStringLiteral("No;Name;Price;Group\r\n"
                                                                  "101;Apples;249;12\r\n"
                                                                  "102;Pears 'Conference';399;12\r\n"
                                                                  "1103;Bread;150;0\r\n"));
    }
};

TEST_F(Import, ADelimitedFileBecomesPlusWithTheirScaleRecords)
{
    ZoltPLUConvert convert;
    // The second argument is the main group for lines that carry none: Bread with group 0 ends up
    // in 997.
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 3);
    EXPECT_EQ(PluText(102, "PLU_Commodity"), QStringLiteral("Pears \u2019Conference\u2019"));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 101")).toDouble(), 2.49);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PLU_MG FROM PLU WHERE PLU_No = 1103")).toInt(), 997);
    EXPECT_EQ(PluText(101, "PLU_UPDate"), QStringLiteral("2024-05-02"));
    EXPECT_EQ(PluText(101, "PLU_UPTime"), QStringLiteral("10:30:00"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Print_Status FROM PLU WHERE PLU_No = 101")).toInt(), 1);
    // Main groups 12 and 997 with their departments.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MG WHERE MG_No IN (12, 997)")), 2);
    // Group 12 gets department 12, and group 997 gets department 99.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE DP_No IN (12, 99)")), 2);
    // The data-exchange library built every record.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE KVZBinData IS NULL OR KVZBinData = ''")), 0);
    // The record starts with the PLU number filled with zeros to eight digits, so 101 appears as
    // 00000101.
    EXPECT_TRUE(PluText(101, "KVZBinData").startsWith(QStringLiteral("00000101")));
    const auto summary = ZoltPLUConvert::LastImport();
    EXPECT_EQ(summary.inserted, 3);
    EXPECT_EQ(summary.total, 3);
    // The standard build keeps no resume pointer and no start-of-import log.
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("bin/log/PLUUPD_Update_2024-05-02.log"))));
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
}

TEST_F(Import, OnARootWithoutAStoreTheMadeGroupsStillBuildTheirRecords)
{
    // A fresh root has no store until the main program first shows its tree.
    Exec(QStringLiteral("DELETE FROM STORE"));
    // SetUp had added a store, and it has just been deleted. The import has to make store 1 itself
    // before the departments 12 and 99 can refer to it, and the scale records are built from those
    // rows.
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE KVZBinData IS NULL OR KVZBinData = ''")), 0);
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
    // The departments hang under the store made for them.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM DEPT WHERE ST_No = 1")), 2);
}

TEST_F(Import, TheStandardBuildRunsNoConversionScripts)
{
    // The script carries the name of a layout column and would turn the name into capitals.
    // "Apples" in the table instead of "APPLES" shows that it did not run.
    QFile script(root.file(QStringLiteral("bin/Script/PLU_Commodity.vbs")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("Function Convert(text, def)\r\n    Convert = UCase(text)\r\nEnd Function\r\n");
    script.close();
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false));
    EXPECT_EQ(PluText(101, "PLU_Commodity"), QStringLiteral("Apples"));
}

TEST_F(Import, ASecondImportUpdatesAndRebuildsOnlyWhatChanged)
{
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false));
    // The record of a PLU that the second file does not mention is kept for comparison. It must
    // come out identical, since only PLUs whose values changed are to be rebuilt.
    const QString pears = PluText(102, "KVZBinData");
    const QString update = HostFile(QStringLiteral("update.txt"), QStringLiteral("No;Name;Price;Group\r\n101;Apples red;0;12\r\n"));
    // The update holds PLU 101 alone. PLUs missing from a file stay in the table, so the count
    // remains 3, and the fourth argument asks for the source file to be deleted after success.
    ASSERT_TRUE(convert.ConvertTXTfile(update, 997, false, true));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 3);
    EXPECT_EQ(PluText(101, "PLU_Commodity"), QStringLiteral("Apples red"));
    // A zero price keeps the stored one.
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 101")).toDouble(), 2.49);
    EXPECT_EQ(PluText(102, "KVZBinData"), pears);
    EXPECT_FALSE(PluText(101, "KVZBinData").isEmpty());
    EXPECT_FALSE(QFile::exists(update)); // bolDeleteScrFile
}

TEST_F(Import, AFixedWidthFile)
{
    // Fixed() gives a start, counted from 1, and a length: the number is in places 1 to 6, the
    // name in 7 to 18 and the price in 19 to 24. "000899" is thus 8.99. The group has no place in
    // the line, so its default 0 leads to group 5 from the call.
    SetLayout({Fixed(Item("PLU_No", "FIXED", 0, "NUM"), 1, 6), Fixed(Item("PLU_Commodity", "FIXED"), 7, 12),
               Fixed(Item("PLU_UPrice", "PRICE", 0, "NUM", true, "0"), 19, 6),
               Item("PLU_MG", "FIXED", 0, "NUM", true, "0")});
    SetKey("Global", "TXTFileType", QStringLiteral("0"));
    const QString file = HostFile(QStringLiteral("fixed.txt"), QStringLiteral("000201Cheese      001250\r\n"
                                                                              "\r\n"
                                                                              "000202Ham         000899\r\n"));
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(file, 5, false));
    EXPECT_EQ(PluText(201, "PLU_Commodity"), QStringLiteral("Cheese"));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 202")).toDouble(), 8.99);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PLU_MG FROM PLU WHERE PLU_No = 202")).toInt(), 5);
    // The total counts the pieces between line breaks: two articles, the empty line between them
    // and the empty piece behind the last break make 4, although only two PLUs are written.
    EXPECT_EQ(ZoltPLUConvert::LastImport().total, 4);
}

TEST_F(Import, AMissingFileChangesNothing)
{
    QFile ini(ConvertIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The bytes of the conversion ini are compared before and after, so even rewriting it with a
    // changed layout would be noticed. The file is closed in between because the same QFile is
    // opened again below.
    const QByteArray before = ini.readAll();
    ini.close();
    ShownWindows shown;
    ZoltPLUConvert convert;
    // Both kinds of import must find out that the source is missing before they show a window,
    // touch the ini or start a log beside the library. The checks that follow look for each of
    // these traces.
    EXPECT_FALSE(convert.ConvertTXTfile(root.file(QStringLiteral("CSV/none.txt"))));
    EXPECT_FALSE(convert.ConvertTracefile(root.file(QStringLiteral("CSV/none.txt"))));
    EXPECT_TRUE(shown.names.isEmpty());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
    EXPECT_TRUE(QDir(root.binDir()).entryList({QStringLiteral("ConvertDLL*")}).isEmpty());
}

TEST_F(Import, AnUnusableDescriptorOrLayoutFailsTheRunAndWritesNothing)
{
    const QString file = ShopFile();
    ZoltPLUConvert convert;
    // Without the descriptor the run stops before the layout is read. Exactly one box appears, and
    // its source names the step that failed.
    QFile::remove(root.file(QStringLiteral("desc/CONVERT_FORMAT_FILE.dsc")));
    EXPECT_FALSE(convert.ConvertTXTfile(file, 997, false));
    EXPECT_EQ(zd::MessageBoxes::history().size(), 1);
    EXPECT_TRUE(zd::MessageBoxes::history().last().source.startsWith(QStringLiteral("ReadKVZFixedDescFile(")));

    QFile dsc(root.file(QStringLiteral("desc/CONVERT_FORMAT_FILE.dsc")));
    ASSERT_TRUE(dsc.open(QIODevice::WriteOnly));
    // This descriptor can be parsed, with nine fields in each line, but its second line names a
    // column the layout table does not have. The failure therefore comes one step later, from
    // LoadFieldItems.
    dsc.write("ID, 0, NUM, 0, , ID, NUM, 1, 40\r\nNAME, 0, TXT, 0, , NoSuchColumn, TXT, 1, 40\r\n");
    dsc.close();
    EXPECT_FALSE(convert.ConvertTXTfile(file, 997, false));
    EXPECT_EQ(zd::MessageBoxes::history().last().source, QStringLiteral("LoadFieldItems()"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 0);
    // The error log of the standard build lies beside the library.
    EXPECT_TRUE(LogText(root.binDir(), QStringLiteral("ConvertDLL_Error2024-05-02.log")).contains(QStringLiteral("NoSuchColumn")));
}

TEST_F(Import, AMissingDatabaseFailsTheRun)
{
    // The connection is closed before the file is removed, as Windows does not delete a file that
    // is open.
    db.close();
    ASSERT_TRUE(QFile::remove(root.mainDb()));
    ZoltPLUConvert convert;
    EXPECT_FALSE(convert.ConvertTXTfile(ShopFile(), 997, false));
    // SQLite by default creates a missing database file when it opens one. The import must not
    // leave such an empty file behind, since a later start would take it for a real database.
    EXPECT_FALSE(QFile::exists(root.mainDb()));
    EXPECT_EQ(zd::MessageBoxes::history().last().source, QStringLiteral("OpenDBConn(True)"));
}

TEST_F(Import, AFullDataFileEmptiesThePluTableFirstWhenAsked)
{
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity) VALUES (9, 'Old')"));
    ZoltPLUConvert convert;
    // The fifth argument marks the file as full data. That alone does not empty the table: PLU 9
    // survives until ClearDataWhenStartImport is set as well, and in the last run the key without
    // the argument has no effect either.
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false, false, true));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = 9")), 1);
    SetKey("Global", "ClearDataWhenStartImport", QStringLiteral("1"));
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false, false, true));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = 9")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 3);
    // Not a full-data file: nothing is emptied.
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity) VALUES (9, 'Old')"));
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = 9")), 1);
}

TEST_F(Import, AFullDataFileOfWhichNoLineCanBeImportedDoesNotEmptyThePluTable)
{
    SetKey("Global", "ClearDataWhenStartImport", QStringLiteral("1"));
    ZoltPLUConvert convert;
    // A first full-data run fills the table, so that the next one has three PLUs to lose.
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false, false, true));
    ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 3);
    // The host wrote its full-data file with commas instead of semicolons.
    const QString commas = HostFile(QStringLiteral("full.txt"), QStringLiteral("No,Name,Price,Group\r\n"
                                                                              "101,Apples,249,12\r\n"
                                                                              "102,Pears,399,12\r\n"));
    zd::MessageBoxes::clearHistory();
    // With 59 as the delimiter the comma lines hold no separator, so there are lines but none can
    // be imported. The run must fail before the table is emptied, and the file stays although the
    // fourth argument asks for its deletion.
    EXPECT_FALSE(convert.ConvertTXTfile(commas, 997, false, true, true));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 3);
    EXPECT_TRUE(QFile::exists(commas));
    ASSERT_FALSE(zd::MessageBoxes::history().isEmpty());
    EXPECT_EQ(zd::MessageBoxes::history().last().source, QStringLiteral("ConvertTXTfile"));
    // A full-data file with no line to import at all still empties it.
    const QString empty = HostFile(QStringLiteral("empty.txt"), QStringLiteral("No;Name;Price;Group\r\n"));
    // Here only the header is present, so no line was lost: the host says that it has no articles.
    // The run succeeds and leaves the table empty, in contrast to the file with the wrong
    // delimiter.
    EXPECT_TRUE(convert.ConvertTXTfile(empty, 997, false, false, true));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 0);
}

TEST_F(Import, LinesThatDoNotFitAreLeftOutAndNamed)
{
    // With PriceDemical on, a price is taken with its decimal point as written, so 1.5 is 1.5 and
    // not a count of hundredths.
    SetKey("PLUFILE_25H", "PriceDemical", QStringLiteral("TRUE"));
    const QString file = HostFile(QStringLiteral("bad.txt"), QStringLiteral("header\r\n"
                                                                            "1;Good;1.5;3\r\n"
                                                                            "2;Bad;cheap;3\r\n"
                                                                            "1234567;Too big;1;3\r\n"
                                                                            "3;Good too;2;3\r\n"));
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 2);
    const auto summary = ZoltPLUConvert::LastImport();
    // The two bad lines are counted apart: the price "cheap" is refused on conversion, the number
    // 1234567 is not written. Both are listed in refusals, hence its size of 2, and neither makes
    // the run fail.
    EXPECT_EQ(summary.refused, 1);
    EXPECT_EQ(summary.notWritten, 1);
    const QString errors = LogText(root.binDir(), QStringLiteral("ConvertDLL_Error2024-05-02.log"));
    // Lines as an editor numbers them, the header counted.
    EXPECT_TRUE(errors.contains(QStringLiteral("line 3 of"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("line 4 of"))) << errors.toStdString();
    EXPECT_EQ(summary.refusals.size(), 2);
    EXPECT_TRUE(errors.contains(QStringLiteral("1234567")));
    // One box for the whole run, not one per line.
    EXPECT_EQ(zd::MessageBoxes::history().size(), 1);
}

// A price no number can be read from is named as the file gives it.
TEST_F(Import, APriceThatIsNoNumberIsNamedAsTyped)
{
    SetKey("PLUFILE_25H", "PriceDemical", QStringLiteral("TRUE"));
    const QString file = HostFile(QStringLiteral("prices.txt"), QStringLiteral("header\r\n"
                                                                               "1;Good;1.5;3\r\n"
                                                                               "2;Nan;nan;3\r\n"
                                                                               "3;Inf;inf;3\r\n"
                                                                               "4;Huge;1e999;3\r\n"));
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false));
    const auto summary = ZoltPLUConvert::LastImport();
    ASSERT_EQ(summary.refusals.size(), 3) << summary.refusals.join(u'\n').toStdString();
    // Number parsers commonly accept "nan" and "inf", and 1e999 lies beyond the range of a double,
    // which ends near 1.8E308. A check on parsing alone would not catch all three, and the message
    // has to quote the text of the file and not a converted value.
    const char* typed[] = {"\"nan\" is not a number", "\"inf\" is not a number", "\"1e999\" is not a number"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(summary.refusals[i].contains(QLatin1String(typed[i]))) << summary.refusals[i].toStdString();
    EXPECT_FALSE(summary.refusals.join(u'\n').contains(QStringLiteral("\"\" is not")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 1);
}

// A layout that writes no price makes no new PLU: it would stand in the
// table, and reach the scales, without one. A PLU the table holds is updated
// and keeps its price.
TEST_F(Import, ALayoutWithoutAPriceMakesNoPluWithoutOne)
{
    // The first import uses the layout of SetUp with its price, so PLU 101 stands at 2.49 before
    // the layout loses its price field.
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false));
    SetLayout({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_CommFonts", "UNFIXED", 0, "TXT", true, "1"),
               Item("PLU_Commodity", "FIXED", 2), Unused(Item("PLU_UPrice", "PRICE", 3, "NUM", true, "0")),
               Item("PLU_MG", "FIXED", 4, "NUM", true, "0"),
               Item("PLU_LBFormat1", "UNFIXED", 0, "NUM", true, "-1"),
               Item("PLU_BarFormat", "UNFIXED", 0, "NUM", true, "-1")});
    zd::MessageBoxes::clearHistory();
    const QString file = HostFile(QStringLiteral("names.txt"), QStringLiteral("No;Name;Price;Group\r\n"
                                                                              "101;Red apples;;12\r\n"
                                                                              "5;Fish;;12\r\n"));
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false));
    EXPECT_EQ(PluText(101, "PLU_Commodity"), QStringLiteral("Red apples"));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 101")).toDouble(), 2.49);
    // PLU 5 is new and would have no price, so its line, the third of the file with the header
    // counted, is refused. PLU 101 on the line before takes its new name. The refusal names
    // PLU_UPrice, so the reader of the log learns which field the layout lacks.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = 5")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_UPrice IS NULL")), 0);
    const auto summary = ZoltPLUConvert::LastImport();
    EXPECT_EQ(summary.refused, 1);
    ASSERT_EQ(summary.refusals.size(), 1);
    EXPECT_TRUE(summary.refusals.front().startsWith(u"line 3 of")) << summary.refusals.front().toStdString();
    EXPECT_TRUE(summary.refusals.front().contains(QStringLiteral("PLU_UPrice"))) << summary.refusals.front().toStdString();
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1);
    EXPECT_TRUE(zd::MessageBoxes::history().front().text.contains(QStringLiteral("1 line(s) were imported.")))
        << zd::MessageBoxes::history().front().text.toStdString();
}

// With the delivered layout's delete mark in use, only a line that carries
// the mark deletes its PLU: an empty cell, or a line that ends before it,
// leaves the PLU in use.
TEST_F(MorphTest, ADeleteMarkDeletesOnlyTheMarkedLines)
{
    // The test builds on MorphTest and not on Import, whose SetUp would replace the layout in the
    // root. The store and the keys are therefore set here.
    AddStore();
    SetKeys({{"Global", "TXTFileType", "1"},
             {"Global", "DivisionFlag", "59"},
             {"Global", "StartLineNo", "0"},
             {"Global", "RebuildDept", "1"},
             {"PLUFILE_25H", "MaxCommodityLegth", "20"},
             {"PLUFILE_25H", "PriceDemical", "TRUE"}});
    const std::pair<const char*, int> columns[] = {
        {"PLU_No", 1}, {"PLU_Commodity", 2}, {"PLU_UPrice", 3}, {"PLU_MG", 4}, {"PLU_DELETE", 5}};
    // Only the column numbers and the used flag of the existing rows are changed; types and
    // defaults remain as the root supplies them.
    for (const auto& [name, column] : columns)
        Exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET DivisionFlag = ?, Used = 1 WHERE ItemInDBName = ?"),
             {column, QString::fromLatin1(name)});
    // The mark is the default value of the PLU_DELETE row. The file below relies on it being D, so
    // a different value stops the test here instead of giving a puzzling result.
    ASSERT_EQ(Scalar(QStringLiteral("SELECT DefValue FROM CONVERT_FILE_FORMAT WHERE ItemInDBName = 'PLU_DELETE'")).toString(),
              QStringLiteral("D"));
    ZoltPLUConvert convert;
    // The four lines cover an empty last cell, the mark, a cell of blanks and a line that ends
    // after four cells. Only PLU 2 may come back with PLU_DELETE 1. StartLineNo is 0, so the first
    // line is already data.
    ASSERT_TRUE(convert.ConvertTXTfile(HostFile(QStringLiteral("plu.txt"), QStringLiteral("1;Apple;1.5;12;\r\n"
                                                                                          "2;Pear;2;12;D\r\n"
                                                                                          "3;Plum;3;12;  \r\n"
                                                                                          "4;Fig;4;12\r\n")),
                                       997, false));
    EXPECT_EQ(zd::test::RowTexts(db, QStringLiteral("SELECT PLU_No, PLU_DELETE FROM PLU ORDER BY PLU_No")),
              (std::vector<std::string>{"1|0", "2|1", "3|0", "4|0"}));
}

// Lines are converted ahead of their writing; what the conversion of a line
// reports and the refusal of a line still reach the error log in file
// order, and every row holds its own line's values, over many lines.
TEST_F(Import, ReportsAndRefusalsKeepTheFileOrderOverManyLines)
{
    SetLayout({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_Commodity", "FIXED", 2),
               Item("PLU_UPrice", "PRICE", 3, "NUM", true, "0"), Item("PLU_MG", "FIXED", 4, "NUM", true, "0"),
               Item("PLU_BarFormat", "UNFIXED", 5, "NUM", true, "-1"),
               Item("PLU_BARTYPE", "UNFIXED", 0, "TXT", false, "EAN"), Item("PLU_EANDATA", "EAN_DATA", 0, "TXT")});
    // Format 20 is the only barcode format defined, so any other format in the fifth column makes
    // the conversion report an unknown one.
    Exec(QStringLiteral("INSERT INTO BARCODE_LIST (BAR_Code, BAR_Type, ItemNum, FlagStat, DigitalNum, IsUsed) "
                        "VALUES (20, 'EAN', 5, '10', 13, 1)"));
    constexpr int kLines = 300;
    QString text = QStringLiteral("No;Name;Price;Group;Barcode\r\n");
    QStringList expected; // in file order
    int refused = 0;
    for (int n = 1; n <= kLines; ++n) {
        const bool unknownFormat = n % 40 == 7;
        // Two neighbouring lines in each block of 40 have no valid price, 23 and 24, up to 263 and
        // 264. That makes 14 refused lines and leaves 286 to be inserted.
        const bool cheap = n % 40 == 23 || n % 40 == 24;
        text += QStringLiteral("%1;Name %1;%2;3;%3\r\n")
                    .arg(n)
                    .arg(cheap ? QStringLiteral("cheap") : QString::number(100 + n))
                    .arg(unknownFormat ? 50 + n / 40 : 20);
        if (unknownFormat)
            expected << QStringLiteral("The barcode format %1 of type \"EAN\"").arg(50 + n / 40);
        if (cheap) {
            // The header is the first line of the file, so article n stands on line n + 1.
            expected << QStringLiteral("line %1 of").arg(n + 1);
            ++refused;
        }
    }
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(HostFile(QStringLiteral("many.txt"), text), 997, false));
    const auto summary = ZoltPLUConvert::LastImport();
    EXPECT_EQ(summary.refused, refused) << summary.refusals.join(u'\n').toStdString();
    EXPECT_EQ(summary.inserted, kLines - refused);
    // Name and price must both belong to the row's own number: PLU 1 has "Name 1" and 101
    // hundredths. A mix-up between lines converted side by side would lower the count. round() is
    // needed because a price such as 1.07 is not exact in binary.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_Commodity = 'Name ' || PLU_No "
                                   "AND round(PLU_UPrice * 100) = 100 + PLU_No")),
              kLines - refused);
    const QString errors = LogText(root.binDir(), QStringLiteral("ConvertDLL_Error2024-05-02.log"));
    // Each search starts behind the previous hit, so a message that stands too early in the log is
    // not found and the test fails. Searching from the start each time would prove only that the
    // messages exist, not their order.
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = errors.indexOf(line, at);
        ASSERT_GE(found, 0) << line.toStdString() << " after " << at << " in\n" << errors.toStdString();
        at = found + line.size();
    }
}

// The lines are converted ahead of their writing, many batches ahead of a
// slow writer: a write that fails at the first line, in the middle or at
// the last ends the run at once with nothing written, however far the
// conversion had got, and the next run writes every line.
TEST_F(Import, AWriteThatFailsPartWayEndsTheRunWithNothingWritten)
{
    constexpr int kLines = 5000;
    QString text = QStringLiteral("No;Name;Price;Group\r\n");
    for (int n = 1; n <= kLines; ++n)
        text += QStringLiteral("%1;Name %1;%2;3\r\n").arg(n).arg(100 + n);
    const QString file = HostFile(QStringLiteral("many.txt"), text);
    Exec(QStringLiteral("CREATE TABLE FailOn (PLU_No INTEGER)"));
    // The trigger aborts the insert of any number listed in FailOn. The place of the failure can
    // thus be moved by changing one row, while trigger and host file stay the same for all four
    // runs.
    Exec(QStringLiteral("CREATE TRIGGER FailingWrite BEFORE INSERT ON PLU WHEN NEW.PLU_No IN (SELECT PLU_No FROM FailOn) "
                        "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    ZoltPLUConvert convert;
    // The failing numbers are the first, one not far from the start, the middle, 2500, and the
    // last, 5000.
    for (const int failing : {1, 300, kLines / 2, kLines}) {
        Exec(QStringLiteral("DELETE FROM FailOn"));
        Exec(QStringLiteral("INSERT INTO FailOn (PLU_No) VALUES (?)"), {failing});
        zd::MessageBoxes::clearHistory();
        EXPECT_FALSE(convert.ConvertTXTfile(file, 997, false)) << failing;
        // Even when 4999 inserts had gone through before the failure, none may remain, so all
        // writes of a run must stand or fall together.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 0) << failing;
        ASSERT_FALSE(zd::MessageBoxes::history().isEmpty()) << failing;
        EXPECT_EQ(zd::MessageBoxes::history().last().source, QStringLiteral("WritePLUTextFields")) << failing;
        const QString said = zd::MessageBoxes::history().last().text;
        // The file names its columns on its first line.
        EXPECT_TRUE(said.contains(QStringLiteral("Line %1 of").arg(failing + 1))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("the disk is full"))) << said.toStdString();
    }
    Exec(QStringLiteral("DELETE FROM FailOn"));
    // The same object is used again after four failed runs. All 5000 rows arriving shows that
    // nothing of the aborted conversions is left over to disturb the next run.
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), kLines);
}

// What a host file may be written in: UTF-8 with or without its mark, or
// the code page; anything plainly no text is refused whole.
struct HostBytes {
    const char* name;
    // A byte array carries its own length, which a char pointer does not. The samples with zero
    // bytes depend on this.
    QByteArray bytes;
    const char* stored; // UTF-8 of the name stored for PLU 101; empty: the file is refused
};

std::vector<HostBytes> hostBytes()
{
    const QByteArray line = QByteArray("No;Name;Price;Group\r\n101;");
    const QByteArray rest = ";249;12\r\n";
    // The two leading bytes are the little-endian UTF-16 mark. Each ASCII character is then
    // followed by a zero byte, which is how UTF-16 stores it in that order.
    QByteArray utf16("\xFF\xFE");
    for (char c : QByteArray("No;Name\r\n101;A\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    QByteArray random(20000, '\0');
    // A fixed seed gives the same 20000 bytes on each run, so the outcome can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition, and bits 16 to 23 of the state are used
    // as the byte.
    quint32 seed = 12345;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    // The literals are split before the final "e" because a hex escape takes in all hex digits
    // that follow, and the letter would become part of it. The sample with the zero inside passes
    // its length, 7, since the text would otherwise end after "Ap".
    return {
        {"Utf8WithoutMark", line + "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e" + rest, "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e"},
        {"Utf8WithMark", "\xEF\xBB\xBF" + line + "Cr\xC3\xA8me" + rest, "Cr\xC3\xA8me"},
        {"Windows1252", line + "Cr\xE8me br\xFBl\xE9" "e" + rest, "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e"},
        {"Utf16", utf16, ""},
        {"RandomBytes", random, ""},
        {"NulInsideText", line + QByteArray("Ap\0ples", 7) + rest, ""},
    };
}

// Adds the byte samples as a parameter to the Import fixture, so each sample runs against a fresh
// root with the same layout and keys.
class HostEncodings : public Import, public ::testing::WithParamInterface<HostBytes> {};

TEST_P(HostEncodings, AreReadOrRefusedWhole)
{
    const HostBytes& c = GetParam();
    // PLU 101 exists beforehand under the name "Kept". A refused file must leave it so, while an
    // accepted one replaces the name; either outcome is visible in the same row.
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_Commodity, PLU_UPrice) VALUES (101, 12, 'Kept', 1)"));
    const QString path = root.file(QStringLiteral("CSV/host.txt"));
    {
        // The bytes go to disk directly, without any text conversion. The inner block closes the
        // file, so that all of it is written before the import opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
    }
    ZoltPLUConvert convert;
    const bool ok = convert.ConvertTXTfile(path, 997, false);
    // An empty expected name stands for a file that must be refused. The run then has to fail as a
    // whole, with the table unchanged and the reason in the error log.
    if (QByteArray(c.stored).isEmpty()) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(PluText(101, "PLU_Commodity"), QStringLiteral("Kept"));
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 1);
        const QString errors = LogText(root.binDir(), QStringLiteral("ConvertDLL_Error2024-05-02.log"));
        EXPECT_TRUE(errors.contains(QStringLiteral("is no host text file"))) << errors.toStdString();
    } else {
        ASSERT_TRUE(ok);
        EXPECT_EQ(PluText(101, "PLU_Commodity"), QString::fromUtf8(c.stored));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostEncodings, ::testing::ValuesIn(hostBytes()),
                         [](const ::testing::TestParamInfo<HostBytes>& info) { return std::string(info.param.name); });

// Values the scale record cannot carry are refused like any other line and
// named by their line number; the good lines go in.
TEST_F(Import, ValuesTheScaleRecordCannotCarryAreRefusedAndCounted)
{
    SetKey("PLUFILE_25H", "PriceDemical", QStringLiteral("TRUE"));
    SetKey("PLUFILE_25H", "MaxCommodityLegth", QStringLiteral("300"));
    // Written in UTF-8: the code page windows-1252 has no character for line 6's name.
    const QString file = root.file(QStringLiteral("CSV/values.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("header\r\n"
                               "1;Good;1.5;3\r\n"
                               "2;Huge;1E+300;3\r\n"
                               "3;Wide;99999999999;3\r\n"
                               "4;Cents;1.255;3\r\n"
                               "5;\u4E2D;1;3\r\n"
                               "6;Good too;2;3\r\n")
                    .toUtf8());
    }
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false));
    EXPECT_EQ(zd::test::RowTexts(db, QStringLiteral("SELECT PLU_No FROM PLU ORDER BY PLU_No")),
              (std::vector<std::string>{"1", "6"}));
    const auto summary = ZoltPLUConvert::LastImport();
    // The four bad lines are all counted as refused and none as failed on writing, so the values
    // are checked before the database sees them. notImported() must agree with that count.
    EXPECT_EQ(summary.refused, 4);
    EXPECT_EQ(summary.notImported(), 4);
    ASSERT_EQ(summary.refusals.size(), 4);
    const char* expected[] = {"line 3 of", "line 4 of", "line 5 of", "line 6 of"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(summary.refusals[i].startsWith(QLatin1String(expected[i]))) << summary.refusals[i].toStdString();
    // The box counts what the log lists and says where the list is.
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1);
    const QString box = zd::MessageBoxes::history().front().text;
    EXPECT_TRUE(box.contains(QStringLiteral("4 line(s)"))) << box.toStdString();
    EXPECT_TRUE(box.contains(summary.refusalLog)) << box.toStdString();
}

// A conversion script's result is checked as the file's values are.
TEST(HostScriptResults, AreCheckedAsTheFilesValues)
{
    // The writer's check is the one the file values pass: NUL, CR LF and a
    // character outside the code page in a commodity are refused by it.
    zd::test::TempRoot root;
    zd::records::PluRecordLayout pluRecord;
    // load() returns an error only when it fails, so an empty optional means the record layout is
    // ready for its check.
    ASSERT_FALSE(pluRecord.load(root.path(), 0, 0, zd::records::CodecSettings{2, 3}).has_value());
    // whyNot() answers with the reason for a refusal and with an empty text if the value fits. The
    // three samples must each give a reason.
    for (const QString& text : {QStringLiteral("A") + QChar(0) + QStringLiteral("B"), QStringLiteral("A\r\nB"),
                                QStringLiteral("\u4E2D")})
        EXPECT_FALSE(pluRecord.check().whyNot(QStringLiteral("PLU_Commodity"), text).isEmpty()) << text.toStdString();
}

// A PLU that takes its formats from a main group without a row gets no
// scale record: the run counts it as refused and names it, and a second run
// of the same line leaves the row alone and names it again.
TEST_F(Import, APluWhoseRecordCannotBeBuiltIsCountedAndNotStampedAgain)
{
    // With RebuildDept off the import makes no main groups, so group 5 of the line has no row. The
    // formats of -1 refer the PLU to that group, and its record cannot be built.
    SetKey("Global", "RebuildDept", QStringLiteral("0"));
    // The layout writes no date of its own: only the record build would.
    SetLayout({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_CommFonts", "UNFIXED", 0, "TXT", true, "1"),
               Item("PLU_Commodity", "FIXED", 2), Item("PLU_UPrice", "PRICE", 3, "NUM", true, "0"),
               Item("PLU_MG", "FIXED", 4, "NUM", true, "0"),
               Item("PLU_LBFormat1", "UNFIXED", 0, "NUM", true, "-1"),
               Item("PLU_BarFormat", "UNFIXED", 0, "NUM", true, "-1")});
    const QString text = QStringLiteral("No;Name;Price;Group\r\n1008;Orphan;249;5\r\n");
    ZoltPLUConvert convert;
    // The run still succeeds: the line itself is good and is stored. Only the record is lacking,
    // which is counted in recordsRefused and not in refused.
    ASSERT_TRUE(convert.ConvertTXTfile(HostFile(QStringLiteral("orphan.txt"), text), 997, false));
    auto summary = ZoltPLUConvert::LastImport();
    EXPECT_EQ(summary.recordsRefused, 1);
    ASSERT_EQ(summary.refusals.size(), 1);
    EXPECT_TRUE(summary.refusals.front().contains(QStringLiteral("PLU 1008"))) << summary.refusals.front().toStdString();
    EXPECT_TRUE(summary.refusals.front().startsWith(u"line 2 of"));
    // The new row has an empty record but does carry a date, although the layout writes none. The
    // stamp belongs to the insert and does not depend on a record being built.
    EXPECT_EQ(PluText(1008, "KVZBinData"), QString());
    EXPECT_FALSE(PluText(1008, "PLU_UPDate").isEmpty());
    // The box says what stands in the table and what is not sent, not that
    // a line was left out.
    ASSERT_FALSE(zd::MessageBoxes::history().isEmpty());
    const QString box = zd::MessageBoxes::history().back().text;
    EXPECT_TRUE(box.contains(QStringLiteral("1 PLU(s) of %1 were stored but have no scale record, so they are not sent")
                                 .arg(root.file(QStringLiteral("CSV/orphan.txt")))))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("1 line(s) were stored, 0 of them with their scale records."))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("not imported"))) << box.toStdString();
    // What the first run stamped, set apart from any time a run could stamp.
    Exec(QStringLiteral("UPDATE PLU SET PLU_UPDate = '2000-01-01', PLU_UPTime = '01:02:03' WHERE PLU_No = 1008"));

    // The same line comes a second time, with the stamp now set to a date in 2000. The row must
    // count as unchanged and keep that stamp, yet the lacking record has to be reported again,
    // since the PLU is still not sent.
    ASSERT_TRUE(convert.ConvertTXTfile(HostFile(QStringLiteral("orphan.txt"), text), 997, false));
    summary = ZoltPLUConvert::LastImport();
    EXPECT_EQ(summary.unchanged, 1);
    EXPECT_EQ(summary.updated, 0);
    EXPECT_EQ(summary.inserted, 0);
    EXPECT_EQ(summary.recordsRefused, 1);
    ASSERT_EQ(summary.refusals.size(), 1);
    EXPECT_TRUE(summary.refusals.front().contains(QStringLiteral("PLU 1008"))) << summary.refusals.front().toStdString();
    EXPECT_EQ(PluText(1008, "KVZBinData"), QString());
    EXPECT_EQ(PluText(1008, "PLU_UPDate") + u' ' + PluText(1008, "PLU_UPTime"), QStringLiteral("2000-01-01 01:02:03"));
}

// A line that changes nothing leaves a built record as it is.
TEST_F(Import, AnUnchangedLineLeavesTheRowAndItsRecordAlone)
{
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false));
    // The built record is kept and must be found unchanged after the second import.
    const QString record = PluText(101, "KVZBinData");
    ASSERT_FALSE(record.isEmpty());
    // An old stamp replaces the one of the first run. Both runs could otherwise write the same
    // date and time, and a needless second stamp would go unnoticed.
    Exec(QStringLiteral("UPDATE PLU SET PLU_UPDate = '2000-01-01', PLU_UPTime = '01:02:03' WHERE PLU_No = 101"));
    // The layout writes the import's date: only rows whose values differ.
    SetLayout({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_CommFonts", "UNFIXED", 0, "TXT", true, "1"),
               Item("PLU_Commodity", "FIXED", 2), Item("PLU_UPrice", "PRICE", 3, "NUM", true, "0"),
               Item("PLU_MG", "FIXED", 4, "NUM", true, "0"),
               Item("PLU_LBFormat1", "UNFIXED", 0, "NUM", true, "-1"),
               Item("PLU_BarFormat", "UNFIXED", 0, "NUM", true, "-1")});
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false));
    const auto summary = ZoltPLUConvert::LastImport();
    // All three lines repeat what the table holds. The record and the old stamp of PLU 101
    // surviving shows that no write took place for it, not just that the same values were written
    // again.
    EXPECT_EQ(summary.unchanged, 3);
    EXPECT_EQ(PluText(101, "KVZBinData"), record);
    EXPECT_EQ(PluText(101, "PLU_UPDate") + u' ' + PluText(101, "PLU_UPTime"), QStringLiteral("2000-01-01 01:02:03"));
}

TEST_F(Import, TheProgressWindowShowsTheRowLoop)
{
    ShownWindows shown;
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, true));
    // Exactly one window may show itself, and once only. An extra message box or a second show
    // event would add a name to the list.
    EXPECT_EQ(shown.names, QStringList({"frmConvertStatus"}));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->objectName() == u"frmConvertStatus"; }));
    // The list is cleared so that the second run, with its third argument false, is judged on its
    // own.
    shown.names.clear();
    ASSERT_TRUE(convert.ConvertTXTfile(ShopFile(), 997, false));
    EXPECT_TRUE(shown.names.isEmpty());
}

// What the window is given: the three lines of the row loop from the
// library's texts, then the texts of the record build.
class RecordingSink : public zd::morph::ProgressSink {
public:
    // Keeps each text in the order of arrival, so the test can check both the wording and how
    // often the import reports.
    void setText(const QString& text) override { texts << text; }
    QStringList texts;
};

TEST_F(Import, TheProgressTexts)
{
    ConvertContext& c = ConvertContext::current();
    c.setBackground(false);
    RecordingSink sink;
    PluImport::Hooks hooks;
    // The sink takes the place of the window, so the texts can be checked without showing one.
    hooks.progress = &sink;
    ImportArgs args;
    args.source = ShopFile();
    ASSERT_TRUE(PluImport::ConvertTXTfile(c, args, hooks).ok);
    // Three texts come in all: one for the whole row loop, which for three lines reports only the
    // end at 100 %, and two around the record build.
    ASSERT_EQ(sink.texts.size(), 3);
    EXPECT_EQ(sink.texts[0], QStringLiteral("Total lines: 3\r\nCurrent line: 3\r\nProgress: 100 %"));
    EXPECT_EQ(sink.texts[1], QStringLiteral("Building the scale records..."));
    EXPECT_EQ(sink.texts[2], QStringLiteral("The scale records are built."));
    sink.texts.clear();
    // The sink is still attached but must receive nothing: the flag switches the reports off, not
    // only the window.
    args.showStatForm = false;
    ASSERT_TRUE(PluImport::ConvertTXTfile(c, args, hooks).ok);
    EXPECT_TRUE(sink.texts.isEmpty());
}

// The host appends a line to the file while its rows are imported.
class AppendingSink : public zd::morph::ProgressSink {
public:
    AppendingSink(QString path, QByteArray line) : m_path(std::move(path)), m_line(std::move(line)) {}
    void setText(const QString&) override
    {
        // The append happens on the first text alone. It runs inside the import, after the lines
        // were read and before the source would be deleted, which is the moment the test needs.
        if (m_done)
            return;
        m_done = true;
        QFile file(m_path);
        if (file.open(QIODevice::Append))
            file.write(m_line);
    }

private:
    QString m_path;
    QByteArray m_line;
    bool m_done = false;
};

TEST_F(Import, AFileThatGrowsDuringItsImportIsNotDeleted)
{
    ConvertContext& c = ConvertContext::current();
    c.setBackground(false);
    ImportArgs args;
    args.deleteSource = true;

    args.source = ShopFile();
    // The appended line is complete and ends in its break, so the next run can import it as it
    // stands.
    AppendingSink pluSink(args.source, "104;Plums;199;12\r\n");
    PluImport::Hooks hooks;
    hooks.progress = &pluSink;
    ASSERT_TRUE(PluImport::ConvertTXTfile(c, args, hooks).ok);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = 101")), 1);
    // Deletion was asked for and the run succeeded, yet the file stays: it has grown since it was
    // read, and deleting it would lose PLU 104.
    ASSERT_TRUE(QFile::exists(args.source));
    // The next run takes the line written meanwhile.
    ASSERT_TRUE(PluImport::ConvertTXTfile(c, args, {}).ok);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = 104")), 1);
    // The second run has no sink, so nothing is appended any more. The file is then as it was read
    // and may go.
    EXPECT_FALSE(QFile::exists(args.source));

    // The trace file uses commas, while the PLU file above needed the semicolon, so the key is
    // changed only now.
    SetKey("Global", "DivisionFlag", QStringLiteral("44"));
    // The date is taken from the clock the import uses, so the records are not turned away as too
    // old.
    const QString today = zd::Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    args.source = HostFile(QStringLiteral("trace.txt"), QStringLiteral("12,%1,LOT-A\r\n").arg(today));
    AppendingSink traceSink(args.source, QStringLiteral("13,%1,LOT-B\r\n").arg(today).toLatin1());
    ASSERT_TRUE(zd::morph::TraceRun::ConvertTracefile(c, args, &traceSink).ok);
    EXPECT_TRUE(QFile::exists(args.source));
    ASSERT_TRUE(zd::morph::TraceRun::ConvertTracefile(c, args, nullptr).ok);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY")), 2);
    EXPECT_FALSE(QFile::exists(args.source));
}

TEST_F(Import, ATraceFileWithItsDigests)
{
    // The fixture's day is 2 May 2024. The lines hold yesterday, three days ago, a record whose
    // number is no number, and tomorrow; the first and the last are stored.
    const QString file = HostFile(QStringLiteral("trace.txt"), QStringLiteral("12,2024-05-01,345\r\n"
                                                                              "13,2024-04-29,LOT-B\r\n"
                                                                              "x,2024-05-01,bad\r\n"
                                                                              "14,2024-05-03,LOT-C\r\n"));
    SetKey("Global", "DivisionFlag", QStringLiteral("44"));
    ZoltPLUConvert convert;
    ASSERT_TRUE(convert.ConvertTracefile(file, 997, false, true));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MD5DATA FROM TRACEABILITY WHERE TRACEABILITY_NO = 12")).toString(),
              QStringLiteral("1034111132D525A3BF63AF4EDFD54D55"));
    // Three days old is too old; tomorrow is taken.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY WHERE TRACEABILITY_NO = 14")), 1);
    const auto summary = ZoltPLUConvert::LastTraceImport();
    // The record of 29 April and the line starting with x are counted separately. Neither stops
    // the run, and the file is deleted as asked.
    EXPECT_EQ(summary.tooOld, 1);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_FALSE(QFile::exists(file));
    // DelLegacyTrace with a one-day window removes the row of 1 May.
    SetKey("Global", "iTraceDelDay", QStringLiteral("1"));
    // Yesterday's record is now outside the window, while the one of 3 May stays. The return value
    // is the number of rows removed.
    const qint32 removed = convert.DelLegacyTrace();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY")), 1);
}

TEST_F(Import, ATraceFileWithoutRecordsIsAnError)
{
    // One line is blank and the other has no comma, so no record can be read from either. The run
    // fails and the file stays, although the fourth argument asks for its deletion.
    const QString file = HostFile(QStringLiteral("trace.txt"), QStringLiteral("   \r\nnothing here\r\n"));
    ZoltPLUConvert convert;
    EXPECT_FALSE(convert.ConvertTracefile(file, 997, false, true));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(zd::MessageBoxes::history().last().source, QStringLiteral("ConvertTracefile"));
}

TEST_F(Import, TheSmallMembers)
{
    ZoltPLUConvert convert;
    EXPECT_EQ(convert.CheckOutDept(), 0);
    EXPECT_FALSE(convert.RebulidDept().isValid());
    EXPECT_FALSE(convert.AnalyseFixedData().isValid());
    EXPECT_FALSE(convert.AnalyseDivisionFlagData().isValid());
    // The text is broken after five characters, with a carriage return between the parts. The font
    // is given once for each resulting line, hence "3,3" for "ABCDE" and "F", and a tab parts the
    // fonts from the text.
    EXPECT_EQ(convert.FormatTextAndFonts(QStringLiteral("ABCDEF"), 5, QStringLiteral("3")), QStringLiteral("3,3\tABCDE\rF"));
    // Outside an import the barcode and main-group members open the database themselves.
    Exec(QStringLiteral("INSERT INTO BARCODE_LIST (BAR_Code, BAR_Type, ItemNum, FlagStat, DigitalNum, IsUsed) "
                        "VALUES (20, 'EAN', 5, '10', 13, 1)"));
    EXPECT_FALSE(convert.ReadDBBarInfo());
    // The data starts with 20 and carries 123 filled with zeros to five digits, 00123.
    EXPECT_EQ(convert.CreateEANData(20, QStringLiteral("EAN"), 1, 2, 5, QStringLiteral("123")),
              QStringLiteral("20001230000001"));
    // There is no barcode format 21. The result is an empty text, and the reason goes to a message
    // box.
    EXPECT_EQ(convert.CreateEANData(21, QStringLiteral("EAN"), 1, 2, 5, QStringLiteral("123")), QString());
    EXPECT_EQ(zd::MessageBoxes::history().last().source, QStringLiteral("CreateEANData()"));
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG) VALUES (1, 44)"));
    // The PLU refers to main group 44, which has no row yet. ReBuildMG makes the missing group
    // from the PLU table alone, without an import having run.
    EXPECT_TRUE(convert.ReBuildMG());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MG WHERE MG_No = 44")), 1);
}

} // namespace

// The background build: growing update files resumed at their pointer, the
// start-of-import logs, logs under "log", no window and no box.
#include "conversion/library/ZoltPLUConvert.h"
#include "conversion/tests/MorphFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::ZoltPLUConvert;

// Runs whole imports against the background build and then looks at what they leave behind: rows,
// the resume pointer in FileLineFlag, log files and the host file itself. An update run starts at
// the pointer and moves it past the lines it took in, so the order of runs within a test matters.
// A full data file ignores the old pointer, and a failed run leaves it alone. The assertion stops
// the build if these tests are compiled with the other setting, where their expectations about
// logs and windows are not meant to hold.
static_assert(ZOLTMORPH_BACKGROUND, "these tests run against the background build");

class Background : public MorphTest {
protected:
    void SetUp() override
    {
        MorphTest::SetUp();
        UseNumberNameLines();
    }

    // Log files are looked for below the library's bin folder, not beside the host file.
    QString LogDir() const { return root.file(QStringLiteral("bin/log")); }
    ZoltPLUConvert convert;
};

TEST_F(Background, AnUpdateFileIsImportedOnceLineByLine)
{
    const QString file = HostFile(QStringLiteral("update.txt"), Lines(1, 10));
    // The pointer names the next line to read, counted from 1. At 8 it skips seven lines, takes 8,
    // 9 and 10 and ends at 11.
    SetKey("Global", "FileLineFlag", QStringLiteral("8"));
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No IN (8, 9, 10)")), 3);
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("11"));
    // Again on the same file: nothing new.
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    // LastImport() is static and describes the latest run, so it has to be read before the next
    // conversion.
    EXPECT_EQ(ZoltPLUConvert::LastImport().lines, 0);
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("11"));
    // The host appends a line and is still writing the next one.
    AppendTo(file, QStringLiteral("11|Item 11\r\n12|It"));
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(ZoltPLUConvert::LastImport().lines, 1);
    EXPECT_TRUE(ZoltPLUConvert::LastImport().incompleteLeft);
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("12"));
    AppendTo(file, QStringLiteral("em 12\r\n"));
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(PluText(12, "PLU_Commodity"), QStringLiteral("Item 12"));
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("13"));
    // Every imported PLU has its scale record from the background exchange library.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE KVZBinData = '' OR KVZBinData IS NULL")), 0);
}

TEST_F(Background, AFileWithoutDataKeepsThePointerAndStillRebuildsRecords)
{
    SetKey("Global", "FileLineFlag", QStringLiteral("4"));
    SetKey("Global", "StartLineNo", QStringLiteral("1"));
    // A PLU waiting for its record from an earlier change.
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_LBFormat1, PLU_BarFormat, KVZBinData) VALUES (5, 1, -1, -1, '')"));
    // These two rows complete the chain from PLU 5 through its PLU_MG 1 to a group and a
    // department.
    Exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (1, 'D', 1)"));
    Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (1, 1, 'G')"));
    const QString file = HostFile(QStringLiteral("blank.txt"), QStringLiteral("header\r\n   \r\n\r\n"));
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, true, false));
    // With no data line taken in, the pointer stays at 4 instead of being set to the end of this
    // file.
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("4"));
    EXPECT_FALSE(PluText(5, "KVZBinData").isEmpty());
    // The fourth argument asks for the file to be removed after a successful run, even one without
    // data.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(Background, AFullDataFileStartsFromItsFirstLine)
{
    // 50 lies far past the end of the file; had it been used, no line would be imported.
    SetKey("Global", "FileLineFlag", QStringLiteral("50"));
    SetKey("Global", "ClearDataWhenStartImport", QStringLiteral("1"));
    Exec(QStringLiteral("INSERT INTO PLU (PLU_No) VALUES (99)"));
    const QString file = HostFile(QStringLiteral("full.txt"), Lines(1, 4) + QStringLiteral("5|No line break"));
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, true));
    // A full file is complete as it stands: its last line counts too.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 5);
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("6"));
    EXPECT_TRUE(LogText(LogDir(), QStringLiteral("PLUUNW_Update2024-05-02.log"))
                    .contains(QStringLiteral(",Start to import,") + file + QStringLiteral(",,,")));
    // Full files and updates log their start under different names. The update log must not exist
    // until the update run below has created it.
    EXPECT_FALSE(QFile::exists(QDir(LogDir()).filePath(QStringLiteral("PLUUPD_Update_2024-05-02.log"))));
    ASSERT_TRUE(convert.ConvertTXTfile(HostFile(QStringLiteral("u.txt"), Lines(1, 1)), 997, false, false, false));
    EXPECT_TRUE(LogText(LogDir(), QStringLiteral("PLUUPD_Update_2024-05-02.log")).contains(QStringLiteral(",Start to import,")));
}

TEST_F(Background, AFixedWidthUpdateFileResumes)
{
    // The two figures are start column and width: the number fills columns 1 to 5 and the name
    // begins at 6 with room for 10 characters.
    SetLayout({Fixed(Item("PLU_No", "FIXED", 0, "NUM"), 1, 5), Fixed(Item("PLU_Commodity", "FIXED"), 6, 10),
               Item("PLU_UPrice", "PRICE", 0, "NUM", true, "1"),
               Item("PLU_LBFormat1", "UNFIXED", 0, "NUM", true, "-1"), Item("PLU_BarFormat", "UNFIXED", 0, "NUM", true, "-1")});
    SetKey("Global", "TXTFileType", QStringLiteral("0"));
    QString text;
    for (int n = 1; n <= 5; ++n)
        text += QStringLiteral("%1Item %2\r\n").arg(n, 5, 10, QLatin1Char('0')).arg(n);
    const QString file = HostFile(QStringLiteral("fixed.txt"), text);
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 5);
    // For fixed-width files the pointer counts the lines done: 5 after five lines, where a
    // separated file would stand at 6. The next run therefore begins with the sixth line, and two
    // more lines bring it to 7.
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("5"));
    AppendTo(file, QStringLiteral("00006Item 6\r\n00007Item 7\r\n"));
    ASSERT_TRUE(convert.ConvertTXTfile(file, 997, false, false, false));
    EXPECT_EQ(ZoltPLUConvert::LastImport().lines, 2);
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("7"));
    EXPECT_EQ(PluText(7, "PLU_Commodity"), QStringLiteral("Item 7"));
}

TEST_F(Background, AFailedRunKeepsThePointerAndShowsNothing)
{
    SetKey("Global", "FileLineFlag", QStringLiteral("3"));
    // The layout asks for PLU_Colour, and that name makes the run fail; it has to turn up in the
    // error log below.
    SetLayout({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_Colour", "FIXED", 2)});
    // Events still waiting are handled first, so that the count of windows is settled before the
    // run.
    qApp->processEvents();
    const int windowsBefore = static_cast<int>(QApplication::topLevelWidgets().size());
    ASSERT_FALSE(convert.ConvertTXTfile(HostFile(QStringLiteral("u.txt"), Lines(1, 5)), 997, true, true, false));
    EXPECT_EQ(Key("Global", "FileLineFlag"), QStringLiteral("3"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PLU")), 0);
    // Removal was asked for here too, but a failed run must keep the file so that it can be
    // imported again.
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("CSV/u.txt"))));
    // No box, no window: the error is in the background build's error log.
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty());
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), windowsBefore);
    EXPECT_TRUE(LogText(LogDir(), QStringLiteral("ConvertDLLBGD_Error2024-05-02.log")).contains(QStringLiteral("PLU_Colour")));
}

TEST_F(Background, TheTraceLimitLogsEachRemovedRow)
{
    // Fills the table to its limit of 99. The dates are equal, so the lowest number is the first
    // to go.
    for (int n = 1; n <= 99; ++n) {
        Exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE) "
                            "VALUES (?, 'old', ?)"),
             {n, QDate(2024, 5, 1).toString(Qt::ISODate)});
    }
    // 44 is the character code of the comma that separates the fields below.
    SetKey("Global", "DivisionFlag", QStringLiteral("44"));
    // Five days ending on 2 May begin on 28 April, so record 501 is just young enough to be taken.
    SetKey("Global", "iTraceDelDay", QStringLiteral("5"));
    const QString file = HostFile(QStringLiteral("trace.txt"), QStringLiteral("500,2024-05-02,A\r\n501,2024-04-28,B\r\n"
                                                                              "99999,2024-05-02,C\r\n"));
    ASSERT_TRUE(convert.ConvertTracefile(file, 997, true, false, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY")), 99);
    // Two records come in and 1 and 2 go out. Room is made before the new row is written;
    // otherwise 501, with the oldest date, would itself be removed.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY WHERE TRACEABILITY_NO IN (1, 2)")), 0);
    const QString log = LogText(LogDir(), QStringLiteral("ConvertDLLBGD_2024-05-02.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("删除了最旧的一个: 编号:1\t编码:old\t日期:2024-05-01"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("编号:2\t")));
    EXPECT_TRUE(log.contains(QStringLiteral("99999"))); // the number out of range, left out and named
    // One day leaves 2 May alone. Rows 3 to 99 are 97, and 501 makes 98.
    SetKey("Global", "iTraceDelDay", QStringLiteral("1"));
    const QVariant removed = convert.DelLegacyTrace();
    EXPECT_EQ(removed.typeId(), QMetaType::Int);
    EXPECT_EQ(removed.toInt(), 98); // 3 to 99 of 1 May and 501 of 28 April; 500 stays
}

} // namespace

/*
 * Loads the font and barcode lists from tables the tests fill themselves, and checks which rows
 * come out and in what order. The fixture opens the connections on a temporary root, empties both
 * tables and puts in six fonts. The font tests then choose countries through flags in the settings
 * file, while the barcode tests pass a filter to the load. Codes are compared in list order, so
 * one expected vector checks both the selection and the sorting. The last test tells an empty
 * table, which is a success, from a missing one, which is a failure.
 */
#include "common/BarcodeList.h"
#include "common/DbConnections.h"
#include "common/FontList.h"
#include "platform/inifile.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

using namespace zd;

namespace {
class StartupListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_db.InitDBConnection(true));
        // Both tables are emptied so that the lists can hold nothing but the rows a test knows of.
        ASSERT_TRUE(m_db.QueryZoltDB("delete from FONTS").has_value());
        ASSERT_TRUE(m_db.QueryZoltDB("delete from BARCODE_LIST").has_value());
        const char* font = "insert into FONTS (Font_Code, Font_Name, Font_Numbers, Font_Weight, Font_Height, Country, IsUsed) "
                           "values (?, ?, ?, ?, ?, ?, ?)";
        // The codes go in out of order, so an ascending result shows that the list sorts. Code 2
        // has IsUsed 0 and must not appear in any result.
        const QVariantList fonts[] = {
            {3, "Std bold", 30, 2, 24, "STANDARD", 1},
            {1, "Std", 10, 1, 16, "STANDARD", 1},
            {2, "Unused", 20, 1, 16, "STANDARD", 0},
            {5, "Song", 50, 1, 24, "CHINA", 1},
            {4, "Gothic", 40, 1, 24, "JAPAN", 1},
            {6, "Ming", 60, 1, 24, "HONGKONG&TAIWAN", 1},
        };
        for (const auto& f : fonts)
            ASSERT_TRUE(m_db.QueryZoltDB(font, f).has_value());
    }
    // Writes the flags, loads a new list and returns its codes in list order. The settings stay in
    // the file afterwards, and some callers want just that.
    std::vector<int> fontCodes(const std::vector<std::pair<const char*, const char*>>& flags)
    {
        // All seven flags go back to 0 first; otherwise a flag set by an earlier call would still
        // select its country.
        for (const char* key : {"UseSFonts", "UseMFonts", "UseGFonts", "UseBFonts", "UseTFonts", "UseJFonts", "UseKFonts"})
            ini::writeString(m_root.mainIni(), "Setting", key, "0");
        for (const auto& [key, value] : flags)
            ini::writeString(m_root.mainIni(), "Setting", key, value);
        FontList list;
        EXPECT_TRUE(list.LoadFontList(m_db, m_root.mainIni()));
        std::vector<int> codes;
        for (const auto& f : list.rows())
            codes.push_back(f.code);
        return codes;
    }

    // Members are built in this order and destroyed in reverse: the connections take the reporter,
    // so it has to be declared before them.
    test::TempRoot m_root;
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_reporter};
};
} // namespace

TEST_F(StartupListsTest, FontListFollowsTheCountryFlags)
{
    struct Case { const char* what; std::vector<std::pair<const char*, const char*>> flags; std::vector<int> codes; };
    // With no flag at 1 the country does not matter, and a flag of 2 counts as not set. Once a
    // flag is 1 there is no way back to the full list: Korea alone gives no font at all.
    const Case cases[] = {
        {"all flags 0: every font in use", {}, {1, 3, 4, 5, 6}},
        {"only UseMFonts", {{"UseMFonts", "1"}}, {1, 3}},
        {"UseSFonts", {{"UseSFonts", "1"}}, {1, 3}},
        {"UseGFonts 2 enables nothing", {{"UseGFonts", "2"}}, {1, 3, 4, 5, 6}},
        {"China and Japan", {{"UseGFonts", "1"}, {"UseJFonts", "1"}}, {4, 5}},
        {"Hong Kong and Taiwan", {{"UseBFonts", "1"}}, {6}},
        {"Korea has no font", {{"UseKFonts", "1"}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fontCodes(c.flags), c.codes) << c.what;

    // Called for the settings it leaves in the file; the codes it returns are not used.
    fontCodes({{"UseMFonts", "1"}, {"UseTFonts", "1"}, {"UseKFonts", "1"}});
    EXPECT_EQ(FontList::countries(m_root.mainIni()), QStringList({"STANDARD", "THAILAND", "KOREA"}));

    FontList list;
    ASSERT_TRUE(list.LoadFontList(m_db, m_root.mainIni()));
    // The same list is loaded a second time. Both loads select codes 1 and 3, so a load that
    // appended would give four rows instead of two.
    fontCodes({{"UseSFonts", "1"}});
    ASSERT_TRUE(list.LoadFontList(m_db, m_root.mainIni()));
    ASSERT_EQ(list.size(), 2);
    const FontEntry& bold = list.at(1);
    EXPECT_EQ(bold.code, 3);
    EXPECT_EQ(bold.name, "Std bold");
    EXPECT_EQ(bold.numbers, 30);
    EXPECT_EQ(bold.weight, 2);
    EXPECT_EQ(bold.height, 24);
}

// Without a settings file (the batch price tool and the text editor ask so)
// every font in use is listed, and no file is opened for it: no warning of
// an empty file name reaches the program's output.
TEST_F(StartupListsTest, FontListWithoutASettingsFileListsEveryFontInUseQuietly)
{
    // Static because a message handler is a plain function pointer and its lambda cannot capture a
    // local; cleared because a static keeps its content if the test runs again.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    FontList list;
    const bool loaded = list.LoadFontList(m_db, QString());
    // The handler holds for the whole process, so it is put back before the first ASSERT, which
    // could leave the test early.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(loaded);
    std::vector<int> codes;
    for (const auto& f : list.rows())
        codes.push_back(f.code);
    EXPECT_EQ(codes, (std::vector<int>{1, 3, 4, 5, 6}));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
}

TEST_F(StartupListsTest, BarcodeListHoldsTheFormatsInUseByTypeAndCode)
{
    const char* insert = "insert into BARCODE_LIST (BAR_Code, BAR_Type, EAN_Data, ItemNum, FlagStat, DigitalNum, "
                         "Descriptions, IsUsed) values (?, ?, ?, ?, ?, ?, ?, ?)";
    const QVariantList rows[] = {
        {12, "ITF", "", 5, "0", 14, "ITF-14", 1},
        {2, "EAN", "22", 5, "1", 13, "EAN-13 weight", 1},
        {1, "EAN", "21", 6, "0", 13, "EAN-13", 1},
        {3, "EAN", "23", 6, "0", 13, "unused", 0},
    };
    for (const auto& r : rows)
        ASSERT_TRUE(m_db.QueryZoltDB(insert, r).has_value());

    struct Case { BarcodeList::Filter filter; std::vector<int> codes; };
    const Case cases[] = {
        {BarcodeList::Filter::All, {1, 2, 12}},
        {BarcodeList::Filter::NoItf, {1, 2}},
        {BarcodeList::Filter::NoEan, {12}},
    };
    BarcodeList list;
    // One list object serves all three filters, so a row left over from the load before would show
    // up in the codes.
    for (const auto& c : cases) {
        ASSERT_TRUE(list.LoadBarcodeList(m_db, c.filter));
        std::vector<int> codes;
        for (const auto& b : list.rows())
            codes.push_back(b.barCode);
        EXPECT_EQ(codes, c.codes);
    }
    ASSERT_TRUE(list.LoadBarcodeList(m_db));
    // The rows went in as 12, 2, 1 and are listed as 1, 2, 12, so index 1 is code 2.
    const BarcodeFormat& weight = list.at(1);
    EXPECT_EQ(weight.eanData, "22");
    EXPECT_EQ(weight.itemNum, 5);
    EXPECT_EQ(weight.digitalNum, 13);
    EXPECT_EQ(weight.descriptions, "EAN-13 weight");
    EXPECT_EQ(weight.barType, "EAN");
    EXPECT_EQ(weight.flagStat, "1");
}

TEST_F(StartupListsTest, EmptyTablesGiveEmptyListsAndBrokenOnesFail)
{
    BarcodeList barcodes;
    EXPECT_TRUE(barcodes.LoadBarcodeList(m_db));
    EXPECT_EQ(barcodes.size(), 0);
    m_db.QueryZoltDB("delete from FONTS");
    FontList fonts;
    EXPECT_TRUE(fonts.LoadFontList(m_db, m_root.mainIni()));
    EXPECT_EQ(fonts.size(), 0);
    // Has to come before the table is dropped: up to here nothing may be reported, while the
    // failing query below does report.
    EXPECT_EQ(m_reporter.reportCount(), 0);

    m_db.QueryZoltDB("drop table BARCODE_LIST");
    EXPECT_FALSE(barcodes.LoadBarcodeList(m_db));
    EXPECT_TRUE(m_reporter.lastSource().startsWith("QueryZoltDB select BAR_Code"));
}

// The CSV lines of the RZ7700 scale model: field formats, the ingredient and
// special-message lines, the descriptor reader, and the lines a record build
// stores for each PLU from the delivered descriptor files.
#include "RecordsFixture.h"

#include "exchange/records/DescriptorReader.h"
#include "exchange/records/PluRecordBuilder.h"
#include "exchange/records/Rz7700Lines.h"
#include "exchange/records/Rz7700PluMaster.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

using zd::records::DescriptorReader;
using zd::records::PluRecordBuilder;
using zd::records::RZ7700DescRow;
using zd::records::RZ7700DescTable;
using zd::records::Rz7700Lines;
using zd::records::Rz7700PluMaster;

namespace {

// One row of the value tables that the first two tests loop over. The price table leaves type
// empty, because priceInHundredths takes no data type.
struct FieldCase {
    const char* what;
    const char* value;
    int length;
    const char* type;
    const char* expected; // nullptr: refused
};

TEST(Rz7700Fields, FormatsEachTypeAndRefusesWhatDoesNotFit)
{
    // "An empty date is today" needs a known today: with the clock held at 31 January 2024, an
    // empty DATE value has to come out as 20240131.
    zd::Clock::setFixed(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9)));
    const FieldCase cases[] = {
        {"length 0 gives an empty field", "123", 0, "NUM", ""},
        {"true is 1", "true", 1, "NUM", "1"},
        {"False is 0", "False", 1, "num", "0"},
        {"a text that reads as no number is 0", "abc", 3, "NUM", "0"},
        {"an empty value stays empty", "", 4, "NUM", ""},
        {"the point goes: 12.50 is 1250", "12.50", 4, "NUM", "1250"},
        {"a zero with decimals is 0", "0.00", 4, "NUM", "0"},
        {"a negative number keeps its sign", "-3", 2, "NUM", "-3"},
        {"a number exactly as long as its field", "1234", 4, "NUM", "1234"},
        {"more figures than the length are refused, not cut", "123456789", 4, "NUM", nullptr},
        {"eight figures in a field of four are refused", "12345678", 4, "NUM", nullptr},
        {"ASCII is quoted", "Tom", 5, "ASCII", "\"Tom\""},
        {"quotes inside ASCII are doubled", "a\"b", 5, "ascii", "\"a\"\"b\""},
        {"an empty date is today", "", 8, "DATE", "20240131"},
        {"an ISO date", "2023-12-24", 8, "DATE", "20231224"},
        {"a date and time keeps its date", "2023-12-24 10:11:12", 8, "DATE", "20231224"},
        {"a value that is no date is refused", "tomorrow", 8, "DATE", nullptr},
        {"another type keeps the text", "Gouda 48%", 10, "TXT", "Gouda 48%"},
        {"a comma keeps the text one field", "a,b", 10, "TXT", "\"a,b\""},
        {"a line break keeps the text one field", "a\nb", 10, "TXT", "\"a\nb\""},
    };
    for (const FieldCase& c : cases) {
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check for a non-empty reason below.
        QString why;
        const auto field = Rz7700Lines::ConvRZ7700FieldCode(QString::fromUtf8(c.value), c.length,
                                                            QString::fromLatin1(c.type), &why);
        if (!c.expected) {
            EXPECT_FALSE(field.has_value()) << c.what;
            EXPECT_FALSE(why.isEmpty()) << c.what;
        } else {
            // ASSERT rather than EXPECT: the next line dereferences the optional, which must not
            // happen when a value was refused unexpectedly.
            ASSERT_TRUE(field.has_value()) << c.what << ": " << why.toStdString();
            EXPECT_EQ(*field, QString::fromUtf8(c.expected)) << c.what;
        }
    }
    // The clock is set through static calls, not on an object of this test, so the fixed day would
    // otherwise still hold for the tests that run after it.
    zd::Clock::reset();
}

// Ties go to the even hundredth: 1.005 is 100.5 hundredths and gives 100, 1.015 is 101.5 and gives
// 102. The second case also shows why the sum must be done in decimal: as a double, 1.015 lies
// slightly below the tie and would round to 101. The length limits the figures after the point is
// gone, so 1234567.89 is nine figures and is refused for length 8, while length 0 sets no limit.
TEST(Rz7700Fields, PricesAreWholeHundredthsRoundedHalfToEvenInDecimal)
{
    const FieldCase cases[] = {
        {"a plain price", "12.5", 8, "", "1250"},
        {"a whole price", "3", 8, "", "300"},
        {"half a hundredth to even, down", "1.005", 8, "", "100"},
        {"half a hundredth to even, up", "1.015", 8, "", "102"},
        {"an eighth", "0.125", 8, "", "12"},
        {"beyond half goes up", "0.12501", 8, "", "13"},
        {"below half goes down", "0.1249", 8, "", "12"},
        {"negative", "-2.5", 8, "", "-250"},
        {"eight figures fit", "123456.78", 8, "", "12345678"},
        {"nine figures do not", "1234567.89", 8, "", nullptr},
        {"no number", "12,50", 8, "", nullptr},
        {"no length checks nothing", "1234567.89", 0, "", "123456789"},
    };
    for (const FieldCase& c : cases) {
        QString why;
        const auto field = Rz7700Lines::priceInHundredths(QString::fromLatin1(c.value), c.length, &why);
        if (!c.expected) {
            EXPECT_FALSE(field.has_value()) << c.what;
        } else {
            ASSERT_TRUE(field.has_value()) << c.what << ": " << why.toStdString();
            EXPECT_EQ(*field, QString::fromLatin1(c.expected)) << c.what;
        }
    }
}

// Makes a small ingredient descriptor with the given number of text rows, at most three because
// ordinals holds three names. Its head covers the cases a line has to handle: a row of length 0
// that becomes an empty field, the two rows filled from the numbers passed in, the flag row, and a
// row whose name has no value of its own and so takes its fixed value 7.
RZ7700DescTable ingredientDesc(int lines)
{
    RZ7700DescTable desc{{"Reserved", "", 0, "NUM", "0"},
                         {"Ingredients_file_number", "", 8, "NUM", "0"},
                         {"Grouping_number", "", 4, "NUM", "0"},
                         {"Flag_for_Ingr_descripti", "", 1, "NUM", "0"},
                         {"Kind", "", 1, "NUM", "7"}};
    const char* ordinals[] = {"1st", "2nd", "3rd"};
    for (int k = 0; k < lines; ++k)
        desc.push_back({QString::fromLatin1(ordinals[k]) + QStringLiteral("_line_of_Ingr_descri"), "", 0, "INGR_TXT", ""});
    return desc;
}

// An expected line reads field by field, each closed by a comma: ",5,10,7," is the empty Reserved
// field, the two numbers and the fixed 7. The Flag_for_Ingr_descripti row adds no field there; the
// flag is written with each text row instead, as a pair. "2,Salt," is a line that has text and
// "0,," one that has none. The flag does not follow the font: fonts "1" and "0" both give 2.
TEST(Rz7700Fields, IngredientAndMessageLines)
{
    struct Case {
        const char* what;
        int lines;
        const char* fonts;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"one font, lines 1 and 2", 2, "1", "Salt", ",5,10,7,2,Salt,0,,"},
        {"no fonts: no line", 2, "", "Salt", ""},
        {"a blank text line is written as a blank", 2, "1,1", "Salt\r", ",5,10,7,2,Salt,2, ,"},
        {"fewer text lines than fonts", 3, "1,1,1", "Salt", ",5,10,7,2,Salt,0,,0,,"},
        {"the blank text of a PLU without one", 1, "0", " ", ",5,10,7,2, ,"},
        {"a line after CR LF does not begin with LF", 2, "1,1", "Salt\r\nPepper", ",5,10,7,2,Salt,2,Pepper,"},
        {"a comma in a text line keeps it one field", 1, "1", "Salt, fine", ",5,10,7,2,\"Salt, fine\","},
    };
    for (const Case& c : cases) {
        QString why;
        const auto line = Rz7700Lines::BuildRZ7700Ingredient(ingredientDesc(c.lines), 5, 10, QString::fromLatin1(c.fonts),
                                                             QString::fromLatin1(c.text), &why);
        ASSERT_TRUE(line.has_value()) << c.what << ": " << why.toStdString();
        EXPECT_EQ(*line, QString::fromLatin1(c.expected)) << c.what;
    }

    // The special-message line reads its own names.
    RZ7700DescTable spm{{"SpecialMessage_file_number", "", 8, "NUM", "0"},
                        {"Grouping_number", "", 4, "NUM", "0"},
                        {"Flag_for_SPM_descripti", "", 1, "NUM", "0"},
                        {"1ST_LINE_OF_SPM_DESCRI", "", 0, "spm_txt", ""},
                        {"1st_line_of_Ingr_descri", "", 0, "INGR_TXT", ""}};
    QString why;
    EXPECT_EQ(Rz7700Lines::BuildRZ7700SpecialMessage(spm, 9, 3, QStringLiteral("2"), QStringLiteral("Fresh"), &why),
              QStringLiteral("9,3,2,Fresh,,"));
}

TEST(Rz7700Fields, CommodityLines)
{
    QString why;
    const QStringList apple{QStringLiteral("Apple")};
    // The arguments are the line wanted, the number of fonts and the text lines. A line that
    // exists is written as its own number and its text; a line beyond the fonts is written as
    // "0,", so the field count of the record stays the same.
    EXPECT_EQ(Rz7700Lines::commodityField(1, 1, apple, &why), QStringLiteral("1,Apple"));
    EXPECT_EQ(Rz7700Lines::commodityField(2, 1, apple, &why), QStringLiteral("0,"));
    // The fonts name a second line the text does not have.
    EXPECT_FALSE(Rz7700Lines::commodityField(2, 2, apple, &why).has_value());
    // The reason has to name the line that lacks its text, so that a report about a PLU tells
    // which line to look at.
    EXPECT_TRUE(why.contains(QStringLiteral("line 2")));
    const QStringList five{"a", "b", "c", "d", "e"};
    EXPECT_EQ(Rz7700Lines::commodityField(4, 5, five, &why), QStringLiteral("4,d"));
    EXPECT_EQ(Rz7700Lines::commodityField(5, 5, five, &why), QStringLiteral("4,e"));
    // The ordinal is read from between the given prefix and suffix, again without regard to case.
    // A name of the right shape but with an ordinal that is not accepted, such as 8th, gives 0 and
    // not 8.
    EXPECT_EQ(Rz7700Lines::ordinalOf(QStringLiteral("commname3rdlinedata"), QStringLiteral("CommName"),
                                     QStringLiteral("LineData")),
              3);
    EXPECT_EQ(Rz7700Lines::ordinalOf(QStringLiteral("CommName8thLineData"), QStringLiteral("CommName"),
                                     QStringLiteral("LineData")),
              0);
}

// A field line needs five columns; text after the fifth is dropped. The length is read leniently
// (7.6 is 8, "2x" is 2, "abc" is 0), but 40000 exceeds the 32767 of a signed 16-bit number and is
// an error. On an error the rows read before the bad line stay in the table and nothing after it
// is read: of the lines A, B and C with B too short, A alone remains.
TEST(Rz7700Descriptors, ReadsTheFiveColumnsOfEachFieldLine)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<RZ7700DescRow> rows;
        bool error;
    };
    const Case cases[] = {
        {"comments and blank lines only", "; a comment\r\n\r\n   \r\n", {}, false},
        {"a comment after blanks", "   ; UPrice, PLU_UPrice, 8, NUM, 0\r\n", {}, false},
        {"the example line", "UPrice, PLU_UPrice, 8, NUM, 0\r\n", {{"UPrice", "PLU_UPrice", 8, "NUM", "0"}}, false},
        {"an empty field name", " , PLU_No, 2, NUM, 1\r\n", {{"", "PLU_No", 2, "NUM", "1"}}, false},
        {"a length is rounded", "A, , 7.6, NUM, \r\n", {{"A", "", 8, "NUM", ""}}, false},
        {"a length that is no number is 0", "A, , abc, NUM, \r\n", {{"A", "", 0, "NUM", ""}}, false},
        {"a length with text after it", "A, , 2x, NUM, , extra\r\n", {{"A", "", 2, "NUM", ""}}, false},
        {"a short line stops the reading", "A, , 1, NUM, 0\r\nB, , 1\r\nC, , 1, NUM, 0\r\n",
         {{"A", "", 1, "NUM", "0"}}, true},
        {"a length beyond 16 bits stops the reading", "A, , 40000, NUM, 0\r\n", {}, true},
    };
    for (const Case& c : cases) {
        // The table starts with a stale row to show that parsing replaces the old contents, also
        // when the text holds no field line or its first line is in error.
        RZ7700DescTable table{{"stale", "", 1, "", ""}};
        const auto error = DescriptorReader::parseRz7700(QString::fromLatin1(c.text), QStringLiteral("t"), table);
        EXPECT_EQ(error.has_value(), c.error) << c.what;
        // Must stop the test on a difference: the loop below indexes c.rows by the size of the
        // table.
        ASSERT_EQ(table.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].FieldName, c.rows[i].FieldName) << c.what;
            EXPECT_EQ(table[i].DBField, c.rows[i].DBField) << c.what;
            EXPECT_EQ(table[i].Length, c.rows[i].Length) << c.what;
            EXPECT_EQ(table[i].DataType, c.rows[i].DataType) << c.what;
            EXPECT_EQ(table[i].FixedValue, c.rows[i].FixedValue) << c.what;
        }
    }
}

// The delivered descriptor files on a fresh root, built through the PLU
// record builder as every program builds its records.
class Rz7700Build : public ::testing::Test {
protected:
    // Sets up the chain from which a PLU inherits its formats: main group 10 belongs to department
    // 1, which belongs to store 1. The group and the department hold barcode format -1, so a PLU
    // that follows its group ends at the store's EAN format 7.
    void SetUp() override
    {
        r.setting(QStringLiteral("PriceDecimalPlace"), QStringLiteral("2"));
        // Code 7 exists twice, as EAN and as ITF, with different RZ7700 codes (21 and 31) and
        // lengths. A lookup by code alone could not tell them apart, so the tests can see from the
        // line which type was chosen.
        r.insert(QStringLiteral("BARCODE_LIST"), {{"BAR_Code", 7}, {"BAR_Type", "EAN"}, {"ItemNum", 5},
                                                  {"FlagStat", "01"}, {"DigitalNum", 12}, {"IsUsed", 1},
                                                  {"MAPPING_RZ7700_Code", 21}});
        r.insert(QStringLiteral("BARCODE_LIST"), {{"BAR_Code", 7}, {"BAR_Type", "ITF"}, {"ItemNum", 5},
                                                  {"FlagStat", "11"}, {"DigitalNum", 14}, {"IsUsed", 1},
                                                  {"MAPPING_RZ7700_Code", 31}});
        r.insert(QStringLiteral("STORE"), {{"ST_No", 1}, {"ST_Name", "Shop"}, {"BarFormat", 7}, {"Bar_Type", "EAN"},
                                           {"LabFormat", 5}});
        r.insert(QStringLiteral("DEPT"), {{"DP_No", 1}, {"DP_Name", "Fresh"}, {"ST_No", 1}, {"BarFormat", -1}});
        r.insert(QStringLiteral("MG"), {{"MG_No", 10}, {"DP_No", 1}, {"MG_Name", "Cheese"}, {"BarFormat", -1}});
        // Gives each label format a scale code that differs from its own: format 2 must appear as
        // 102 and the store's 5 as 105. A line that wrote the unmapped code would fail.
        r.db.exec(QStringLiteral("UPDATE TAGCRAFT SET MAPPING_RZ7700_TGSCode = TGS_Code + 100"));
    }

    // Inserts a PLU that builds without a report, unless extra changes that. An entry in extra
    // replaces the default of the same column, and an empty QVariant stands for Null.
    void addPlu(int no, QVariantMap extra = {})
    {
        QVariantMap row{{"PLU_No", no},           {"PLU_MG", 10},           {"PLU_UPrice", 1.25},
                        {"PLU_LBFormat1", 2},     {"PLU_LBFormat2", 0},     {"PLU_BarFormat", 7},
                        {"PLU_ItemCode", "123"},  {"PLU_EANData", "21001230000001"},
                        {"PLU_Commodity", "Gouda"}, {"PLU_CommFonts", "3"}, {"Stat1_Unit", 1},
                        {"KVZBinData", ""}};
        for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
            row[it.key()] = it.value();
        r.insert(QStringLiteral("PLU"), row);
    }

    // Uses a new builder and a new companion for each call, so a second build in a test knows of
    // the first only through what the database, the files and the reporter hold. The companion is
    // handed over by pointer and has to live until CreatePLUData returns.
    void build(const QString& range = QStringLiteral("ALL"), int no = 0)
    {
        PluRecordBuilder builder(r.db, r.text, r.reporter, r.root.path());
        Rz7700PluMaster rz7700(r.db, r.reporter, r.root.path());
        builder.setCompanion(&rz7700);
        builder.CreatePLUData(range, no);
    }

    // The column name goes into the statement as text because SQL cannot bind a name; the PLU
    // number is bound. Null and an empty text both compare equal to QString(), so a check against
    // QString() accepts either as "no line".
    QString column(const char* name, int plu)
    {
        return r.value(QStringLiteral("SELECT %1 FROM PLU WHERE PLU_No=?").arg(QLatin1String(name)), {plu}).toString();
    }

    // The master line of the delivered descriptor: the PLU number fourth,
    // the fields in file order, each followed by a comma.
    static QString master(const QString& plu, const QString& price, const QString& barcodeType, const QString& ean,
                          const QString& label, const QString& commodity)
    {
        // %1 occurs three times because the PLU number also fills two fields just before the
        // commodity lines.
        return QStringLiteral(",,,%1,0,10,%2,1,123,%3,%4,%5,0,,,,,,,,%1,%1,%6,")
            .arg(plu, price, barcodeType, ean, label, commodity);
    }

    // Google Test makes a new fixture object for each test, so each one starts with its own root,
    // database and reporter.
    zd::test::RecordsRoot r;
};

// Price 1.25 is stored as 125 hundredths, and label format 2 as 102. The barcode data
// 21001230000001 loses its first 2, and the first 12 of the remaining 13 figures give
// 100123000000. The ingredient and message lines have seven text pairs each; those without text
// are written as "0,,".
TEST_F(Rz7700Build, StoresTheThreeLinesOfEachPlu)
{
    addPlu(1, {{"PLU_IngreFonts", "1,1"}, {"PLU_Ingredient", "Milk\rSalt"}, {"PLU_SPMFonts", "2"},
               {"PLU_SPMessage", "Keep cool"}});
    build();
    // Flag "01" drops the first figure, then 12 figures are kept.
    EXPECT_EQ(column("RZ7700FTPData", 1),
              master("1", "125", "21", "100123000000", "102", "1,Gouda,0,,0,,0,,0,"));
    EXPECT_EQ(column("RZ7700Ingred", 1), QStringLiteral(",,,1,0,10,2,Milk,2,Salt,0,,0,,0,,0,,0,,"));
    EXPECT_EQ(column("RZ7700SPM", 1), QStringLiteral(",,,1,0,10,2,Keep cool,0,,0,,0,,0,,0,,0,,"));
    EXPECT_EQ(r.reporter.reportCount(), 0);
}

// Both ways a format can differ from the one in the PLU's own row. For PLU 3 the ITF row of format
// 7 applies: code 31, and all 14 figures are kept, since that row asks for 14 and its flag is
// "11". The mark is the last figure but one of the barcode data, 9 here and 0 in the default.
TEST_F(Rz7700Build, FollowsTheMainGroupAndTheBarcodeType)
{
    // -1: the main group's label format (the store's 5) and barcode format.
    addPlu(2, {{"PLU_LBFormat1", -1}, {"PLU_BarFormat", -1}});
    // The barcode data's type mark 9 makes the PLU's own format an ITF one.
    addPlu(3, {{"PLU_EANData", "21001230000091"}});
    build();
    EXPECT_EQ(column("RZ7700FTPData", 2), master("2", "125", "21", "100123000000", "105", "1,Gouda,0,,0,,0,,0,"));
    EXPECT_EQ(column("RZ7700FTPData", 3), master("3", "125", "31", "21001230000091", "102", "1,Gouda,0,,0,,0,,0,"));
}

TEST_F(Rz7700Build, FormatsLeftNullFollowTheMainGroupAsMinusOneDoes)
{
    // A PLU imported from a file that named a few columns only: its scale
    // record takes the main group's formats, and so must its FTP line.
    addPlu(12, {{"PLU_LBFormat1", QVariant()}, {"PLU_BarFormat", QVariant()}});
    build();
    EXPECT_EQ(column("RZ7700FTPData", 12), master("12", "125", "21", "100123000000", "105", "1,Gouda,0,,0,,0,,0,"));
    EXPECT_EQ(r.reporter.reportCount(), 0);
}

TEST_F(Rz7700Build, QuotesTextsThatHoldCommasOrQuotes)
{
    // The text is split into lines before it is quoted. The quotes therefore close around the
    // first line alone, its inner quotes are doubled, and "Creamy" stays a plain field of its own.
    addPlu(4, {{"PLU_Commodity", "Brie, \"extra\"\rCreamy"}, {"PLU_CommFonts", "3,3"}});
    build();
    EXPECT_EQ(column("RZ7700FTPData", 4),
              master("4", "125", "21", "100123000000", "102", "1,\"Brie, \"\"extra\"\"\",2,Creamy,0,,0,,0,"));
}

TEST_F(Rz7700Build, ARefusedPluIsReportedAndKeepsNoLine)
{
    // The old lines matter: a refused PLU must lose them, or the scale would go on getting data
    // that no longer matches the PLU.
    addPlu(5, {{"RZ7700FTPData", "old"}, {"RZ7700Ingred", "old"}, {"RZ7700SPM", "old"},
               {"PLU_LBFormat2", 50}});   // a second label format TAGCRAFT does not hold
    addPlu(6, {{"PLU_CommFonts", "3,3"}});     // a second commodity line the text lacks
    addPlu(7, {{"PLU_LBFormat1", 77}});        // a label format TAGCRAFT does not hold
    // A good PLU after the refused ones shows that a refusal does not end the run.
    addPlu(8);
    build();
    for (int plu : {5, 6, 7}) {
        EXPECT_EQ(column("RZ7700FTPData", plu), QString()) << plu;
        EXPECT_EQ(column("RZ7700Ingred", plu), QString()) << plu;
    }
    EXPECT_FALSE(column("RZ7700FTPData", 8).isEmpty());
    // One box for the run; every refused PLU in the log.
    EXPECT_EQ(r.reporter.reportCount(), 1);
    // The box belongs to the first refusal of the run. The later ones are looked up with
    // reported(), since they open no box of their own.
    EXPECT_EQ(r.reporter.lastSource(), QStringLiteral("CreatePLUMaster(5)"));
    EXPECT_TRUE(r.reported(QStringLiteral("CreatePLUMaster(6)")));
    EXPECT_TRUE(r.reported(QStringLiteral("CreatePLUMaster(7)")));
}

// A PLU whose record and lines cannot be built (its main group has no row)
// is stored empty once; the runs after that leave its row and its date alone.
TEST_F(Rz7700Build, ARefusedPluStoredEmptyIsNotStampedAgain)
{
    // Label and barcode format are both -1, so this PLU depends on main group 99, which SetUp does
    // not insert.
    addPlu(20, {{"PLU_MG", 99}, {"PLU_LBFormat1", -1}, {"PLU_BarFormat", -1}, {"RZ7700FTPData", "old"},
                {"PLU_UPDate", "2000-01-01"}, {"PLU_UPTime", "01:02:03"}});
    build();
    // The old line goes: that is a change of the row.
    EXPECT_EQ(column("RZ7700FTPData", 20), QString());
    EXPECT_NE(column("PLU_UPDate", 20).toStdString(), "2000-01-01");
    // Puts a known old date back by hand after the first run. If a later run wrote the row again,
    // its stamp would replace this date and show the needless write.
    ASSERT_TRUE(r.db.exec(QStringLiteral("UPDATE PLU SET PLU_UPDate='2000-01-01', PLU_UPTime='01:02:03'")));
    // Both ranges are tried because a PLU without a record could look like unfinished work to
    // either of them.
    for (const char* range : {"ALL", "UPDATE"}) {
        build(QString::fromLatin1(range));
        EXPECT_EQ(r.record(20), QString()) << range;
        EXPECT_EQ((column("PLU_UPDate", 20) + u' ' + column("PLU_UPTime", 20)).toStdString(), "2000-01-01 01:02:03")
            << range;
    }
}

// Even when a deleted PLU is asked for by number, its stored line is left as it was, neither
// rebuilt nor emptied.
TEST_F(Rz7700Build, ADeletedPluIsNotBuilt)
{
    addPlu(9, {{"PLU_DELETE", 1}, {"RZ7700FTPData", "kept"}});
    addPlu(10);
    build(QStringLiteral("SINGLE"), 9);
    EXPECT_EQ(column("RZ7700FTPData", 9), QStringLiteral("kept"));
    // A single build touches only its PLU.
    EXPECT_EQ(column("RZ7700FTPData", 10), QString());
    build(QStringLiteral("SINGLE"), 10);
    EXPECT_FALSE(column("RZ7700FTPData", 10).isEmpty());
}

TEST_F(Rz7700Build, ATextTheCodePageCannotWriteIsRefused)
{
    ASSERT_TRUE(zd::codepage::setAnsiCodePage(QStringLiteral("windows-1252")));
    // Three Cyrillic letters, which windows-1252 has no codes for. The PLU is refused and the
    // reason names the code page.
    addPlu(11, {{"PLU_Commodity", QStringLiteral("\u0416\u0443\u043A")}});
    build();
    EXPECT_EQ(column("RZ7700FTPData", 11), QString());
    EXPECT_TRUE(r.reporter.lastDescription().contains(QStringLiteral("code page")));
}

// A double-byte code page writes its own characters: they are no reason to
// refuse a PLU.
TEST_F(Rz7700Build, ADoubleByteCodePageWritesItsOwnCharacters)
{
    ASSERT_TRUE(zd::codepage::setAnsiCodePage(QStringLiteral("GBK")));
    addPlu(12, {{"PLU_Commodity", QStringLiteral("\u4E2D\u6587")}});
    build();
    // Put back before the checks: the code page is set by a free function and not on the fixture,
    // so GBK could otherwise stay in force for the tests that follow.
    ASSERT_TRUE(zd::codepage::setAnsiCodePage(QStringLiteral("windows-1252")));
    EXPECT_TRUE(column("RZ7700FTPData", 12).contains(QStringLiteral("\u4E2D\u6587")))
        << column("RZ7700FTPData", 12).toStdString() << " " << r.reporter.lastDescription().toStdString();
}

// Enough PLUs of every kind for a run to hand them on in several batches:
// deleted ones (their lines are kept), refused ones (a second label format
// TAGCRAFT lacks), texts of several lines, Null texts, fonts and formats.
class Rz7700Run : public Rz7700Build {
protected:
    static constexpr int kPlus = 600;

    // The divisors mix the kinds so that they meet in many combinations, while deleted and refused
    // PLUs stay apart: 89 * 97 is 8633, far above 600. This gives six deleted PLUs (97 to 582) and
    // six refused ones (89 to 534). The text "before" marks the rows, so a line that was kept can
    // be told from one that was built or emptied.
    void SetUp() override
    {
        Rz7700Build::SetUp();
        // One transaction around all the inserts, so that SQLite does not commit 600 times.
        zd::db::Transaction tx(r.db);
        for (int n = 1; n <= kPlus; ++n) {
            QVariantMap extra{{"PLU_UPrice", 0.05 * n}, {"RZ7700FTPData", "before"}, {"RZ7700Ingred", "before"}};
            if (n % 97 == 0)
                extra.insert("PLU_DELETE", 1);
            if (n % 89 == 0)
                extra.insert("PLU_LBFormat2", 50);
            if (n % 3 == 0) {
                // CR LF, a comma and quotes in one text: it has to be split and then quoted
                // correctly, with two fonts for its two lines.
                extra.insert("PLU_Commodity", QStringLiteral("Brie %1, \"ripe\"\r\nsecond line").arg(n));
                extra.insert("PLU_CommFonts", "3,3");
            }
            if (n % 4 == 0) {
                extra.insert("PLU_IngreFonts", "1,1");
                extra.insert("PLU_Ingredient", QStringLiteral("Milk\rSalt %1").arg(n));
            }
            if (n % 5 == 0) {
                extra.insert("PLU_SPMFonts", QVariant());
                extra.insert("PLU_SPMessage", QVariant());
            }
            if (n % 7 == 0) {
                // Odd multiples of 7 get -1 and even ones Null, so both ways of following the main
                // group occur in the same run.
                extra.insert("PLU_BarFormat", n % 2 ? QVariant(-1) : QVariant());
                extra.insert("PLU_LBFormat1", -1);
            }
            addPlu(n, extra);
        }
        ASSERT_TRUE(tx.commit());
    }

    // The three stored lines of one PLU. The default comparison covers all of them, so whole runs
    // can be compared as vectors, and Stored{} stands for a PLU without lines.
    struct Stored {
        QString master;
        QString ingredient;
        QString message;
        bool operator==(const Stored&) const = default;
    };
    // Ordered by PLU number. As SetUp numbers the PLUs from 1 without gaps, PLU n is at index n -
    // 1.
    std::vector<Stored> stored()
    {
        std::vector<Stored> out;
        auto rs = r.db.query(QStringLiteral("SELECT RZ7700FTPData, RZ7700Ingred, RZ7700SPM FROM PLU ORDER BY PLU_No"));
        EXPECT_TRUE(rs.has_value());
        for (const auto& row : rs->rows())
            out.push_back({row.value(0).toString(), row.value(1).toString(), row.value(2).toString()});
        return out;
    }
};

// A build of every PLU writes each row once, its record and its lines in
// one statement, instead of reading the row again and writing it twice.
TEST_F(Rz7700Run, AWholeRunWritesEachRowOnce)
{
    ASSERT_TRUE(r.db.exec(QStringLiteral("CREATE TEMP TABLE writes (plu INTEGER)")));
    // The trigger fires for each row an UPDATE touches, even if no value changes, so a needless
    // second write is counted too. Being temporary, it belongs to the connection of r.db.
    ASSERT_TRUE(r.db.exec(QStringLiteral(
        "CREATE TEMP TRIGGER count_writes AFTER UPDATE ON PLU BEGIN INSERT INTO writes VALUES (NEW.PLU_No); END")));
    build();
    // Both counts are needed: the total alone would also be right if one row were written twice
    // and another not at all. The six deleted PLUs are included, as they still get their row
    // written while their lines stay.
    EXPECT_EQ(r.value(QStringLiteral("SELECT COUNT(*) FROM writes")).toInt(), kPlus);
    EXPECT_EQ(r.value(QStringLiteral("SELECT COUNT(DISTINCT plu) FROM writes")).toInt(), kPlus);
    EXPECT_FALSE(column("RZ7700FTPData", 1).isEmpty());
    EXPECT_FALSE(r.record(1).isEmpty());
}

// The lines a whole run builds from the rows it reads for the records are
// those that CreatePLUMaster builds for each PLU on its own, whether the run
// builds beside its writes or, inside the caller's transaction, before them.
TEST_F(Rz7700Run, LinesOfAWholeRunAreThoseOfEachPluBuiltAlone)
{
    build();
    const std::vector<Stored> whole = stored();
    ASSERT_EQ(whole.size(), static_cast<size_t>(kPlus));

    PluRecordBuilder builder(r.db, r.text, r.reporter, r.root.path());
    // The builder is prepared first because it supplies the main group properties and barcodes
    // that the stand-alone master is prepared with below.
    ASSERT_TRUE(builder.prepare());
    Rz7700PluMaster alone(r.db, r.reporter, r.root.path());
    ASSERT_TRUE(alone.prepare(builder.mgProperties(), builder.barcodes()));
    int refused = 0;
    for (int n = 1; n <= kPlus; ++n) {
        const Stored& got = whole[static_cast<size_t>(n - 1)];
        Rz7700PluMaster::Lines lines;
        QString why;
        // buildLines hands its result back in lines, so it can be compared with what the run
        // stored. Skipped has to be a deleted PLU with its lines untouched, and Refused has to
        // match three empty lines.
        switch (alone.buildLines(n, &lines, &why)) {
        case Rz7700PluMaster::Outcome::Built:
            EXPECT_EQ(got, (Stored{lines.master, lines.ingredient, lines.specialMessage})) << n;
            break;
        case Rz7700PluMaster::Outcome::Skipped:
            EXPECT_EQ(n % 97, 0) << n;
            EXPECT_EQ(got.master, QStringLiteral("before")) << n;
            EXPECT_EQ(got.ingredient, QStringLiteral("before")) << n;
            break;
        case Rz7700PluMaster::Outcome::Refused:
            ++refused;
            EXPECT_EQ(got, Stored{}) << n << " " << why.toStdString();
            break;
        }
    }
    // The multiples of 89 less those that are also deleted, since a deleted PLU is skipped before
    // it can be refused: 600 / 89 is 6 and 600 / 8633 is 0, so six are expected.
    EXPECT_EQ(refused, kPlus / 89 - kPlus / (89 * 97));

    // Sets the rows back to their state before the first run; otherwise the second run could store
    // nothing and still compare equal. Deleted rows still hold "before" and need no reset.
    ASSERT_TRUE(r.db.exec(QStringLiteral("UPDATE PLU SET RZ7700FTPData='before', RZ7700Ingred='before', "
                                         "RZ7700SPM='' WHERE PLU_DELETE=0")));
    {
        // The same build inside a transaction that the caller opened and commits, which is the
        // other way a run can proceed. Its lines must equal those of the first run.
        zd::db::Transaction tx(r.db);
        build();
        ASSERT_TRUE(tx.commit());
    }
    EXPECT_EQ(stored(), whole);
}

// A run whose write fails part-way stops its build and its companion's
// stage wherever they are (many batches ahead, or waiting for room), stores
// nothing of the run and names the PLU whose write failed; the next run,
// with the write possible again, stores every PLU.
TEST_F(Rz7700Build, AWriteThatFailsPartWayStopsEveryStageAndStoresNothing)
{
    constexpr int kPlus = 12000;
    {
        zd::db::Transaction tx(r.db);
        // Record and line both get a marker value, so a row counts as unchanged only if neither of
        // them was written.
        for (int n = 1; n <= kPlus; ++n)
            addPlu(n, {{"KVZBinData", "00A1"}, {"RZ7700FTPData", "before"}});
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_TRUE(r.db.exec(QStringLiteral("CREATE TEMP TABLE fail_at (plu INTEGER)")));
    // 0 matches no PLU, so the trigger lets all writes pass until a test round sets a number.
    ASSERT_TRUE(r.db.exec(QStringLiteral("INSERT INTO fail_at VALUES (0)")));
    // The trigger looks the number up anew at each write, so changing fail_at moves the failure
    // without a new trigger. ABORT undoes just the failing statement; rows written earlier in the
    // run must be taken back by the run's own transaction, which is what the count of unchanged
    // rows proves.
    ASSERT_TRUE(r.db.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF KVZBinData ON main.PLU "
                                         "WHEN NEW.PLU_No = (SELECT plu FROM fail_at) "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    const auto unchanged = [&] {
        return r.value(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE KVZBinData='00A1' AND RZ7700FTPData='before'"))
            .toInt();
    };
    // The first PLU, one in the first batch, one far into the run, the last.
    for (const int failing : {1, 300, 7000, kPlus}) {
        SCOPED_TRACE(failing);
        ASSERT_TRUE(r.db.exec(QStringLiteral("UPDATE fail_at SET plu=?"), {failing}));
        // Written out instead of calling build(), because the summary is needed to see that the
        // run did not complete.
        PluRecordBuilder builder(r.db, r.text, r.reporter, r.root.path());
        Rz7700PluMaster rz7700(r.db, r.reporter, r.root.path());
        builder.setCompanion(&rz7700);
        const PluRecordBuilder::Summary summary = builder.CreatePLUData(QStringLiteral("ALL"));
        EXPECT_FALSE(summary.completed);
        EXPECT_EQ(r.reporter.lastSource(), QStringLiteral("CreatePLUData(%1)").arg(failing));
        EXPECT_TRUE(r.reporter.lastDescription().contains(QStringLiteral("disk full")))
            << r.reporter.lastDescription().toStdString();
        // Checked in each round, so the next failing number again starts from 12000 untouched
        // rows.
        EXPECT_EQ(unchanged(), kPlus);
    }
    // With the failure switched off, a full run has to succeed on the same database, which shows
    // that the four stopped runs left no transaction or lock behind.
    ASSERT_TRUE(r.db.exec(QStringLiteral("UPDATE fail_at SET plu=0")));
    build();
    EXPECT_EQ(unchanged(), 0);
    EXPECT_EQ(r.value(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE KVZBinData='' OR RZ7700FTPData IN ('', 'before')"))
                  .toInt(),
              0);
}

TEST_F(Rz7700Build, AMissingDescriptorIsReportedOnceAndBuildsNothing)
{
    // Removing the message descriptor alone is enough: the master line is not built either,
    // although its own descriptor is still there.
    ASSERT_TRUE(QFile::remove(r.root.file(QStringLiteral("desc/RZ7700SPM.dsc"))));
    addPlu(12);
    addPlu(13);
    build();
    EXPECT_EQ(column("RZ7700FTPData", 12), QString());
    // Two PLUs but one report: the missing file is a fault of the run and is not repeated for each
    // PLU.
    EXPECT_EQ(r.reporter.reportCount(), 1);
    EXPECT_TRUE(r.reporter.lastSource().startsWith(QStringLiteral("ReadRZ7700SPMDescFile(")));
    // The binary records are built all the same.
    EXPECT_FALSE(r.record(12).isEmpty());
}

} // namespace

// The PLU CSV file: its writer's form, its reader (which reads back every
// text the writer writes, and older files too), the import by import type in
// one transaction, and the departments and main groups the PLUs need.
#include "RecordsFixture.h"

#include "exchange/records/DescriptorReader.h"
#include "exchange/records/MainGroupRows.h"
#include "exchange/records/PluCsv.h"
#include "exchange/records/PluCsvImport.h"
#include "exchange/records/BoundedLines.h"
#include "exchange/records/PluFieldCheck.h"
#include "tests/support/RowTexts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zd::records::MainGroupRows;
using zd::records::PluCsv;
using zd::records::PluCsvImport;

namespace {

// Converts to standard strings so that a failed comparison prints readable texts.
std::vector<std::string> Std(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

TEST(PluCsvForm, ValuesAreWrittenInTheLibrarysForm)
{
    // The second argument marks a text column and the third the first value of a line. A Null is
    // written as 0, quoted in a text column, and true is written as -1, also when it would be read
    // as a number later.
    EXPECT_EQ(PluCsv::ExportValue(QVariant(), true, false), QStringLiteral("'0'"));
    EXPECT_EQ(PluCsv::ExportValue(QVariant(), false, false), QStringLiteral("0"));
    EXPECT_EQ(PluCsv::ExportValue(QVariant(true), false, false), QStringLiteral("-1"));
    EXPECT_EQ(PluCsv::ExportValue(QStringLiteral("false"), false, false), QStringLiteral("0"));
    EXPECT_EQ(PluCsv::ExportValue(12.5, false, false), QStringLiteral("12.5"));
    EXPECT_EQ(PluCsv::ExportValue(QStringLiteral("O'Brien"), true, false), QStringLiteral("'O''Brien'"));
    // The first value of a line is never quoted.
    EXPECT_EQ(PluCsv::ExportValue(QStringLiteral("12"), true, true), QStringLiteral("12"));
    EXPECT_EQ(PluCsv::ExportLine({12, QStringLiteral("Apples, red"), 250}, {false, true, false}),
              QStringLiteral("12,'Apples, red',250"));
}

TEST(PluCsvForm, EveryTextTheWriterWritesIsReadBack)
{
    // The texts are chosen to look like the file's own syntax: x','y contains what would otherwise
    // end one value and start the next, and a\r\nb,c contains a line end and a comma. QString()
    // must come back empty and not as the 0 that stands for a Null.
    const QStringList texts = {QStringLiteral("Apples, red"), QStringLiteral("O'Brien"), QStringLiteral("x','y"),
                               QStringLiteral("ends in '"),   QStringLiteral("'"),       QStringLiteral("''"),
                               QStringLiteral("two\rlines"),  QStringLiteral("a\r\nb,c"), QString(),
                               QStringLiteral(" 0 ")};
    QStringList lines{QStringLiteral("PLU_No,PLU_Commodity,PLU_UPrice")};
    for (int i = 0; i < texts.size(); ++i)
        lines << PluCsv::ExportLine({i, texts[i], 1.5}, {false, true, false});
    // Records are joined with the same CR LF that one of the texts contains, so the reader has to
    // tell a line end inside quotes from the end of a record.
    const QList<QStringList> records = PluCsv::ReadRecords(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The extra record is the line of column names. The check is fatal because the loop below
    // indexes the list by position.
    ASSERT_EQ(records.size(), texts.size() + 1);
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(Std(records[i + 1]), Std({QString::number(i), texts[i], QStringLiteral("1.5")}))
            << texts[i].toStdString();
    }
}

TEST(PluCsvForm, OlderFilesWithUndoubledQuotesAndBlankLines)
{
    const QList<QStringList> records =
        PluCsv::ReadRecords(QStringLiteral("PLU_No,PLU_Commodity\n\n12,'Apples, red'\r\n13,'O'Brien'\r\n   \r\n"));
    // Five lines, one empty and one of blanks, give three records. The quote in 'O'Brien' is not
    // doubled, but a letter follows it and not a comma or line end, and it stays part of the name.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(Std(records[1]), Std({"12", "Apples, red"}));
    EXPECT_EQ(Std(records[2]), Std({"13", "O'Brien"}));
    EXPECT_EQ(Std(PluCsv::SplitCSVLine(QStringLiteral("12,'Apples, red',250"))), Std({"12", "Apples, red", "250"}));
}

TEST(PluCsvForm, AQuoteLeftOpenIsAnErrorNotTheRecordsAfterIt)
{
    struct Case {
        const char* name;
        const char* text;
        int line;   // where the open quote stands
    };
    const Case cases[] = {
        {"closed by a later text", "PLU_No,PLU_Commodity,PLU_UPrice\r\n3,'Nduja,4\r\n4,'Pears',5\r\n5,'Plums',6\r\n", 2},
        {"open to the end", "PLU_No,PLU_Commodity,PLU_UPrice\r\n3,'Nduja,4\r\n4,5\r\n", 2},
        {"open on the last line", "PLU_No,PLU_Commodity\n1,'One'\n2,'Two\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // The result is empty as a whole: in the last case the good record of PLU 1 is not
        // returned either, so a caller cannot import half a file by mistake.
        EXPECT_TRUE(PluCsv::ReadRecords(QString::fromLatin1(c.text), &error).isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("line %1").arg(c.line))) << error.toStdString();
    }
    // A text the writer broke over lines, and an older file's undoubled
    // quote on one line, are no open quotes.
    QString error;
    EXPECT_EQ(PluCsv::ReadRecords(QStringLiteral("1,'a''\r\nb'\r\n2,'O'Brien'\r\n"), &error).size(), 2);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// A case's "what" as the name of its test.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // Names within one suite have to be unique, and all punctuation turns into the same
    // underscore, so two cases must differ in more than their signs.
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Holds a database with one department, one main group and one PLU, and the PLU field table from
// the delivered descriptors. The tests run import() on a text and compare the stored rows through
// plus().
class PluImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::records::KVZStatusTable status;
        zd::records::KVZDescIndex index;
        const QString root = r.root.path();
        // The status fields are read first because reading the PLU descriptor takes them as input.
        ASSERT_FALSE(zd::records::DescriptorReader::ReadKVZStatFile(
            zd::records::DescriptorReader::descPath(root, QStringLiteral("PLU_STATUS.dsc")), status));
        ASSERT_FALSE(zd::records::DescriptorReader::ReadKVZPLUDescFile(
            zd::records::DescriptorReader::descPath(root, QStringLiteral("PLU.dsc")), status, desc, index));
        r.insert(QStringLiteral("DEPT"), {{"DP_No", 1}, {"DP_Name", "Fresh"}});
        r.insert(QStringLiteral("MG"), {{"MG_No", 10}, {"DP_No", 1}, {"MG_Name", "Cheese"}});
        // PLU 2 is the row the import types treat differently. No import text here has a PLU_Cost
        // column, so a cost of 4 afterwards means the old row lived on, and NULL means the row was
        // made anew.
        r.insert(QStringLiteral("PLU"), {{"PLU_No", 2}, {"PLU_MG", 10}, {"PLU_UPrice", 9}, {"PLU_Commodity", "Two"},
                                         {"PLU_Cost", 4}});
    }

    // Returns true when both steps succeed; after a failed parse, write() is not called. The
    // reason and the refused lines are handed out in either case, since an import of type 1 or 2
    // can succeed and still have refused lines.
    bool import(const QString& text, int type, QString* error = nullptr, QStringList* refused = nullptr)
    {
        const zd::records::FieldCodec codec(r.text, zd::records::CodecSettings{2, 3});
        const zd::records::PluFieldCheck check(desc, codec);
        PluCsvImport importer(r.db, desc, &check);
        QString why;
        const bool ok = importer.parse(text, &why) && importer.write(type, {}, &why);
        if (error)
            *error = why;
        if (refused)
            *refused = importer.refused();
        return ok;
    }

    // One string per PLU with the columns parted by | and Null as NULL, for example 2|10|9|Two|4
    // for the row made in SetUp.
    std::vector<std::string> plus()
    {
        return zd::test::RowTexts(r.db, QStringLiteral("SELECT PLU_No, PLU_MG, PLU_UPrice, PLU_Commodity, PLU_Cost "
                                                       "FROM PLU ORDER BY PLU_No"));
    }

    // One PLU that is new, one that the table already has, and one in main group 150, which has no
    // row in MG. The commodity '0' must arrive as the text 0.
    const QString file = QStringLiteral("PLU_No,PLU_MG,PLU_UPrice,PLU_Commodity\r\n"
                                        "1,10,1.5,'One, first'\r\n"
                                        "2,10,2,'O''Two'\r\n"
                                        "3,150,3,'0'\r\n");
    zd::test::RecordsRoot r;
    zd::records::KVZDescTable desc;
};

TEST_F(PluImport, TypeZeroReplacesTheTable)
{
    ASSERT_TRUE(import(file, 0));
    // PLU 2 has lost its cost of 4: the old row was removed, not updated.
    EXPECT_EQ(plus(), (std::vector<std::string>{"1|10|1.5|One, first|NULL", "2|10|2|O'Two|NULL", "3|150|3|0|NULL"}));
}

TEST_F(PluImport, TypeOneAddsOnlyNewNumbers)
{
    ASSERT_TRUE(import(file, 1));
    // The row of PLU 2 is untouched, price and commodity included, although the file gives new
    // values for both.
    EXPECT_EQ(plus(), (std::vector<std::string>{"1|10|1.5|One, first|NULL", "2|10|9|Two|4", "3|150|3|0|NULL"}));
}

TEST_F(PluImport, TypeTwoUpdatesTheFilesColumnsAndAddsTheRest)
{
    ASSERT_TRUE(import(file, 2));
    // PLU 2 takes price and commodity from the file and keeps its cost, a column the file does not
    // name.
    EXPECT_EQ(plus(), (std::vector<std::string>{"1|10|1.5|One, first|NULL", "2|10|2|O'Two|4", "3|150|3|0|NULL"}));
}

TEST_F(PluImport, TheMissingDepartmentAndMainGroupAreMade)
{
    ASSERT_TRUE(import(file, 0));
    // Group 150 is put in department 15 by MainGroupRows::DepartmentFor(), and both get names made
    // from their numbers.
    EXPECT_EQ(r.value(QStringLiteral("SELECT DP_No || ':' || MG_Name FROM MG WHERE MG_No = 150")).toString(),
              QStringLiteral("15:MG150"));
    EXPECT_EQ(r.value(QStringLiteral("SELECT DP_Name FROM DEPT WHERE DP_No = 15")).toString(), QStringLiteral("Dept15"));
    // Department 1 from SetUp and the new 15; group 10 already exists and adds none.
    EXPECT_EQ(r.value(QStringLiteral("SELECT COUNT(*) FROM DEPT")).toInt(), 2);
}

struct BadFile {
    const char* what;
    const char* text;
    int type;
    // A piece of the message the import must give, so that a file refused for some other reason
    // does not pass the test.
    const char* reason;
};

const BadFile kBadFiles[] = {
    {"no PLU in the file", "PLU_No,PLU_MG\r\n\r\n", 0, "no PLU"},
    {"unknown column", "PLU_No,Nonsense\r\n1,2\r\n", 0, "Nonsense"},
    {"status field of the record", "PLU_No,PLU_STATUS\r\n1,0000\r\n", 0, "PLU_STATUS"},
    {"more values than names", "PLU_No,PLU_MG\r\n1,10\r\n2,10,5\r\n", 0, "Line 3"},
    {"no PLU number", "PLU_No,PLU_MG\r\nabc,10\r\n", 0, "abc"},
    {"PLU number not first", "PLU_MG,PLU_No\r\n10,1\r\n", 0, "first"},
    {"a row the table refuses", "PLU_No,PLU_MG,PLU_UPrice\r\n5,10,1\r\n5,10,1\r\n", 0, "Line 3"},
    {"a time that is none", "PLU_No,PLU_SBTime\r\n5,soon\r\n", 2, "soon"},
    {"unknown import type", "PLU_No\r\n5\r\n", 3, "import type"},
    {"a quote left open", "PLU_No,PLU_Commodity,PLU_MG\r\n3,'Nduja,10\r\n4,'Pears',10\r\n", 0, "line 2"},
};

// PluImport is a plain fixture, so the parameter comes in through a second base class. This lets
// the same SetUp serve the plain and the parameterized tests.
class PluImportRefused : public PluImport, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PluImportRefused, AndNothingChanges)
{
    const BadFile& c = GetParam();
    // Type 0 replaces the table, so finding PLU 2 as it was proves that a failure midway brings
    // the old rows back.
    const auto before = plus();
    QString error;
    EXPECT_FALSE(import(QString::fromLatin1(c.text), c.type, &error));
    EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    EXPECT_EQ(plus(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, PluImportRefused, ::testing::ValuesIn(kBadFiles),
                         CaseName<BadFile>);

// Lines whose values no scale record can carry, each after one good line:
// type 0 changes nothing and names the line, types 1 and 2 store the good
// line and name the refused one with its line number and column.
struct HostileLine {
    const char* what;
    // A QString, because some lines are put together at run time and one holds a character outside
    // Latin-1.
    QString line;
    const char* reason;
};

std::vector<HostileLine> hostileLines()
{
    // The values sit just past a limit where there is one: PLU numbers 0 and 1000000 enclose
    // 1-999999. The words and the 12abc check that a number has to be read to its end, and nan and
    // inf that what a parser may accept as a number is still refused.
    return {
        {"PLU number 0", QStringLiteral("0,10,1"), "outside 1-999999"},
        {"PLU number of seven figures", QStringLiteral("1000000,10,1"), "outside 1-999999"},
        {"main group 0", QStringLiteral("7,0,1"), "PLU_MG"},
        {"negative price", QStringLiteral("7,10,-1"), "negative"},
        {"price too wide", QStringLiteral("7,10,99999999999"), "the field holds 8"},
        {"price with three decimals", QStringLiteral("7,10,1.005"), "PriceDecimalPlace"},
        {"price nan", QStringLiteral("7,10,nan"), "PLU_UPrice: \"nan\" is not a number."},
        {"price inf", QStringLiteral("7,10,inf"), "PLU_UPrice: \"inf\" is not a number."},
        {"price of a word", QStringLiteral("7,10,cheap"), "PLU_UPrice: \"cheap\" is not a number."},
        {"main group with letters after it", QStringLiteral("7,12abc,1"), "PLU_MG: \"12abc\" is not a number."},
        {"commodity of 1000 characters", QStringLiteral("7,10,1,'") + QString(1000, u'x') + QStringLiteral("'"), "at most 255"},
        {"commodity of 60000 characters", QStringLiteral("7,10,1,'") + QString(60000, u'x') + QStringLiteral("'"), "at most 255"},
        {"commodity outside the code page", QStringLiteral("7,10,1,'\u4E2D'"), "lacks"},
    };
}

class PluImportHostile : public PluImport, public ::testing::WithParamInterface<HostileLine> {};

TEST_P(PluImportHostile, TypeZeroChangesNothingOthersStoreTheGoodLines)
{
    const HostileLine& c = GetParam();
    const QString text = QStringLiteral("PLU_No,PLU_MG,PLU_UPrice,PLU_Commodity\r\n1,10,1.5,'One'\r\n") + c.line
        + QStringLiteral("\r\n");
    const auto before = plus();
    QString error;
    QStringList refused;
    EXPECT_FALSE(import(text, 0, &error, &refused));
    EXPECT_EQ(plus(), before);
    EXPECT_TRUE(error.contains(QStringLiteral("Nothing was changed"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Line 3"))) << error.toStdString();
    // Bounds the message, since the line with 60000 characters must not be quoted in full.
    EXPECT_LT(error.size(), 2000);
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        // Takes away the PLU 1 that the previous round stored, so both types start from PLU 2
        // alone.
        r.db.exec(QStringLiteral("DELETE FROM PLU WHERE PLU_No <> 2"));
        ASSERT_TRUE(import(text, type, &error, &refused)) << error.toStdString();
        EXPECT_EQ(zd::test::RowTexts(r.db, QStringLiteral("SELECT PLU_No FROM PLU ORDER BY PLU_No")),
                  (std::vector<std::string>{"1", "2"}));
        ASSERT_EQ(refused.size(), 1);
        EXPECT_TRUE(refused.front().startsWith(u"Line 3")) << refused.front().toStdString();
        EXPECT_TRUE(refused.front().contains(QLatin1String(c.reason))) << refused.front().toStdString();
    }
    // The line with main group 0 is refused, and no group row may be made for it on the way.
    EXPECT_EQ(r.value(QStringLiteral("SELECT COUNT(*) FROM MG WHERE MG_No = 0")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, PluImportHostile, ::testing::ValuesIn(hostileLines()),
                         CaseName<HostileLine>);

// The limit on a line's length works in the file reader, before the text is split into values. The
// import then treats the overlong line like any other refused line.
TEST_F(PluImport, ALineLongerThanAnyPluLineIsRefusedWhileItIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.csv"));
    {
        // The inner block closes the file, which writes out its buffer before BoundedLines reads
        // the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PLU_No,PLU_MG,PLU_UPrice,PLU_Commodity\r\n1,10,1.5,'One'\r\n7,10,1,'");
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 3; ++i)
            file.write(block);
        // The long line is the 8 bytes of 7,10,1,' then three blocks of 1048576 bytes and this
        // closing quote: 3145728 + 9 bytes.
        file.write("'\r\n8,10,2,'Eight'\r\n");
    }
    const zd::records::BoundedLines::Result read = zd::records::BoundedLines::read(path);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.lines.size(), 4);
    // The long line is not kept, only named.
    EXPECT_TRUE(read.lines[2].isEmpty());
    ASSERT_EQ(read.tooLong.size(), 1);
    EXPECT_EQ(read.tooLong.front().line, 3);
    // Its bytes as an editor counts them: without the CR LF.
    EXPECT_EQ(read.tooLong.front().bytes, (3 << 20) + 9);

    const zd::records::FieldCodec codec(r.text, zd::records::CodecSettings{2, 3});
    const zd::records::PluFieldCheck check(desc, codec);
    PluCsvImport importer(r.db, desc, &check);
    QString error;
    ASSERT_TRUE(importer.parse(read, &error)) << error.toStdString();
    EXPECT_EQ(importer.recordCount(), 2);
    ASSERT_EQ(importer.refused().size(), 1);
    EXPECT_TRUE(importer.refused().front().startsWith(u"Line 3 has")) << importer.refused().front().toStdString();
    // One refused line is enough to stop type 0. The parsed records survive the failed write, so
    // the same importer can go on with type 2.
    EXPECT_FALSE(importer.write(0, {}, &error));
    EXPECT_TRUE(importer.write(2, {}, &error)) << error.toStdString();
    EXPECT_EQ(plus(), (std::vector<std::string>{"1|10|1.5|One|NULL", "2|10|9|Two|4", "8|10|2|Eight|NULL"}));
}

TEST_F(PluImport, EmptyTimesAreTheMomentOfTheImport)
{
    // The fixture sets the clock to 10:20:30, which is what the 0 in PLU_SBTime turns into. 9:05
    // is a real time and is stored in full form as 09:05:00.
    ASSERT_TRUE(import(QStringLiteral("PLU_No,PLU_UPrice,PLU_SBTime,PLU_PAKTime\r\n7,1,0,9:05\r\n"), 0));
    EXPECT_EQ(r.value(QStringLiteral("SELECT PLU_SBTime || ' ' || PLU_PAKTime FROM PLU WHERE PLU_No = 7")).toString(),
              QStringLiteral("10:20:30 09:05:00"));
}

// A file that gives no price for a PLU: a PLU new to the table is refused
// and named (it would go to the scales at 0.00), a PLU the table holds keeps
// its stored price. PLU 2 is in the table at 9.
struct Unpriced {
    const char* what;
    const char* text;
    // The start of the refusal, with line, PLU and column, so the test also checks that each cause
    // is worded differently.
    const char* why;
};

// The price can be missing in three ways: no column, a line that stops early, or a value that is
// empty or just a blank. It is the last column in the second case so that a line can end before
// it.
const Unpriced kUnpriced[] = {
    {"no price column", "PLU_No,PLU_MG,PLU_Commodity\r\n2,10,'Two new'\r\n5,10,'Fish'\r\n",
     "Line 3 (PLU 5), column PLU_UPrice: the file has no such column"},
    {"a line that ends before the price", "PLU_No,PLU_MG,PLU_Commodity,PLU_UPrice\r\n2,10,'Two new'\r\n5,10,'Fish'\r\n",
     "Line 3 (PLU 5), column PLU_UPrice: the line ends before it"},
    {"an empty price", "PLU_No,PLU_MG,PLU_Commodity,PLU_UPrice\r\n2,10,'Two new',\r\n5,10,'Fish', \r\n",
     "Line 3 (PLU 5), column PLU_UPrice: the value is empty"},
};

class PluImportUnpriced : public PluImport, public ::testing::WithParamInterface<Unpriced> {};

// The three types run on one database in this order because types 0 and 1 leave it unchanged here,
// so type 2 still finds PLU 2 as SetUp made it.
TEST_P(PluImportUnpriced, NoPluIsStoredWithoutAPrice)
{
    const Unpriced& c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    const auto before = plus();
    QString error;
    QStringList refused;

    // Type 0 makes both PLUs anew: the file changes nothing.
    EXPECT_FALSE(import(text, 0, &error, &refused));
    EXPECT_EQ(plus(), before);
    EXPECT_TRUE(error.contains(QStringLiteral("Nothing was changed"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
    // Under type 0 the stored price of PLU 2 would go with its old row, so its line is refused as
    // well as that of PLU 5.
    EXPECT_TRUE(error.contains(QStringLiteral("Line 2 (PLU 2)"))) << error.toStdString();

    // Type 1 adds only PLU 5, which has no price: nothing is added.
    ASSERT_TRUE(import(text, 1, &error, &refused)) << error.toStdString();
    EXPECT_EQ(plus(), before);
    // PLU 2 is already in the table, so type 1 passes over its line and does not count it as
    // refused.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().startsWith(QLatin1String(c.why))) << refused.front().toStdString();

    // Type 2 updates PLU 2 and keeps its price; PLU 5 is refused.
    ASSERT_TRUE(import(text, 2, &error, &refused)) << error.toStdString();
    EXPECT_EQ(plus(), (std::vector<std::string>{"2|10|9|Two new|4"}));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().startsWith(QLatin1String(c.why))) << refused.front().toStdString();
    EXPECT_EQ(r.value(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_UPrice IS NULL")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, PluImportUnpriced, ::testing::ValuesIn(kUnpriced),
                         CaseName<Unpriced>);

// A file whose every line would make a PLU without a price holds nothing to
// take, whichever the type.
TEST_F(PluImport, AFileOfNewPlusWithoutPricesTakesNothing)
{
    const auto before = plus();
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        QString error;
        QStringList refused;
        // Fails for types 1 and 2 too. The files of PluImportUnpriced also carry a line for the
        // stored PLU 2, while here the single line is refused and none remains.
        EXPECT_FALSE(import(QStringLiteral("PLU_No,PLU_MG,PLU_Commodity\r\n5,10,'Fish'\r\n"), type, &error, &refused));
        EXPECT_EQ(plus(), before);
        EXPECT_TRUE(error.contains(QStringLiteral("Line 2 (PLU 5), column PLU_UPrice"))) << error.toStdString();
        EXPECT_EQ(refused.size(), 1);
    }
}

// A refusal reads as one sentence about one line of the file: the length of
// a text is the field's, and no reason ends twice.
TEST_F(PluImport, RefusalsReadPlainly)
{
    QStringList refused;
    QString error;
    // The 1000 letters take one byte each, so the message must say 1000 bytes against the limit of
    // 255. The good line for PLU 1 lets type 2 succeed.
    ASSERT_TRUE(import(QStringLiteral("PLU_No,PLU_MG,PLU_UPrice,PLU_Commodity\r\n1,10,1,'One'\r\n4,10,1,'")
                           + QString(1000, u'x') + QStringLiteral("'\r\n"),
                       2, &error, &refused))
        << error.toStdString();
    ASSERT_EQ(refused.size(), 1);
    const QString& line = refused.front();
    EXPECT_TRUE(line.startsWith(QStringLiteral("Line 3 (PLU 4), column PLU_Commodity: the text takes 1000 bytes; "
                                               "the field holds at most 255")))
        << line.toStdString();
    // The line number goes in front of the reason once; a reason that brought its own would make
    // the count 2.
    EXPECT_EQ(line.count(QStringLiteral("Line")), 1) << line.toStdString();
    EXPECT_FALSE(line.endsWith(QStringLiteral(".."))) << line.toStdString();
}

TEST(MainGroupRows, OneRuleForTheDepartmentOfANewGroup)
{
    // A number of up to two digits is its own department, and a longer one gives its first two
    // digits: 150 gives 15 and 1234 gives 12. 99 and 100 stand on either side of the change.
    EXPECT_EQ(MainGroupRows::DepartmentFor(42), 42);
    EXPECT_EQ(MainGroupRows::DepartmentFor(99), 99);
    EXPECT_EQ(MainGroupRows::DepartmentFor(100), 10);
    EXPECT_EQ(MainGroupRows::DepartmentFor(150), 15);
    EXPECT_EQ(MainGroupRows::DepartmentFor(1234), 12);
}

} // namespace

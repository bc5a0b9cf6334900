/*
 * Checks the SQL text helpers and the number readers against tables of input and expected output.
 * The SQL cases cover quote doubling, the number at the end of a dotted key, and a statement
 * written out with its bound values. The number cases set a lenient reader, which stops where the
 * number ends, beside strict ones that refuse the whole text. The cases need neither a database
 * nor a settings file, and no case depends on another.
 */
#include "common/SqlHelpers.h"
#include "common/TextNumbers.h"

#include <QDate>

#include <cmath>
#include <gtest/gtest.h>

using zd::SqlHelpers;
using zd::TextNumbers;

TEST(SqlHelpers, SqlQuoteDoublesEverySingleQuote)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"O'Brien", "O''Brien"},
        {"plain text", "plain text"},
        {"''", "''''"},
        {"", ""},
        {"'a'b'", "''a''b''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlHelpers::SqlQuote(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// A text without a dot is read whole, so "12" gives 12. Text that holds no number is 0 with ok
// true; ok turns false for 40000, which does not fit in 16 bits.
TEST(SqlHelpers, GetKeyNumberReadsTheNumberAfterTheLastDot)
{
    struct Case { const char* in; int out; bool ok; };
    const Case cases[] = {
        {"192.168.1.27", 27, true},
        {"12", 12, true},
        {"abc", 0, true},
        {"MG.7", 7, true},
        {"a.b", 0, true},
        {"DP.12x", 12, true},      // read as far as it reads as a number
        {"K. 3", 3, true},         // blanks before the number are skipped
        {"ST.", 0, true},
        {"N.-5", -5, true},
        {"N.32767", 32767, true},
        {"N.40000", 0, false},     // beyond 16 bits: the caller must know
    };
    for (const auto& c : cases) {
        // Preset to the opposite of what is expected, so a call that never writes the flag fails
        // the check below.
        bool ok = !c.ok;
        EXPECT_EQ(SqlHelpers::GetKeyNumber(QString::fromUtf8(c.in), &ok), c.out) << c.in;
        EXPECT_EQ(ok, c.ok) << c.in;
    }
}

// A question mark inside quotes is text and takes no value: in the third case the single parameter
// goes to the second mark. An empty QVariant shows as NULL, and numbers stay without quotes.
TEST(SqlHelpers, DisplayTextShowsBoundValuesQuoted)
{
    struct Case { const char* sql; QVariantList params; const char* out; };
    const Case cases[] = {
        {"select * from Users where UserName=?", {QStringLiteral("O'Brien")},
         "select * from Users where UserName='O''Brien'"},
        {"update PLU set PLU_UPrice=?, PLU_Tare=? where PLU_No=?", {1.5, QVariant(), 7},
         "update PLU set PLU_UPrice=1.5, PLU_Tare=NULL where PLU_No=7"},
        {"select '?' , ? from T", {QStringLiteral("x")}, "select '?' , 'x' from T"},
        {"select 1", {}, "select 1"},
        {"insert into T values (?)", {QDate(2015, 3, 5)}, "insert into T values ('2015-03-05')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlHelpers::displayText(QString::fromUtf8(c.sql), c.params), QString::fromUtf8(c.out));
}

// Blanks are skipped even between digits, so "1 2" reads as 12. An exponent counts when digits
// follow it: "1e2x" is 100, but "7e" is 7.
TEST(TextNumbers, LeadingNumberReadsAsFarAsANumberGoes)
{
    struct Case { const char* in; double out; };
    const Case cases[] = {
        {"2.6", 2.6}, {"  12 : Arial", 12}, {"1 2", 12}, {"Null: No Print", 0}, {"", 0},
        {"-3abc", -3}, {"1e2x", 100}, {"7e", 7}, {".5", 0.5}, {"+4", 4}, {"1.2.3", 1.2},
    };
    for (const auto& c : cases) {
        bool overflow = true;
        EXPECT_DOUBLE_EQ(TextNumbers::leadingNumber(QString::fromUtf8(c.in), &overflow), c.out) << c.in;
        EXPECT_FALSE(overflow) << c.in;
    }
    // A number too large for a double reads as 0, and says why.
    for (const char* huge : {"9e99999", "-1e400x"}) {
        bool overflow = false;
        EXPECT_EQ(TextNumbers::leadingNumber(QString::fromLatin1(huge), &overflow), 0) << huge;
        EXPECT_TRUE(overflow) << huge;
    }
}

TEST(TextNumbers, RoundingAndConversions)
{
    // A tie goes to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(TextNumbers::roundHalfEven(2.5), 2);
    EXPECT_EQ(TextNumbers::roundHalfEven(3.5), 4);
    EXPECT_EQ(TextNumbers::roundHalfEven(2.6), 3);
    EXPECT_EQ(TextNumbers::roundHalfEven(-2.5), -2);

    // The strict reader allows blanks around the number but nothing else, and a value outside the
    // two bounds is refused, not clamped: 200 in 0 to 100 gives no value.
    EXPECT_EQ(TextNumbers::wholeNumber(" 20 ", 0, 100), 20);
    EXPECT_EQ(TextNumbers::wholeNumber("20x", 0, 100), std::nullopt);
    EXPECT_EQ(TextNumbers::wholeNumber("", 0, 100), std::nullopt);
    EXPECT_EQ(TextNumbers::wholeNumber("200", 0, 100), std::nullopt);

    // Numbers other than zero are true, 2.5 included. Empty or unknown text gives no value, which
    // keeps it apart from a real false.
    struct B { const char* in; std::optional<bool> out; };
    const B cases[] = {{"TRUE", true}, {"false", false}, {"True", true}, {"0", false}, {"1", true},
                       {"-1", true}, {"2.5", true}, {"", std::nullopt}, {"yes", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(TextNumbers::boolean(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(TextNumbers, WholeNumbersReadAsTheGeneralParserReadsThem)
{
    // Whole numbers take a shorter road than other numbers: both must give
    // what QString::toDouble gives, sign of zero and all, at every length.
    const char* const texts[] = {"0", "-0", "7", "007", "-007", "123456789012345", "-999999999999999",
                                 "1234567890123456", "0000000000000001", "99999999999999999999", "-", "--5",
                                 "5-", "+5", "1 2", "٣", "１２", "12.0", "1e3"};
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        bool ok = false;
        const double expected = text.toDouble(&ok);
        const std::optional<double> read = TextNumbers::number(text);
        ASSERT_EQ(read.has_value(), ok && std::isfinite(expected)) << t;
        if (read) {
            EXPECT_EQ(*read, expected) << t;
            // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign that "-0" must keep needs a check
            // of its own.
            EXPECT_EQ(std::signbit(*read), std::signbit(expected)) << t;
        }
        if (ok)
            EXPECT_EQ(TextNumbers::leadingNumber(text), expected) << t;
    }
    // Leading zeros do not change the value, and the bounds still hold for a number of fifteen
    // digits.
    EXPECT_EQ(TextNumbers::wholeNumber("-000000000000042", -100, 100), -42);
    EXPECT_EQ(TextNumbers::wholeNumber("999999999999999", 0, 999999), std::nullopt);
}

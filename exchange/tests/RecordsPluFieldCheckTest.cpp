/*
 * Checks which column values the PLU field check lets through to a scale record and what reason it
 * gives for the rest. A table of single values runs through one parameterized test, which reads
 * the descriptor files of a test root, builds a codec with the case's price decimals and asks the
 * check for its reason. An empty reason means that the value can be sent; otherwise the reason
 * must contain the case's text. Two plain tests cover a whole row, where columns and values are
 * matched by position, and the counting of decimals in a written number.
 */
#include "exchange/records/PluDescriptors.h"
#include "exchange/records/PluFieldCheck.h"
#include "exchange/tests/RecordsFixture.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

using zd::records::CodecSettings;
using zd::records::FieldCodec;
using zd::records::PluDescriptors;
using zd::records::PluFieldCheck;

namespace {

// One row of the value table. The value is a QVariant because the outcome depends on its form: a
// null, a whole number, a fraction and a text each take their own cases.
struct Case {
    const char* name;
    const char* column;
    QVariant value;
    int priceDecimals;
    // Empty: the value can become its field; else a part of the reason.
    const char* refusedFor;
};

// The text holds no carriage return, so the check sees a single line of n characters, beyond the
// 255 that a text block line may have.
QString longText(qsizetype n) { return QString(n, u'a'); }

// Each name becomes part of a test's name, so it must be unique and made of letters, figures or
// underscores, or GoogleTest rejects the suite. A new column or rule needs a good value beside a
// refused one, as 999999 stands beside 1000000.
std::vector<Case> cases()
{
    return {
        {"PluNumberOne", "PLU_No", 1, 0, ""},
        {"PluNumberHighest", "PLU_No", 999999, 0, ""},
        {"PluNumberZero", "PLU_No", 0, 0, "outside 1-999999"},
        {"PluNumberSevenFigures", "PLU_No", 1000000, 0, "outside 1-999999"},
        {"PluNumberNegative", "PLU_No", -5, 0, "outside 1-999999"},
        {"PluNumberText", "PLU_No", QStringLiteral("abc"), 0, "is not a number"},
        {"PluNumberFraction", "PLU_No", 1.5, 0, "not a whole number"},
        {"PluNumberNull", "PLU_No", QVariant(), 0, "missing"},
        {"PluNumberByFieldName", "plu_no", 0, 0, "outside 1-999999"},
        {"MainGroupZero", "PLU_MG", 0, 0, "outside 1-9999"},
        {"MainGroupNull", "PLU_MG", QVariant(), 0, "the main group is missing"},
        {"MainGroupFiveFigures", "PLU_MG", 10000, 0, "outside 1-9999"},
        {"MainGroupGood", "PLU_MG", 12, 0, ""},
        {"PriceNull", "PLU_UPrice", QVariant(), 2, "the price is missing"},
        {"PriceNegative", "PLU_UPrice", -1.5, 2, "negative"},
        {"PriceHuge", "PLU_UPrice", 1e300, 2, "the field holds"},
        {"PriceElevenFigures", "PLU_UPrice", QStringLiteral("99999999999"), 0, "the field holds"},
        {"PriceExponentText", "PLU_UPrice", QStringLiteral("1E+300"), 0, "the field holds"},
        {"PriceWithCentsUnderNoDecimals", "PLU_UPrice", QStringLiteral("12.50"), 0, "PriceDecimalPlace"},
        {"PriceWithZeroCentsUnderNoDecimals", "PLU_UPrice", QStringLiteral("12.00"), 0, ""},
        {"PriceWithCentsUnderTwoDecimals", "PLU_UPrice", 12.5, 2, ""},
        {"PriceWithThreeDecimalsUnderTwo", "PLU_UPrice", QStringLiteral("1.005"), 2, "has 3 decimals"},
        {"PriceText", "PLU_UPrice", QStringLiteral("abc"), 2, "not a number"},
        {"OtherPriceNullIsSentEmpty", "PLU_Cost", QVariant(), 2, ""},
        {"OtherPriceNegative", "PLU_Cost", -2, 2, "negative"},
        {"NumberTooWideForItsField", "PLU_Tare", 123456, 0, "the field holds"},
        {"NumberThatFits", "PLU_Tare", 1234, 0, ""},
        {"NumberWithLettersAfter", "PLU_Tare", QStringLiteral("12abc"), 0, "is not a number"},
        {"NumberWithDecimals", "PLU_Tare", 1.5, 0, "not a whole number"},
        {"HexFieldTooWide", "PLU_LBFormat2", 300, 0, "does not fit"},
        {"FormatOfTheMainGroup", "PLU_LBFormat1", -1, 0, ""},
        {"ShortTextFits", "PLU_CPLUPreset", QStringLiteral("ABC"), 0, ""},
        {"ShortTextTooLong", "PLU_CPLUPreset", QStringLiteral("ABCDEFGHI"), 0, "the field holds 8"},
        {"TextWithNul", "PLU_CPLUPreset", QString(QChar(0)) + QStringLiteral("A"), 0, "control character 00"},
        {"SingleLineTextWithCrLf", "PLU_CPLUPreset", QStringLiteral("A\r\nB"), 0, "control character 0D"},
        {"TextBlockWithCrAlone", "PLU_Commodity", QStringLiteral("Line one\rLine two"), 0, ""},
        {"TextBlockWithCrLf", "PLU_Commodity", QStringLiteral("Line one\r\nLine two"), 0, "control character 0A"},
        {"TextBlockLineOf1000", "PLU_Commodity", longText(1000), 0, "at most 255"},
        {"TextBlockLineOf70000", "PLU_Commodity", longText(70000), 0, "at most 255"},
        {"TextOutsideTheCodePage", "PLU_Commodity", QStringLiteral("Price \u20AC \u4E2D"), 0, "lacks"},
        {"TextOfTheCodePage", "PLU_Commodity", QStringLiteral("Cr\u00E8me br\u00FBl\u00E9e"), 0, ""},
        {"DateThatIsNone", "PLU_SBTime", QStringLiteral("25:99:00"), 0, "not a time"},
        {"ColumnTheRecordDoesNotTake", "PLU_Name_Unknown", QStringLiteral("anything"), 0, ""},
    };
}

// GoogleTest finds this overload through the argument's namespace and uses it in failure output;
// without it a case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PluFieldCheckTable : public testing::TestWithParam<Case> {};

TEST_P(PluFieldCheckTable, RefusesExactlyWhatTheRecordCannotCarry)
{
    const Case& c = GetParam();
    // One root serves every case: only its descriptor files are read.
    static zd::test::RecordsRoot r;
    // The text cases depend on this page: windows-1252 has the euro sign and the accented letters
    // but not U+4E2D, so only the text with that character is refused.
    zd::codepage::setAnsiCodePage(QStringLiteral("windows-1252"));
    PluDescriptors plu;
    ASSERT_FALSE(plu.read(r.root.path()).has_value());
    CodecSettings settings;
    // The same price can pass or fail by this setting alone: 12.50 is refused with 0 decimals
    // because its cents would be lost, while 12.5 passes with 2.
    settings.PriceDecimalPlace = c.priceDecimals;
    const FieldCodec codec(r.text, settings);
    const PluFieldCheck check(plu.desc, codec);
    const QString why = check.whyNot(QString::fromLatin1(c.column), c.value);
    // The two outcomes need separate branches, because every string contains the empty string and
    // a good value would otherwise pass whatever reason came back.
    if (QByteArray(c.refusedFor).isEmpty()) {
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    } else {
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.refusedFor))) << why.toStdString();
        // A reason stays short whatever the value.
        EXPECT_LT(why.size(), 400);
    }
}

// The generator replaces the default numeric suffix with the case's name, so that a failing value
// can be run alone by a filter.
INSTANTIATE_TEST_SUITE_P(Values, PluFieldCheckTable, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PluFieldCheckRow, NamesEachRefusedColumnInOrder)
{
    zd::test::RecordsRoot r;
    PluDescriptors plu;
    ASSERT_FALSE(plu.read(r.root.path()).has_value());
    const FieldCodec codec(r.text, CodecSettings{2, 3});
    const PluFieldCheck check(plu.desc, codec);
    // Values pair with columns by index. Number 0 is out of range and the null price is missing,
    // while main group 5 and the text are good, which leaves two problems in the order of the
    // columns.
    const QStringList problems = check.problems({"PLU_No", "PLU_MG", "PLU_UPrice", "PLU_Commodity"},
                                                {0, 5, QVariant(), QStringLiteral("Gouda")});
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].startsWith(u"PLU_No: "));
    EXPECT_TRUE(problems[1].startsWith(u"PLU_UPrice: "));
}

// Trailing zeros carry no value, so 12.50 counts 1 and 12.00 counts 0. An exponent shifts the
// count: 1.5E-2 is 0.015 and gives 3. Text that is no number gives -1, which keeps it apart from a
// whole number's 0.
TEST(PluFieldCheckDecimals, CountsWrittenDecimalsLessTrailingZeros)
{
    EXPECT_EQ(PluFieldCheck::decimalsOf(QStringLiteral("12")), 0);
    EXPECT_EQ(PluFieldCheck::decimalsOf(QStringLiteral("12.50")), 1);
    EXPECT_EQ(PluFieldCheck::decimalsOf(QStringLiteral("12.00")), 0);
    EXPECT_EQ(PluFieldCheck::decimalsOf(QStringLiteral("0.125")), 3);
    EXPECT_EQ(PluFieldCheck::decimalsOf(QStringLiteral("1.5E-2")), 3);
    EXPECT_EQ(PluFieldCheck::decimalsOf(QStringLiteral("abc")), -1);
}

} // namespace

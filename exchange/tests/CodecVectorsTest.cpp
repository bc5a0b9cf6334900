// The field codecs in both directions: a value encoded into the hex text of
// its field, the hex text decoded back, and the values that must be refused.
#include "common/ScaleTextCodec.h"
#include "exchange/records/FieldCodec.h"
#include "platform/clock.h"
#include "platform/codepage.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

using zd::records::CodecSettings;
using zd::records::FieldCodec;
using zd::records::RecordError;

namespace {

// One row drives encoding, decoding or both. A null value skips encoding, as for BCD 80000125,
// which reads as -125. A null hex means the value must be refused and nothing is decoded. Decoding
// need not give the value back: 12.50 is stored as BCD 00001250 and reads as 1250.
struct CodecCase {
    // Also names the test, so two rows must not differ in punctuation alone.
    const char* what;
    const char* type;
    int width;
    const char* value;   // encoded (nullptr: decode only)
    const char* fonts;
    const char* hex;     // expected field; nullptr: the value is refused
    const char* decoded; // expected decoding of hex (nullptr: not checked)
};

// Prices with two decimals, weights with three.
const CodecCase kCases[] = {
    {"BCD drops the decimal point", "BCD", 4, "12.50", "0", "00001250", "1250"},
    {"BCD too long for its field is refused", "BCD", 2, "123456", "0", nullptr, nullptr},
    {"BCD of a text reads as 0", "BCD", 2, "abc", "0", "0000", "0"},
    {"BCD negative has no form", "BCD", 4, "-5", "0", nullptr, nullptr},
    {"BCD 4 bytes with leading 8 is negative", "BCD", 4, nullptr, "0", "80000125", "-125"},
    {"BCD sign rule holds for 4 bytes only", "BCD", 5, nullptr, "0", "0080000125", "80000125"},
    {"HEX", "HEX", 2, "255", "0", "00FF", "255"},
    {"BIN is HEX", "BIN", 1, "10", "0", "0A", "10"},
    {"HEX 2 bytes read signed", "HEX", 2, "-1", "0", "FFFF", "-1"},
    {"HEX 4 bytes", "HEX", 4, "65535", "0", "0000FFFF", "65535"},
    {"HEX too large is refused", "HEX", 1, "256", "0", nullptr, nullptr},
    {"HEX of an empty text is refused", "HEX", 1, "", "0", nullptr, nullptr},
    {"HEX of a text is refused", "HEX", 1, "x1", "0", nullptr, nullptr},
    {"ASCII padded with zero bytes", "ASCII", 4, "AB", "0", "41420000", "AB"},
    {"ASCII cut to its width", "ASCII", 2, "ABCD", "0", "4142", "AB"},
    {"ASCII_NOFONT with its length byte", "ASCII_NOFONT", 0, "AB", "0", "024142", ""},
    {"ASCII_TXT lines, fonts, end codes", "ASCII_TXT", 0, "AB\rC", "3", "030241420D0001430C", "ABC"},
    {"ASCII_TXT of nothing", "ASCII_TXT", 0, "", "", "0001000C", ""},
    {"ASCII_TXT font beyond a byte is refused", "ASCII_TXT", 0, "A", "300", nullptr, nullptr},
    {"BCD_PRICE ties to even, down", "BCD_PRICE", 4, "0.125", "0", "00000012", "0.12"},
    {"BCD_PRICE ties to even, up", "BCD_PRICE", 4, "0.375", "0", "00000038", "0.38"},
    {"BCD_PRICE negative decoded", "BCD_PRICE", 4, nullptr, "0", "80000125", "-1.25"},
    {"BCD_PRICE too long is refused", "BCD_PRICE", 2, "123.45", "0", nullptr, nullptr},
    {"BCD_PRICE of a text is refused", "BCD_PRICE", 4, "1,5", "0", nullptr, nullptr},
    {"BCD_WEIGHT rounds half away", "BCD_WEIGHT", 3, "1.2345", "0", "001235", "1.235"},
    {"BCD_DATE", "BCD_DATE", 3, "2024-12-31", "0", "311224", "2024-12-31"},
    {"BCD_DATE of nothing is zeros, read as no date", "BCD_DATE", 3, "0", "0", "000000", ""},
    {"BCD_DATE of a text is refused", "BCD_DATE", 3, "soon", "0", nullptr, nullptr},
    {"BCD_TIME", "BCD_TIME", 2, "09:30:00", "0", "0930", "09:30"},
    {"BCD_TIME too wide is refused", "BCD_TIME", 1, "09:30", "0", nullptr, nullptr},
    {"IPADDR decoded", "IPADDR", 4, nullptr, "0", "C0A8010A", "192.168.1.10"},
    {"HEX_PRICE decoded", "HEX_PRICE", 2, nullptr, "0", "04D2", "12.34"},
    {"OTHER unchanged", "OTHER", 2, "ABCD", "0", "ABCD", "ABCD"},
    {"unknown type gives nothing", "WHATEVER", 2, "12", "0", "", ""},
    {"BCD skips blanks inside the number", "BCD", 2, " 1 2x3", "0", "0012", "12"},
    {"HEX drops the decimal point too", "HEX", 1, "12.5", "0", "7D", "125"},
    {"HEX with an exponent", "HEX", 2, "1e3", "0", "03E8", "1000"},
    {"BCD_PRICE is exact, not binary", "BCD_PRICE", 4, "2.675", "0", "00000268", "2.68"},
    {"BCD_PRICE with an exponent", "BCD_PRICE", 4, "1e2", "0", "00010000", "100"},
    {"BCD_PRICE minus zero", "BCD_PRICE", 4, "-0.001", "0", "00000000", "0"},
    {"BCD_WEIGHT half a unit rounds up", "BCD_WEIGHT", 2, "0.0005", "0", "0001", "0.001"},
    {"BCD_TIME of one hour figure", "BCD_TIME", 2, "8:05", "0", "0805", nullptr},
    {"BCD_TIME with seconds in a wider field", "BCD_TIME", 3, "23:59:59", "0", "002359", nullptr},
    {"BCD_TIME of nothing is midnight", "BCD_TIME", 2, "0", "0", "0000", nullptr},
    {"BCD_TIME of blanks is midnight", "BCD_TIME", 2, "  ", "0", "0000", nullptr},
    {"BCD_TIME of a date and time", "BCD_TIME", 2, "2024-05-06 10:20:30", "0", "1020", nullptr},
    {"BCD_TIME of an hour beyond the day is refused", "BCD_TIME", 2, "24:00", "0", nullptr, nullptr},
    {"BCD_TIME of minutes beyond the hour is refused", "BCD_TIME", 2, "10:60", "0", nullptr, nullptr},
    {"BCD_DATE of a date and time", "BCD_DATE", 3, "2024-12-31 08:00:00", "0", "311224", nullptr},
    {"BCD_DATE in a wider field", "BCD_DATE", 4, "2024-01-02", "0", "00020124", nullptr},
    {"BCD_DATE of a day the calendar lacks is refused", "BCD_DATE", 3, "2024-02-30", "0", nullptr, nullptr},
    {"BCD_DATE too narrow is refused", "BCD_DATE", 2, "2024-12-31", "0", nullptr, nullptr},
};

// Gives the tests a field codec over a text codec of their own and a clock that stands still. text
// is declared before codec because members are built in that order and codec is built from it.
class CodecVectors : public ::testing::TestWithParam<CodecCase> {
protected:
    void SetUp() override
    {
        text.SetCodePageTables(0, 0);
        // A fixed time keeps results from depending on when the tests run. The clock is shared by
        // the process, which is why TearDown resets it.
        zd::Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(8, 0)));
    }
    void TearDown() override { zd::Clock::reset(); }

    zd::ScaleTextCodec text;
    FieldCodec codec{text, CodecSettings{2, 3, -1}};
};

TEST_P(CodecVectors, EncodesAndDecodes)
{
    const CodecCase& c = GetParam();
    const QString type = QString::fromLatin1(c.type);
    if (c.value) {
        RecordError error;
        // Prices and weights round differently: 0.125 as BCD_PRICE goes to the even 0.12, 1.2345
        // as BCD_WEIGHT goes up to 1.235. The price 2.675 gives 2.68 because its decimal figures
        // are rounded; as a double it lies just under the half.
        const std::optional<QString> hex =
            codec.CVSFieldCode(QString::fromUtf8(c.value), c.width, type, QString::fromLatin1(c.fonts), &error);
        if (c.hex) {
            ASSERT_TRUE(hex.has_value()) << error.description.toStdString();
            EXPECT_EQ(hex->toStdString(), c.hex);
        } else {
            // The message is built only when the check fails, that is when hex holds a value, so
            // it does not read an empty optional.
            EXPECT_FALSE(hex.has_value()) << "encoded as " << hex->toStdString();
            EXPECT_TRUE(error.source.startsWith(u"CVSFieldCode(")) << error.source.toStdString();
            EXPECT_FALSE(error.description.isEmpty());
        }
    }
    // Decodes the expected digits, not the ones just encoded, so a wrong encoding can neither hide
    // nor cause a decoding failure.
    if (c.hex && c.decoded) {
        RecordError error;
        EXPECT_EQ(codec.CVSBinData(QString::fromLatin1(c.hex), type, &error).toStdString(), c.decoded);
        // An empty result is not an error by itself: the date 000000 and an unknown type both give
        // empty text with no description.
        EXPECT_TRUE(error.description.isEmpty()) << error.description.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, CodecVectors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CodecCase>& info) {
                             std::string name;
                             // Letters and digits stay and the rest becomes an underscore, so "HEX
                             // 4 bytes" gives HEX_4_bytes, as gtest takes no blanks in names. The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Reuses the fixture's codec and clock for plain tests. They run without a parameter, so GetParam
// must not be called in them.
class CodecHelpers : public CodecVectors {};

TEST_F(CodecHelpers, HexToAsciiDropsFillAndControlBytes)
{
    // The bytes are 41 00 42 00; the zeros are fill and vanish, as does the 0D in the next check,
    // leaving no line break.
    EXPECT_EQ(codec.HexToAscii(QStringLiteral("41004200")), QStringLiteral("AB"));
    EXPECT_EQ(codec.HexToAscii(QStringLiteral("410D42")), QStringLiteral("AB"));
    RecordError error;
    EXPECT_TRUE(codec.HexToAscii(QStringLiteral("4G"), &error).isEmpty());
    EXPECT_EQ(error.source, QStringLiteral("HexToAscii(4G)"));
}

TEST_F(CodecHelpers, HexToTextSplitsLinesAndFonts)
{
    // Reads font 03, length 02, two bytes and 0D, then font 00, length 01, one byte and 0C. The
    // default font of the second line is listed as well.
    const FieldCodec::TextBlock block = codec.HexToText(QStringLiteral("030241420D0001430C"));
    EXPECT_EQ(block.DecodedFonts, QStringLiteral("3,0"));
    EXPECT_EQ(block.DecodedText, QStringLiteral("AB\rC"));
}

TEST_F(CodecHelpers, SqlLiteralsAndBoundValues)
{
    // A literal goes into the SQL text, so the quote is doubled; CVSDBParam below leaves it single
    // because a bound value is not parsed as SQL.
    EXPECT_EQ(FieldCodec::CVSDBField(QStringLiteral("O'Neil"), QStringLiteral("TXT")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(FieldCodec::CVSDBField(QStringLiteral("12,5"), QStringLiteral("num")), QStringLiteral("12.5"));
    EXPECT_EQ(FieldCodec::CVSDBField(QStringLiteral("2024-12-31"), QStringLiteral("DATE")),
              QStringLiteral("#2024-12-31#"));
    EXPECT_EQ(FieldCodec::CVSDBField(QStringLiteral("x"), QStringLiteral("BLOB")), QString());
    EXPECT_EQ(FieldCodec::CVSDBParam(QStringLiteral("12,5"), QStringLiteral("NUM")), QVariant(12.5));
    EXPECT_EQ(FieldCodec::CVSDBParam(QStringLiteral("7"), QStringLiteral("NUM")), QVariant(qlonglong(7)));
    EXPECT_EQ(FieldCodec::CVSDBParam(QStringLiteral("O'Neil"), QStringLiteral("TXT")), QVariant(QStringLiteral("O'Neil")));
}

// Forty digits are 20 bytes and the field's own 2 make 22, which is 16 in hex.
TEST_F(CodecHelpers, LengthFieldCountsItself)
{
    // 20 bytes of fields: the length field says 22.
    EXPECT_EQ(codec.LenData(QString(40, u'0'), 2), QStringLiteral("0016"));
    EXPECT_EQ(FieldCodec::FormatDate(QStringLiteral("241231"), QStringLiteral(" yymmdd ")), QStringLiteral("2024-12-31"));
    EXPECT_EQ(FieldCodec::CIPAddr(QStringLiteral("7F000001")), QStringLiteral("127.0.0.1"));
}

TEST_F(CodecHelpers, BackgroundBuildWritesAtMostThreeDecimals)
{
    FieldCodec background(text, CodecSettings{4, 4, 3});
    // With four decimals the digits mean 1.2345, which is rounded to 1.235; 1.2000 in the next
    // check loses its trailing zeros.
    EXPECT_EQ(background.CVSBinData(QStringLiteral("00012345"), QStringLiteral("BCD_PRICE")), QStringLiteral("1.235"));
    EXPECT_EQ(background.CVSBinData(QStringLiteral("00012000"), QStringLiteral("BCD_WEIGHT")), QStringLiteral("1.2"));
}

// 8000000000000000 is -2^63, whose positive counterpart does not fit a signed 64-bit number. The
// neighbours have 19 figures, more than a double holds, so the expected texts also show that no
// figure is lost.
TEST_F(CodecHelpers, TheSmallestSixteenFigureHexAmountIsRefused)
{
    FieldCodec prices(text, CodecSettings{2, 3});
    for (const char* type : {"HEX_PRICE", "HEX_WEIGHT"}) {
        // A new error for each type, so the first type's report cannot satisfy the checks of the
        // second.
        RecordError error;
        EXPECT_EQ(prices.CVSBinData(QStringLiteral("8000000000000000"), QString::fromLatin1(type), &error), QString());
        EXPECT_TRUE(error.source.startsWith(u"CVSBinData(8000000000000000,")) << error.source.toStdString();
        EXPECT_FALSE(error.description.isEmpty());
    }
    // Its neighbours still read.
    EXPECT_EQ(prices.CVSBinData(QStringLiteral("8000000000000001"), QStringLiteral("HEX_PRICE")),
              QStringLiteral("-92233720368547758.07"));
    EXPECT_EQ(prices.CVSBinData(QStringLiteral("7FFFFFFFFFFFFFFF"), QStringLiteral("HEX_PRICE")),
              QStringLiteral("92233720368547758.07"));
}

TEST_F(CodecHelpers, DatabaseValuesBecomePlainText)
{
    // A Null value must give a null string, not just an empty one, so the two stay
    // distinguishable.
    EXPECT_TRUE(FieldCodec::textOf(QVariant()).isNull());
    EXPECT_EQ(FieldCodec::textOf(QVariant(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(FieldCodec::textOf(QVariant(1e20)), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(FieldCodec::textOf(QVariant(qlonglong(42))), QStringLiteral("42"));
}

} // namespace

TEST(CodecRealText, StandardFormIsQtsFormWhereItIsUsed)
{
    // Stored prices, weights and odd values: the fast form and QString's
    // own must give the same figures, or records would change.
    std::vector<double> values = {0.0,   -0.0,  0.1,    0.05 * 7, 1.25,  2.675, 12345678.9, 1e-9,
                                  1e-10, 1e14,  9.99e14, 1e15,    -3.5,  1.0 / 3, 123456789012.345};
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(17);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(static_cast<double>(random() % 100000000) / 100.0);
        // The remainder is unsigned, so it is made signed before the subtraction; otherwise the
        // negative half of the range would wrap to huge numbers.
        values.push_back(static_cast<double>(static_cast<qint64>(random() % 2000000000000) - 1000000000000) / 1000.0);
        // Covers full 53-bit fractions: integers below 2^53 are exact in a double and are scaled
        // by powers from 2^-60 to 2^9.
        values.push_back(std::ldexp(static_cast<double>(random() % (1ull << 53)), static_cast<int>(random() % 70) - 60));
    }
    for (const double d : values) {
        char16_t buffer[64];
        QString storage;
        const QStringView fast = FieldCodec::realText(d, buffer, storage);
        ASSERT_EQ(fast.toString(), FieldCodec::realText(d)) << d;
    }
}

// The length byte counts bytes, not characters: A and the GBK pair D6 D0 are two characters but
// give length 03, after font 03.
TEST(CodecText, DoubleByteTextTakesItsPairsOfBytes)
{
    zd::ScaleTextCodec text;
    text.SetCodePageTables(0, 0);
    const FieldCodec codec{text, CodecSettings{2, 3, -1}};
    // The page is set after the codecs are built, so it must be looked up when the text is
    // encoded.
    ASSERT_TRUE(zd::codepage::setAnsiCodePage("GBK"));
    const auto hex = codec.CVSFieldCode(QString::fromUtf8("A\xE4\xB8\xAD"), 0, QStringLiteral("ASCII_TXT"),
                                        QStringLiteral("3"));
    // The page outlasts this test; it is set to windows-1252 before the result is checked, so that
    // a failed check cannot leave GBK to later tests.
    ASSERT_TRUE(zd::codepage::setAnsiCodePage("windows-1252"));
    ASSERT_TRUE(hex.has_value());
    EXPECT_EQ(hex->toStdString(), "030341D6D00C");
}

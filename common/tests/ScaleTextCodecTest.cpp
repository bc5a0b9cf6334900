/*
 * Checks that text for a scale turns into hex codes and back in each conversion mode, and that bad
 * hex or an absent converter gives an error instead of wrong text. Where the result depends on the
 * PC's ANSI code page, a test sets that first, then calls SetCodePageTables, whose two numbers
 * choose between plain ANSI codes, a lookup table and a converter object, and converts last. The
 * code page is shared by the whole process, while mode and converters belong to one codec.
 */
#include "common/ScaleTextCodec.h"

#include "charconv/ArabicCharConvert.h"
#include "charconv/IranCharConvert.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zd {
namespace {

// Each case may need the PC's ANSI code page of its language; the fixture
// puts the default back afterwards.
class ScaleTextCodecTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = codepage::ansiCodePage(); }
    // gtest calls TearDown even after a failed ASSERT has left the test early, so a code page set
    // by one test does not reach the next.
    void TearDown() override { codepage::setAnsiCodePage(m_saved); }

private:
    QString m_saved;
};

struct SetUpCase {
    const char* what;
    // Only 1 switches conversion on: the rows with 0 and 2 expect no converter, although their
    // modes would create one under 1.
    int setLanguageCodepage;
    int mode;
    bool createsIran;
    bool createsArabic;
};

TEST_F(ScaleTextCodecTest, SetCodePageTablesCreatesOnlyTheConverterOfTheSelectedMode)
{
    const SetUpCase cases[] = {
        {"Iran System mode", 1, 2, true, false},
        {"Arabic mode", 1, 3, false, true},
        {"852 tables", 1, 0, false, false},
        {"866 tables", 1, 1, false, false},
        {"unknown mode", 1, 4, false, false},
        {"conversion off, Iran System mode", 0, 2, false, false},
        {"conversion off, Arabic mode", 2, 3, false, false},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row runs with empty slots and again with both filled, which shows that a converter
        // the mode does not need is left in place, not released.
        for (bool slotsFilledBefore : {false, true}) {
            ScaleTextCodec codec;
            if (slotsFilledBefore) {
                codec.CreateIranConverter();
                codec.CreateArabicConverter();
            }
            // The addresses are kept as integers because the call may destroy the old converter,
            // and a pointer to a destroyed object must not be used, not even in a comparison.
            const auto iranBefore = reinterpret_cast<std::uintptr_t>(codec.IranConverter());
            const auto arabicBefore = reinterpret_cast<std::uintptr_t>(codec.ArabicConverter());

            EXPECT_FALSE(codec.SetCodePageTables(c.setLanguageCodepage, c.mode));

            // The tables must come out the same for each row, even with conversion off; the mode
            // does not change their content.
            EXPECT_EQ(codec.Tables(), BuildCodePageTables());
            const auto iranAfter = reinterpret_cast<std::uintptr_t>(codec.IranConverter());
            const auto arabicAfter = reinterpret_cast<std::uintptr_t>(codec.ArabicConverter());
            if (c.createsIran) {
                EXPECT_NE(iranAfter, 0u);
                // With filled slots this can be relied on only if the new converter is made while
                // the old one still exists. Were the old one freed first, the allocator could hand
                // out the same address again.
                EXPECT_NE(iranAfter, iranBefore);
            } else {
                EXPECT_EQ(iranAfter, iranBefore);
            }
            if (c.createsArabic) {
                EXPECT_NE(arabicAfter, 0u);
                EXPECT_NE(arabicAfter, arabicBefore);
            } else {
                EXPECT_EQ(arabicAfter, arabicBefore);
            }
        }
    }
}

TEST_F(ScaleTextCodecTest, SecondCallKeepsTablesAndReplacesTheConverter)
{
    ScaleTextCodec codec;
    codec.SetCodePageTables(1, 3);
    // A copy, so the check after the second call compares with the earlier state and not with the
    // codec's current tables.
    const CodePageTables first = codec.Tables();
    const auto arabicFirst = reinterpret_cast<std::uintptr_t>(codec.ArabicConverter());
    EXPECT_FALSE(codec.SetCodePageTables(1, 3));
    EXPECT_EQ(codec.Tables(), first);
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(codec.ArabicConverter()), arabicFirst);
    EXPECT_EQ(codec.IranConverter(), nullptr);
}

struct CodecCase {
    const char* what;
    const char* ansiCodePage;
    int setLanguageCodepage;
    int mode;
    QString text;
    QString hex;
};

TEST_F(ScaleTextCodecTest, TextAndHexBothWays)
{
    // The same word gives 9DA264AB through the table of mode 0, but A3F3649F, its windows-1250
    // codes, in the unknown mode 7. The Iran System and Arabic rows run under windows-1252, which
    // has no Arabic letters, so that code page cannot supply their codes. The Iran System row also
    // shows the order turned round: the first word ends up as the last four bytes, F491F3A8.
    const CodecCase cases[] = {
        {"852 table: Polish letters", "windows-1250", 1, 0, u"Łódź"_qs, u"9DA264AB"_qs},
        {"852 table: small l with caron", "windows-1250", 1, 0, u"ľa"_qs, u"9561"_qs},
        {"866 table: Russian word", "windows-1251", 1, 1, u"Привет"_qs, u"8FE0A8A2A5E2"_qs},
        {"866 table: capital Io", "windows-1251", 1, 1, u"Ёж"_qs, u"F0A6"_qs},
        {"Iran System converter", "windows-1252", 1, 2, u"سلام دنیا"_qs, u"91FEF7A220F491F3A8"_qs},
        {"Arabic converter", "windows-1252", 1, 3, u"محمد 123 abc"_qs,
         u"20B1B2B320616263CFE5CDE5"_qs},
        {"conversion off: ANSI codes", "windows-1252", 0, 0, u"Café 5€"_qs, u"436166E9203580"_qs},
        {"unknown mode: ANSI codes", "windows-1250", 1, 7, u"Łódź"_qs, u"A3F3649F"_qs},
        {"control characters get two digits", "windows-1252", 1, 0, u"\n\t"_qs, u"0A09"_qs},
        {"empty", "windows-1252", 1, 2, QString(), QString()},
    };
    for (const CodecCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(codepage::setAnsiCodePage(QString::fromLatin1(c.ansiCodePage)));
        ScaleTextCodec codec;
        codec.SetCodePageTables(c.setLanguageCodepage, c.mode);
        QString error;
        // value_or takes error by reference and reads it only after the conversion has filled it
        // in, so a failed conversion shows its message in the test output.
        EXPECT_EQ(codec.AsciiToHex(c.text, &error).value_or(error), c.hex);
        EXPECT_EQ(codec.HexToAscii(c.hex, &error).value_or(error), c.text);
    }
}

TEST_F(ScaleTextCodecTest, TablesChangeWhatTheScaleGets)
{
    struct OneWay {
        const char* what;
        const char* ansiCodePage;
        int mode;
        bool toScale;
        QString from;
        QString to;
    };
    // A character that became a blank cannot be recovered, so these rows check one direction each.
    // The names give scale codes in decimal: 150 is hex 96 and 149 is hex 95.
    const OneWay cases[] = {
        {"no-break space reaches the scale as a blank", "windows-1250", 0, true, u"a\u00A0b"_qs,
         u"612062"_qs},
        {"capital L with caron reaches the scale as a blank", "windows-1250", 0, true, u"Ľ"_qs,
         u"20"_qs},
        {"scale code 150 reads as a blank", "windows-1250", 0, false, u"96"_qs, u" "_qs},
        {"scale code 149 reads as small l with caron", "windows-1250", 0, false, u"95"_qs, u"ľ"_qs},
        {"numero sign from the scale reads as a blank", "windows-1251", 1, false, u"FC"_qs, u" "_qs},
        {"lower-case hex is read too", "windows-1251", 1, false, u"8fe0"_qs, u"Пр"_qs},
    };
    for (const OneWay& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(codepage::setAnsiCodePage(QString::fromLatin1(c.ansiCodePage)));
        ScaleTextCodec codec;
        codec.SetCodePageTables(1, c.mode);
        const std::optional<QString> result = c.toScale ? codec.AsciiToHex(c.from) : codec.HexToAscii(c.from);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.to);
    }
}

TEST_F(ScaleTextCodecTest, EveryByteSurvivesTheAnsiCodePage)
{
    for (const char* page : {"windows-1252", "windows-1250", "windows-1251", "windows-1256"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(codepage::setAnsiCodePage(QString::fromLatin1(page)));
        ScaleTextCodec codec;
        codec.SetCodePageTables(0, 0);
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        // toHex gives lower-case digits, while the codec writes upper-case ones.
        const QString hex = QString::fromLatin1(all.toHex().toUpper());
        const std::optional<QString> text = codec.HexToAscii(hex);
        ASSERT_TRUE(text.has_value());
        // Each byte, zero included, must become exactly one UTF-16 unit.
        ASSERT_EQ(text->size(), 256);
        EXPECT_EQ(codec.AsciiToHex(*text), hex);
    }
    // Windows-1252 leaves five codes undefined; they stand for the C1 control
    // characters of the same number.
    ASSERT_TRUE(codepage::setAnsiCodePage(u"windows-1252"_qs));
    ScaleTextCodec codec;
    for (char16_t c : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        // All five codes are above 0F, so number() gives two digits without padding.
        const QString hex = QString::number(c, 16).toUpper();
        EXPECT_EQ(codec.HexToAscii(hex), QString(QChar(c)));
        EXPECT_EQ(codec.AsciiToHex(QString(QChar(c))), hex);
    }
}

TEST_F(ScaleTextCodecTest, MissingConverterIsAnError)
{
    ScaleTextCodec codec;
    codec.SetCodePageTables(1, 2);
    // Releasing the converter leaves mode 2 in force, so the codec has to report an error and not
    // fall back to ANSI codes.
    codec.ReleaseIranConverter();
    QString error;
    EXPECT_FALSE(codec.AsciiToHex(u"سلام"_qs, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the first message cannot satisfy the check on the second failure.
    error.clear();
    EXPECT_FALSE(codec.HexToAscii(u"A8"_qs, &error).has_value());
    EXPECT_FALSE(error.isEmpty());

    codec.SetCodePageTables(1, 3);
    codec.ReleaseArabicConverter();
    EXPECT_FALSE(codec.TextToScaleBytes(u"سلام"_qs).has_value());
    EXPECT_FALSE(codec.ScaleBytesToText("\xEF").has_value());
    // Creating the converter is enough to recover, without another SetCodePageTables. The four
    // letters give three bytes here, so text and byte lengths may differ.
    codec.CreateArabicConverter();
    EXPECT_EQ(codec.TextToScaleBytes(u"سلام"_qs), QByteArray("\xEF\x9E\xD3"));
}

TEST_F(ScaleTextCodecTest, BadHexIsRefused)
{
    ScaleTextCodec codec;
    codec.SetCodePageTables(0, 0);
    // An odd digit count, a letter past F, a blank, a 0x prefix and a non-ASCII character.
    // QByteArray::fromHex skips characters that are not hex digits, so it would not refuse these
    // by itself.
    for (const QString& hex : {u"414"_qs, u"4G"_qs, u"41 42"_qs, u"0x41"_qs, u"é1"_qs}) {
        SCOPED_TRACE(hex.toStdString());
        QString error;
        EXPECT_FALSE(codec.HexToAscii(hex, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
} // namespace zd

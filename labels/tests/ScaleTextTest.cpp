// Texts in the scale's code as hexadecimal text, both ways, under every
// setting: the plain code page, the tables, both converters and a
// double-byte code page.
#include "common/ErrorReporter.h"
#include "common/ScaleTextCodec.h"
#include "labels/model/ScaleText.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <utility>

using namespace zd;
using namespace zd::tagcraft;

namespace {

class ScaleTextTest : public ::testing::Test {
protected:
    // The code page is set outside the fixture and outlives it, so it is saved and put back;
    // otherwise a test that switches to GBK would change the results of those run after it.
    void SetUp() override { m_saved = codepage::ansiCodePage(); }
    void TearDown() override { codepage::setAnsiCodePage(m_saved); }

    ScaleText text(int setLanguageCodepage, int mode)
    {
        // Each call sets the fixture's one codec again, so a ScaleText from an earlier call should
        // not be relied on once another setting has been asked for.
        codec.SetCodePageTables(setLanguageCodepage, mode);
        return ScaleText(codec, &reporter);
    }
    QString encode(const ScaleText& t, const QString& s)
    {
        QString error;
        // A failure becomes part of the returned text, so a failed comparison shows its reason.
        // The error can be read in the same expression because the encoding call is finished
        // before the argument of value_or is evaluated.
        return t.EncodeScaleText(s, &error).value_or(QStringLiteral("failed: ") + error);
    }

    ScaleTextCodec codec;
    ErrorReporter reporter;
    QString m_saved;
};

struct HexCase {
    const char* what;
    int setLanguageCodepage;
    int mode;
    QString text;
    QString hex;
};

TEST_F(ScaleTextTest, EncodesAndDecodes)
{
    // Each byte becomes two upper-case digits, so "AB" gives 41 and 42. The last case sets mode 1
    // but leaves the first setting at 0, and the byte E9 has to come out unmapped.
    const HexCase cases[] = {
        {"empty", 0, 0, QString(), QString()},
        {"plain", 0, 0, QStringLiteral("AB"), QStringLiteral("4142")},
        {"code page byte", 0, 0, QStringLiteral("caf\u00e9"), QStringLiteral("636166E9")},
        {"Iran System converter, Latin letters", 1, 2, QStringLiteral("AB"), QStringLiteral("4142")},
        {"Arabic converter, Latin letters", 1, 3, QStringLiteral("AB"), QStringLiteral("4142")},
        {"gate off keeps the tables out", 0, 1, QStringLiteral("\u00e9"), QStringLiteral("E9")},
    };
    for (const HexCase& c : cases) {
        const ScaleText t = text(c.setLanguageCodepage, c.mode);
        EXPECT_EQ(encode(t, c.text), c.hex) << c.what;
        EXPECT_EQ(t.ASCToString(c.hex), c.text) << c.what;
    }
    EXPECT_EQ(reporter.reportCount(), 0);
}

TEST_F(ScaleTextTest, TheDesignersReadingRules)
{
    const ScaleText t = text(0, 0);
    // Control characters do not survive the round trip: a tab is written as 09 but dropped on
    // reading, just as the 0D between 41 and 42 is dropped below.
    EXPECT_EQ(encode(t, QStringLiteral("\t")), "09");
    EXPECT_EQ(t.ASCToString(QStringLiteral("09")), ""); // 00 to 0F carry nothing
    EXPECT_EQ(t.ASCToString(QStringLiteral("410D42")), "AB");
    // With an odd number of digits the last one is read alone, as the value 4. It is kept as a
    // character, although a full pair below 10 would be dropped.
    EXPECT_EQ(t.ASCToString(QStringLiteral("414")), QStringLiteral("A") + QChar(4));
    EXPECT_EQ(t.ASCToString(QStringLiteral("4140")), "A@");
    EXPECT_EQ(t.ASCToString(QStringLiteral("6162")), "ab");
    EXPECT_EQ(reporter.reportCount(), 0);
}

TEST_F(ScaleTextTest, TablesMapTheUpperHalf)
{
    for (int set : {0, 1}) {
        const ScaleText t = text(1, set);
        const auto& encodeTable = set == 0 ? codec.AnsiToScaleTable0() : codec.AnsiToScaleTable1();
        const auto& decodeTable = set == 0 ? codec.ScaleToAnsiTable0() : codec.ScaleToAnsiTable1();
        // The tables cover only bytes from 80 up, so byte E9 is found at index E9 - 80 = 69. Each
        // direction is checked against its own table, without assuming that one is the inverse of
        // the other.
        const QString pcChar = codepage::fromAnsi(QByteArray(1, char(0xE9)));
        EXPECT_EQ(encode(t, pcChar), QString::number(encodeTable[0x69], 16).toUpper()) << set;
        EXPECT_EQ(t.ASCToString(QStringLiteral("E9")),
                  codepage::fromAnsi(QByteArray(1, static_cast<char>(decodeTable[0x69]))))
            << set;
    }
}

TEST_F(ScaleTextTest, ConvertersCarryTheirScripts)
{
    const QString farsi = QStringLiteral("\u0633\u0644\u0627\u0645"); // salam
    for (int mode : {2, 3}) {
        const ScaleText t = text(1, mode);
        const QString hex = encode(t, farsi);
        ASSERT_FALSE(hex.startsWith("failed")) << hex.toStdString();
        EXPECT_EQ(hex.size() % 2, 0);
        EXPECT_FALSE(hex.contains(u'?')) << mode;
        // The text read back need not equal the original, so it is only required to be non-empty.
        // What has to hold is that encoding it again gives the same bytes.
        const QString back = t.ASCToString(hex);
        EXPECT_FALSE(back.isEmpty()) << mode;
        EXPECT_EQ(encode(t, back), hex) << mode; // the scale's bytes are stable both ways
    }
    EXPECT_EQ(reporter.reportCount(), 0);
}

TEST_F(ScaleTextTest, DoubleByteTextsComeBackAsTheyWent)
{
    for (const char* page : {"GBK", "Big5", "Shift_JIS", "EUC-KR"}) {
        ASSERT_TRUE(codepage::setAnsiCodePage(QString::fromLatin1(page))) << page;
        const ScaleText t = text(0, 0);
        // Single-byte and double-byte characters are mixed so that a reader that loses step
        // between them is caught; the closing B also checks the step after the last pair.
        const QString sample = QString::fromLatin1(page) == QLatin1String("EUC-KR")
                                   ? QStringLiteral("A\uD55C\uAE00")           // A + Hangul
                                   : QStringLiteral("A\u4E2D\u6587\u3002B"); // A + CJK + B
        const QString hex = encode(t, sample);
        EXPECT_EQ(hex.left(2), "41") << page;
        EXPECT_EQ(t.ASCToString(hex), sample) << page << " " << hex.toStdString();
    }
    ASSERT_TRUE(codepage::setAnsiCodePage(QStringLiteral("GBK")));
    const ScaleText t = text(0, 0);
    EXPECT_EQ(t.ASCToString(QStringLiteral("B0A1")), QStringLiteral("\u554A"));
    // A lead byte of 81 to 8F decodes with its pair too (the Japanese rule
    // of reading 8140 as two bytes gives way to the code page).
    EXPECT_EQ(t.ASCToString(encode(t, QStringLiteral("\u4E02"))), QStringLiteral("\u4E02"));
}

TEST_F(ScaleTextTest, AnInvalidDigitIsReportedAndGivesWhatWasReadBefore)
{
    const ScaleText t = text(0, 0);
    // Reading stops at ZZ, so the valid 42 after it is not decoded, and the whole input appears in
    // the reported source.
    EXPECT_EQ(t.ASCToString(QStringLiteral("41ZZ42")), "A");
    EXPECT_EQ(reporter.reportCount(), 1);
    EXPECT_EQ(reporter.lastSource(), "ASCToString(41ZZ42)");
    EXPECT_EQ(reporter.source(), "Zoltdesk"); // the reporter's own title is back as the source
}

// A character the code page has no code for would reach the scale as "?":
// the text is refused instead, with or without the tables.
TEST_F(ScaleTextTest, ACharacterTheCodePageLacksIsRefused)
{
    ASSERT_TRUE(codepage::setAnsiCodePage(QStringLiteral("windows-1252")));
    // The pairs stand for no tables, the first table set and the second. In the sample
    // windows-1252 has the second and third letters but not the first and last, and the error has
    // to name the missing first one.
    for (const auto& [gate, mode] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}}) {
        const ScaleText t = text(gate, mode);
        QString error;
        EXPECT_FALSE(t.EncodeScaleText(QStringLiteral("\u0141\u00f3d\u017a"), &error)) << gate << mode;
        EXPECT_TRUE(error.contains(QStringLiteral("\u0141"))) << error.toStdString();
    }
    // The same page accepts the middle letters as F3 and 64, so the refusal is not for non-ASCII
    // text as such.
    EXPECT_EQ(encode(text(0, 0), QStringLiteral("\u00f3d")), "F364");
}

TEST_F(ScaleTextTest, AMissingConverterIsAFailureNotAnEmptyText)
{
    const ScaleText t = text(1, 2);
    // The converter is released after the setting is made, so mode 2 still asks for it. The failed
    // encoding reaches the caller through error alone; the single report counted below comes from
    // the decoding.
    codec.ReleaseIranConverter();
    QString error;
    EXPECT_FALSE(t.EncodeScaleText(QStringLiteral("AB"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(t.ASCToString(QStringLiteral("4142")), "AB"); // read without the converter, reported
    EXPECT_EQ(reporter.reportCount(), 1);
}

} // namespace

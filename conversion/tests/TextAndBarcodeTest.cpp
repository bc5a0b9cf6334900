// Texts cut into scale lines with their fonts, and the 14 figures of
// barcode data built from the formats in use.
#include "conversion/morph/BarcodeInfo.h"
#include "conversion/morph/HostValues.h"
#include "conversion/morph/TextAndFonts.h"
#include "conversion/tests/MorphFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace morphtest;
using zd::morph::BarInfoTable;
using zd::morph::HostValues;
using zd::morph::TextAndFonts;

// Checks three helpers that turn host text into stored values. Texts are cut into lines with one
// font for each line, barcode data is put together from rows of BARCODE_LIST, and numbers and
// dates are normalised. The barcode tests write their rows first and then load a fresh
// BarInfoTable, because the table answers from what it has read. The other tests need no database.
TEST(FormatTextAndFonts, CutsByCharacterCount)
{
    struct Case {
        const char* name;
        const char* text;
        int max;
        const char* fonts;
        // The fonts joined by commas, a tab, then the lines joined by "\r". "ABCDEF" at 5 makes
        // two lines, so the font "3" is repeated as "3,3". Blank text has no line and leaves the
        // tab alone.
        const char* result;
    } cases[] = {
        {"empty", "", 5, "3", "\t"},
        {"blank", "    ", 5, "3", "\t"},
        {"exactly the length", "ABCDE", 5, "3", "3\tABCDE"},
        {"one more", "ABCDEF", 5, "3", "3,3\tABCDE\rF"},
        {"three lines", "AAABBBCC", 3, "3", "3,3,3\tAAA\rBBB\rCC"},
        {"end spaces go, inner ones stay", "  AB CD  ", 3, "1", "1,1\tAB \rCD"},
        {"a line break counts as a character", "AB\rCD", 3, "2", "2,2\tAB\r\rCD"},
        {"no length cuts nothing", "ABCDEF", 0, "4", "4\tABCDEF"},
    };
    // Trimming comes before cutting: "  AB CD  " becomes "AB CD", and cutting at 3 gives "AB " and
    // "CD". In "AB\rCD" the break fills the third place, so it stays in the first line and the
    // joining "\r" follows it.
    for (const Case& c : cases) {
        EXPECT_EQ(TextAndFonts::FormatTextAndFonts(QString::fromLatin1(c.text), static_cast<qint16>(c.max),
                                                   QString::fromLatin1(c.fonts)),
                  QString::fromLatin1(c.result))
            << c.name;
    }
}

class Barcodes : public MorphTest {
protected:
    void SetUp() override
    {
        MorphTest::SetUp();
        // The rows a test adds must be the whole list, since the number of rows read is checked
        // too.
        Exec(QStringLiteral("DELETE FROM BARCODE_LIST"));
    }
    void Add(int code, const char* type, int items, const char* flags, bool used = true)
    {
        Exec(QStringLiteral("INSERT INTO BARCODE_LIST (BAR_Code, BAR_Type, ItemNum, FlagStat, DigitalNum, IsUsed) "
                            "VALUES (?, ?, ?, ?, 13, ?)"),
             {code, QString::fromLatin1(type), items, QString::fromLatin1(flags), used ? 1 : 0});
    }
    // Folds result and error into one string, so that a test can compare either with a single
    // expectation. The table is read again on each call and picks up rows added just before.
    QString Ean(int format, const char* type, int barFlag, int flag1, int flag2, const char* code)
    {
        BarInfoTable table;
        EXPECT_FALSE(table.ReadDBBarInfo(db));
        QString error;
        return table
            .CreateEANData(static_cast<qint16>(format), QString::fromLatin1(type), static_cast<qint16>(barFlag),
                           static_cast<qint16>(flag1), static_cast<qint16>(flag2), QString::fromLatin1(code), &error)
            .value_or(QStringLiteral("error: ") + error);
    }
};

TEST_F(Barcodes, TheDataOfAFormat)
{
    Add(7, "EAN", 5, "10");
    Add(8, "EAN", 5, "99");
    Add(9, "EAN", 5, "00");
    Add(1, "ITF", 6, "11");
    Add(4, "EAN", 3, "11");
    // FlagStat "10" keeps the first flag and puts 0 in place of the second: 2, 0, then 00123
    // padded to ItemNum 5, six zeros, and barFlag 1 at the end, 14 figures in all.
    EXPECT_EQ(Ean(7, "EAN", 1, 2, 5, "123"), QStringLiteral("20001230000001"));
    // With "99" the two flag places are gone, so the code comes first and the filler grows to
    // eight zeros.
    EXPECT_EQ(Ean(8, "EAN", 1, 2, 5, "123"), QStringLiteral("00123000000001"));
    // With "00" both flag places stay but hold 0, which moves the code two figures to the right.
    EXPECT_EQ(Ean(9, "EAN", 1, 2, 5, "123"), QStringLiteral("00001230000001"));
    // Flags 2 and 1, then 000042 padded to 6. The figure before the last is 9 here, where the EAN
    // data has 0.
    EXPECT_EQ(Ean(1, "ITF", 0, 2, 1, "42"), QStringLiteral("21000042000090"));
    // Longer codes are not shortened: the filler shrinks.
    EXPECT_EQ(Ean(4, "EAN", 0, 2, 1, "1234567"), QStringLiteral("21123456700000"));
    // A code that is not a number stays as it is.
    EXPECT_EQ(Ean(4, "EAN", 0, 2, 1, "A1"), QStringLiteral("21A10000000000"));
}

TEST_F(Barcodes, FailuresAreReported)
{
    Add(4, "EAN", 3, "11");
    Add(5, "EAN", 3, "11", false);
    EXPECT_TRUE(Ean(4, "ean", 0, 2, 1, "1").startsWith(QStringLiteral("error: ")));   // the key keeps its case
    EXPECT_TRUE(Ean(5, "EAN", 0, 2, 1, "1").startsWith(QStringLiteral("error: ")));   // not in use
    // Two flags and 13 figures of code already make 15, more than the 14 that fit.
    EXPECT_TRUE(Ean(4, "EAN", 0, 2, 1, "1234567890123").startsWith(QStringLiteral("error: ")));
}

TEST_F(Barcodes, NegativeCodesAreLeftOutAndTheFirstRowOfAKeyKeepsIt)
{
    Add(-1, "EAN", 0, "00");
    Add(3, "EAN", 4, "11");
    Add(3, "ITF", 6, "11");
    BarInfoTable table;
    table.ReadDBBarInfo(db);
    // Two rows remain because the key is code and type together: 3 with EAN and 3 with ITF are
    // separate entries.
    EXPECT_EQ(table.rows().size(), 2u);
    EXPECT_EQ(table.find(-1, QStringLiteral("EAN")), nullptr);
    ASSERT_NE(table.find(3, QStringLiteral("EAN")), nullptr);
    EXPECT_EQ(table.find(3, QStringLiteral("EAN"))->ItemNum, 4);
    EXPECT_EQ(table.find(3, QStringLiteral("ITF"))->ItemNum, 6);
}

TEST(HostValues, NumbersAndDates)
{
    EXPECT_EQ(HostValues::number(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_FALSE(HostValues::number(QStringLiteral("12,5")));
    EXPECT_FALSE(HostValues::number(QString()));
    EXPECT_EQ(HostValues::numberText(1234 / 100.0), QStringLiteral("12.34"));
    // The sum is 0.30000000000000004 as a double; the text must not carry that noise.
    EXPECT_EQ(HostValues::numberText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(HostValues::zeroPadded(QStringLiteral("345"), 20), QStringLiteral("00000000000000000345"));
    // Surplus leading zeros go as well: "0012" at width 3 becomes "012". Significant figures are
    // not cut, as the 23-figure number below shows.
    EXPECT_EQ(HostValues::zeroPadded(QStringLiteral("0012"), 3), QStringLiteral("012"));
    EXPECT_EQ(HostValues::zeroPadded(QStringLiteral("ABC"), 5), QStringLiteral("ABC"));
    EXPECT_EQ(HostValues::zeroPadded(QStringLiteral("12345678901234567890123"), 20),
              QStringLiteral("12345678901234567890123"));
    struct DateCase {
        const char* text;
        const char* stored; // "" when not a date
    } dates[] = {
        {"2024-05-01", "2024-05-01"},
        {"2024/5/1", "2024-05-01"},
        {"2024.05.01 13:45", "2024-05-01 13:45:00"},
        {"2024-05-01T08:00:09", "2024-05-01 08:00:09"},
        {" 2024-05-01 ", "2024-05-01"},
        {"2024-02-30", ""},
        {"01/05/2024", ""},
        {"13:45", ""},
        {"", ""},
    };
    // A time in the input adds a time to the stored text, with seconds filled in as 00. A refused
    // date is compared as an empty string, so one table holds both outcomes.
    for (const DateCase& d : dates) {
        const auto value = HostValues::date(QString::fromLatin1(d.text));
        EXPECT_EQ(value ? HostValues::dateText(*value) : QString(), QString::fromLatin1(d.stored)) << d.text;
    }
}

} // namespace

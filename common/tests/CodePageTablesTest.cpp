/*
 * Checks the four tables that map codes 128 to 255 of one code page to another, with glibc's iconv
 * as the independent reference. ConvertByte gives the expected byte for a code, and TableCases
 * lists the entries that differ from it, so a table entry that changes fails unless its exception
 * changes too. Further tests pin chosen values, the lower bound of 32 and the way back through the
 * opposite table, with DecodeByte telling which codes are letters. Tables are indexed by code
 * minus 128 throughout.
 */
#include "common/CodePageTables.h"

#include <QString>
#include <gtest/gtest.h>

#include <iconv.h>
#include <map>

namespace zd {
namespace {

// One byte from one code page to another through glibc's iconv, or -1 when
// the target has no such character.
int ConvertByte(const char* from, const char* to, int code)
{
    iconv_t cd = iconv_open(to, from);
    // iconv_open signals failure with -1 cast to its handle type, not with null. The separate
    // result -2 keeps a missing converter apart from a missing character: the table test must
    // assert on it before its loop, which turns any negative result into 32.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -2;
    char in = static_cast<char>(code);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A single output byte leaves outLeft at 7 of 8. Anything longer or empty is no usable table
    // value and counts as missing, even when iconv itself reports success.
    if (rc == static_cast<size_t>(-1) || sizeof out - outLeft != 1)
        return -1;
    // Without the unsigned cast, codes from 128 up would come back negative and look like
    // failures.
    return static_cast<unsigned char>(out[0]);
}

// Gives the UTF-16 character behind one byte. A byte that does not decode to exactly one 16-bit
// unit gives the null QChar, which is neither a letter nor Cyrillic, so the tests below pass over
// it.
QChar DecodeByte(const char* from, int code)
{
    // The byte order is named because glibc puts a byte order mark in front of plain UTF-16, which
    // would make four bytes and fail the length check.
    iconv_t cd = iconv_open("UTF-16LE", from);
    char in = static_cast<char>(code);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || sizeof out - outLeft != 2)
        return QChar();
    return QChar(char16_t(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8)));
}

struct TableCase {
    const char* what;
    const char* from;
    const char* to;
    // A pointer to member, so one loop can pick each of the four tables from the same object.
    CodePageTable CodePageTables::*table;
    std::map<int, int> exceptions; // source code -> value kept instead of the published one
};

// Code 149 goes to 190 and 190 back to 149, so that code survives the round trip, while 150 and
// 188 give a blank.
const std::vector<TableCase>& TableCases()
{
    static const std::vector<TableCase> cases = {
        {"table 1, 852 to 1250", "CP852", "CP1250", &CodePageTables::ScaleToAnsiTable0,
         {{149, 190}, {150, 32}, {170, 32}}},
        {"table 2, 1250 to 852", "CP1250", "CP852", &CodePageTables::AnsiToScaleTable0,
         {{160, 32}, {172, 32}, {173, 32}, {188, 32}, {190, 149}}},
        {"table 3, 866 to 1251", "CP866", "CP1251", &CodePageTables::ScaleToAnsiTable1,
         {{252, 32}, {253, 32}, {255, 32}}},
        {"table 4, 1251 to 866", "CP1251", "CP866", &CodePageTables::AnsiToScaleTable1,
         {{160, 32}}},
    };
    return cases;
}

TEST(CodePageTables, EveryEntryIsThePublishedMappingOrItsException)
{
    const CodePageTables tables = BuildCodePageTables();
    for (const TableCase& c : TableCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(ConvertByte(c.from, c.to, 'A'), -2) << "iconv lacks " << c.from;
        const CodePageTable& table = tables.*c.table;
        for (int code = 128; code < 256; ++code) {
            const auto exception = c.exceptions.find(code);
            int expected = ConvertByte(c.from, c.to, code);
            // A character the target lacks is expected as a blank.
            if (expected < 0)
                expected = 32;
            if (exception != c.exceptions.end()) {
                // An exception equal to iconv's own answer fails, so the lists cannot gather
                // entries that no longer differ.
                EXPECT_NE(expected, exception->second) << "code " << code << " is no exception";
                expected = exception->second;
            }
            EXPECT_EQ(table[code - 128], expected) << "code " << code;
        }
    }
}

TEST(CodePageTables, TellingRows)
{
    const CodePageTables t = BuildCodePageTables();
    struct Row {
        const CodePageTable& table;
        int code;
        int value;
    };
    // Literal values, so these rows hold whatever iconv is installed.
    const Row rows[] = {
        {t.ScaleToAnsiTable0, 128, 199}, {t.ScaleToAnsiTable0, 133, 249},
        {t.ScaleToAnsiTable0, 138, 213}, {t.ScaleToAnsiTable0, 149, 190},
        {t.ScaleToAnsiTable0, 150, 32},  {t.AnsiToScaleTable0, 138, 230},
        {t.AnsiToScaleTable0, 142, 166}, {t.AnsiToScaleTable0, 190, 149},
        {t.AnsiToScaleTable0, 188, 32},  {t.AnsiToScaleTable0, 160, 32},
        {t.ScaleToAnsiTable1, 128, 192}, {t.ScaleToAnsiTable1, 160, 224},
        {t.ScaleToAnsiTable1, 240, 168}, {t.AnsiToScaleTable1, 160, 32},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.table[r.code - 128], r.value) << "code " << r.code;
    for (int code = 176; code <= 223; ++code)
        EXPECT_EQ(t.ScaleToAnsiTable1[code - 128], 32) << "box drawing " << code;
    for (int code = 192; code <= 255; ++code) {
        // Code page 866 keeps the letters in two runs: 239 goes to 175, but 240 jumps to 224.
        const int expected = code <= 239 ? code - 64 : code - 16;
        EXPECT_EQ(t.AnsiToScaleTable1[code - 128], expected) << "Cyrillic letter " << code;
    }
}

TEST(CodePageTables, NoEntryIsBelowBlank)
{
    const CodePageTables t = BuildCodePageTables();
    for (const CodePageTable* table :
         {&t.ScaleToAnsiTable0, &t.AnsiToScaleTable0, &t.ScaleToAnsiTable1, &t.AnsiToScaleTable1})
        for (int v : *table)
            EXPECT_GE(v, 32);
}

TEST(CodePageTables, CentralEuropeanLettersComeBackFromTheScale)
{
    const CodePageTables t = BuildCodePageTables();
    int letters = 0;
    for (int code = 128; code < 256; ++code) {
        const int ansi = t.ScaleToAnsiTable0[code - 128];
        // A value below 128, such as the blank, has no row in the opposite table and would give a
        // negative index, so it stands for itself.
        const int back = ansi >= 128 ? t.AnsiToScaleTable0[ansi - 128] : ansi;
        if (DecodeByte("CP852", code).isLetter()) {
            ++letters;
            if (code == 150)
                EXPECT_EQ(back, 32) << "small l with caron";
            else
                EXPECT_EQ(back, code) << "letter " << code;
        }
    }
    // Guards the loop: if decoding failed for every code, no letter would be checked and the test
    // would pass empty.
    EXPECT_EQ(letters, 82) << "letters of code page 852 in its upper half";
    EXPECT_EQ(t.AnsiToScaleTable0[t.ScaleToAnsiTable0[240 - 128] - 128], 32) << "soft hyphen";
    EXPECT_EQ(t.AnsiToScaleTable0[t.ScaleToAnsiTable0[255 - 128] - 128], 32) << "no-break space";
}

TEST(CodePageTables, CyrillicLettersAndKeptSignsComeBackFromTheScale)
{
    const CodePageTables t = BuildCodePageTables();
    for (int code = 128; code < 256; ++code) {
        const QChar c = DecodeByte("CP866", code);
        const bool cyrillic = c.unicode() >= 0x0400 && c.unicode() <= 0x04FF;
        // The degree sign and the middle dot. Other signs are skipped, as codes such as 252 and
        // 255 become blanks and cannot return.
        const bool keptSign = c == QChar(0x00B0) || c == QChar(0x00B7);
        if (!cyrillic && !keptSign)
            continue;
        const int ansi = t.ScaleToAnsiTable1[code - 128];
        // Fatal, because the next line would otherwise index below zero.
        ASSERT_GE(ansi, 128) << "code " << code;
        EXPECT_EQ(t.AnsiToScaleTable1[ansi - 128], code) << "code " << code;
    }
}

TEST(CodePageTables, InitBuildsTheProgramTablesAgainWithTheSameValues)
{
    InitCodepageTables();
    // A copy, so the second initialisation cannot alter what it is compared with.
    const CodePageTables first = ProgramCodepageTables();
    InitCodepageTables();
    EXPECT_EQ(ProgramCodepageTables(), first);
    EXPECT_EQ(ProgramCodepageTables(), BuildCodePageTables());
}

} // namespace
} // namespace zd

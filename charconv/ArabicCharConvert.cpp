#include "charconv/ArabicCharConvert.h"

#include "charconv/DigitFolding.h"
#include "platform/codepage.h"

#include <array>
#include <utility>

namespace zd {
namespace {

struct ArabicForm {
    char16_t letter; // 0 for the lam-alef ligatures
    unsigned char final, initial, medial, isolated;
};

constexpr int kBaseLetterRows = 36;
constexpr int kLamAlefRow = 36;
constexpr int kLamAlefHamzaRow = 37;
constexpr int kLamAlefMaddaRow = 38;

// Where code page 864 has no glyph for a form, the glyph that serves in that
// position stands in (isolated beh as final, final alef as medial, ...).
// Yeh with hamza above uses 9B, 9C and 9F, which code page 864 leaves empty.
constexpr std::array<ArabicForm, 39> kArabicFormTable = {{
    {0x0630, 0xD0, 0xD0, 0xD0, 0xD0}, // 0 thal
    {0x062F, 0xCF, 0xCF, 0xCF, 0xCF}, // 1 dal
    {0x062C, 0xAD, 0xCC, 0xCC, 0xAD}, // 2 jeem
    {0x062D, 0xAE, 0xCD, 0xCD, 0xAE}, // 3 hah
    {0x062E, 0xAF, 0xCE, 0xCE, 0xAF}, // 4 khah
    {0x0647, 0xF3, 0xE7, 0xF4, 0xF3}, // 5 heh
    {0x0639, 0xC5, 0xD9, 0xEC, 0xDF}, // 6 ain
    {0x063A, 0xED, 0xDA, 0xF7, 0xEE}, // 7 ghain
    {0x0641, 0xBA, 0xE1, 0xE1, 0xBA}, // 8 feh
    {0x0642, 0xF8, 0xE2, 0xE2, 0xF8}, // 9 qaf
    {0x062B, 0xAB, 0xCB, 0xCB, 0xAB}, // 10 theh
    {0x0635, 0xBE, 0xD5, 0xD5, 0xBE}, // 11 sad
    {0x0636, 0xEB, 0xD6, 0xD6, 0xEB}, // 12 dad
    {0x0637, 0xD7, 0xD7, 0xD7, 0xD7}, // 13 tah
    {0x0643, 0xFC, 0xE3, 0xE3, 0xFC}, // 14 kaf
    {0x0645, 0xEF, 0xE5, 0xE5, 0xEF}, // 15 meem
    {0x0646, 0xF2, 0xE6, 0xE6, 0xF2}, // 16 noon
    {0x062A, 0xAA, 0xCA, 0xCA, 0xAA}, // 17 teh
    {0x0627, 0xA8, 0xC7, 0xA8, 0xC7}, // 18 alef
    {0x0644, 0xFB, 0xE4, 0xE4, 0xFB}, // 19 lam
    {0x0628, 0xA9, 0xC8, 0xC8, 0xA9}, // 20 beh
    {0x064A, 0xF6, 0xEA, 0xEA, 0xFD}, // 21 yeh
    {0x0633, 0xBC, 0xD3, 0xD3, 0xBC}, // 22 seen
    {0x0634, 0xBD, 0xD4, 0xD4, 0xBD}, // 23 sheen
    {0x0638, 0xD8, 0xD8, 0xD8, 0xD8}, // 24 zah
    {0x0632, 0xD2, 0xD2, 0xD2, 0xD2}, // 25 zain
    {0x0648, 0xE8, 0xE8, 0xE8, 0xE8}, // 26 waw
    {0x0629, 0xC9, 0xC9, 0xC9, 0xC9}, // 27 teh marbuta
    {0x0649, 0xF5, 0xE9, 0xF5, 0xE9}, // 28 alef maksura
    {0x0631, 0xD1, 0xD1, 0xD1, 0xD1}, // 29 reh
    {0x0624, 0xC4, 0xC4, 0xC4, 0xC4}, // 30 waw with hamza above
    {0x0621, 0xC1, 0xC1, 0xC1, 0xC1}, // 31 hamza
    {0x0623, 0xA5, 0xC3, 0xA5, 0xC3}, // 32 alef with hamza above
    {0x0622, 0xA2, 0xC2, 0xA2, 0xC2}, // 33 alef with madda above
    {0x0626, 0x9C, 0x9F, 0x9F, 0x9B}, // 34 yeh with hamza above
    {0x0625, 0xA8, 0xC7, 0xA8, 0xC7}, // 35 alef with hamza below
    {0, 0x9E, 0x9D, 0x9E, 0x9D},      // 36 lam with alef
    {0, 0x9A, 0x99, 0x9A, 0x99},      // 37 lam with alef with hamza above
    {0, 0xFA, 0xF9, 0xFA, 0xF9},      // 38 lam with alef with madda above
}};

// Row of each base letter in U+0600..U+06FF; -1 for none.
constexpr std::array<signed char, 256> kLetterRow = [] {
    std::array<signed char, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int row = kBaseLetterRows - 1; row >= 0; --row)
        t[kArabicFormTable[row].letter - 0x0600] = static_cast<signed char>(row);
    return t;
}();

// Letter of each glyph code: the first base-letter row holding the code in
// any form wins (A8 and C7 read as plain alef); 0 where no row has it.
constexpr std::array<char16_t, 256> kCodeLetter = [] {
    std::array<char16_t, 256> t{};
    for (int row = kBaseLetterRows - 1; row >= 0; --row) {
        const ArabicForm& f = kArabicFormTable[row];
        for (unsigned char code : {f.final, f.initial, f.medial, f.isolated})
            t[code] = f.letter;
    }
    return t;
}();

// Alef of each lam-alef ligature code, for codes no base letter uses.
constexpr std::array<char16_t, 256> kLigatureAlef = [] {
    std::array<char16_t, 256> t{};
    const std::pair<int, char16_t> ligatures[] = {
        {kLamAlefRow, 0x0627}, {kLamAlefHamzaRow, 0x0623}, {kLamAlefMaddaRow, 0x0622}};
    for (const auto& [row, alef] : ligatures) {
        const ArabicForm& f = kArabicFormTable[row];
        for (unsigned char code : {f.final, f.initial, f.medial, f.isolated})
            t[code] = alef;
    }
    return t;
}();

constexpr char16_t kDualJoining[] = {
    0x062C, 0x062D, 0x062E, 0x0647, 0x0639, 0x063A, 0x0641, 0x0642,
    0x062B, 0x0635, 0x0636, 0x0637, 0x0643, 0x0645, 0x0646, 0x062A,
    0x0644, 0x0628, 0x064A, 0x0633, 0x0634, 0x0638, 0x0626};
constexpr char16_t kRightJoining[] = {
    0x0627, 0x0623, 0x0622, 0x062F, 0x0630, 0x0631, 0x0632,
    0x0648, 0x0624, 0x0629, 0x0649, 0x0625, 0x0626};

enum JoinFlags : unsigned char { kDual = 1, kRight = 2 };

constexpr std::array<unsigned char, 256> kJoining = [] {
    std::array<unsigned char, 256> t{};
    for (char16_t c : kDualJoining)
        t[c - 0x0600] |= kDual;
    for (char16_t c : kRightJoining)
        t[c - 0x0600] |= kRight;
    return t;
}();

unsigned char JoiningOf(char16_t c)
{
    return (c >= 0x0600 && c <= 0x06FF) ? kJoining[c - 0x0600] : 0;
}

// Reverses a text into visual order while every maximal stretch of "run"
// characters (Latin text, punctuation, digits) keeps its reading order.
template <typename Text, typename IsRun>
Text ReverseKeepingRuns(const Text& text, IsRun isRun)
{
    Text result;
    result.reserve(text.size());
    qsizetype i = text.size() - 1;
    while (i >= 0) {
        if (!isRun(text[i])) {
            result.append(text[i]);
            --i;
            continue;
        }
        qsizetype start = i;
        while (start > 0 && isRun(text[start - 1]))
            --start;
        result.append(text.sliced(start, i - start + 1));
        i = start - 1;
    }
    return result;
}

bool IsScaleDigit(unsigned char b) { return b >= 0xB0 && b <= 0xB9; }

} // namespace

bool IsDualJoining(char16_t c) { return JoiningOf(c) & kDual; }
bool IsRightJoining(char16_t c) { return JoiningOf(c) & kRight; }

QByteArray UniCode2ArabSys(const QString& text, bool forceReverse)
{
    const qsizetype n = text.size();
    auto at = [&text](qsizetype k) { return charconv::FoldEasternDigit(text[k].unicode()); };

    QByteArray out;
    out.reserve(n);
    bool hasArabic = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = at(i);
        if (c >= u'0' && c <= u'9') {
            out.append(static_cast<char>(0xB0 + (c - u'0')));
            continue;
        }
        if (c < 0x0621 || c >= 0x8000) {
            out.append(c < 0x80 ? static_cast<char>(c)
                                : static_cast<char>(codepage::ansiCode(QChar(c))));
            continue;
        }
        const int letterRow = (c <= 0x06FF) ? kLetterRow[c - 0x0600] : -1;
        if (letterRow < 0) {
            // Persian letters, vowel marks, tatweel and the like have no glyph
            // here; a question mark shows the gap instead of a wrong letter.
            out.append('?');
            continue;
        }
        hasArabic = true;
        bool nextJoins = i + 1 < n && (JoiningOf(at(i + 1)) & (kDual | kRight));
        const bool prevJoins = i > 0 && (JoiningOf(at(i - 1)) & kDual);
        int row = letterRow;
        if (c == 0x0644 && nextJoins) {
            int ligature = -1;
            switch (at(i + 1)) {
            case 0x0627:
            case 0x0625:
                ligature = kLamAlefRow;
                break;
            case 0x0623:
                ligature = kLamAlefHamzaRow;
                break;
            case 0x0622:
                ligature = kLamAlefMaddaRow;
                break;
            default:
                break;
            }
            if (ligature >= 0) {
                row = ligature;
                nextJoins = false;
                ++i; // the alef is part of the ligature
            }
        }
        const ArabicForm& f = kArabicFormTable[row];
        unsigned char code;
        if (prevJoins && nextJoins)
            code = f.medial;
        else if (prevJoins)
            code = f.final;
        else if (nextJoins)
            code = f.initial;
        else
            code = f.isolated;
        out.append(static_cast<char>(code));
    }

    if (hasArabic || forceReverse) {
        return ReverseKeepingRuns(out, [](char b) {
            const auto u = static_cast<unsigned char>(b);
            return u < 0x80 || IsScaleDigit(u);
        });
    }
    // Without Arabic letters the scale gets the plain digits.
    for (char& b : out) {
        const auto u = static_cast<unsigned char>(b);
        if (IsScaleDigit(u))
            b = static_cast<char>('0' + (u - 0xB0));
    }
    return out;
}

QString ArabSys2UniCode(const QByteArray& bytes, bool forceReverse)
{
    QString out;
    out.reserve(bytes.size() + bytes.size() / 8);
    bool hasArabic = false;
    for (char ch : bytes) {
        const auto a = static_cast<unsigned char>(ch);
        if (IsScaleDigit(a)) {
            out.append(QChar(char16_t(u'0' + (a - 0xB0))));
            continue;
        }
        if (a < 0x80) {
            out.append(QChar(char16_t(a)));
            continue;
        }
        hasArabic = true;
        if (const char16_t letter = kCodeLetter[a]) {
            out.append(QChar(letter));
            continue;
        }
        if (const char16_t alef = kLigatureAlef[a]) {
            // Still in visual order here: the alef stands left of the lam.
            out.append(QChar(alef));
            out.append(QChar(char16_t(0x0644)));
            continue;
        }
        out.append(u'x');
    }
    if (hasArabic || forceReverse) {
        // Arabic letters lie above U+007F, so only ASCII and the digits keep
        // their order.
        return ReverseKeepingRuns(out, [](QChar c) { return c.unicode() < 0x80; });
    }
    return out;
}

QString ArabicCharConvert::ArabSys2Uni(const QByteArray& sArb1256SysChar) const
{
    return ArabSys2UniCode(sArb1256SysChar, false);
}

QByteArray ArabicCharConvert::Uni2ArabSys(const QString& sUniCodeChar) const
{
    return UniCode2ArabSys(sUniCodeChar, false);
}

} // namespace zd

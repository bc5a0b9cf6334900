#include "charconv/IranCharConvert.h"

#include "charconv/DigitFolding.h"
#include "platform/codepage.h"

#include <array>
#include <utility>
#include <vector>

namespace zd {
namespace {

struct IranForm {
    unsigned char isolated, final, initial, medial;
    bool joinsNext;
};

constexpr int kLatinRow = 50;
constexpr int kOtherRow = 36;

// One row per letter index. Letters that never join the next letter carry
// their isolated code as initial form and their final code as medial form,
// so the form choice needs only the neighbours.
constexpr std::array<IranForm, 51> kIranFormTable = {{
    {0x8D, 0x91, 0x8D, 0x91, false}, // 0 alef with madda above
    {0x90, 0x91, 0x90, 0x91, false}, // 1 alef
    {0x92, 0x92, 0x93, 0x93, true},  // 2 beh
    {0x94, 0x94, 0x95, 0x95, true},  // 3 peh
    {0x96, 0x96, 0x97, 0x97, true},  // 4 teh
    {0x98, 0x98, 0x99, 0x99, true},  // 5 theh
    {0x9A, 0x9A, 0x9B, 0x9B, true},  // 6 jeem
    {0x9C, 0x9C, 0x9D, 0x9D, true},  // 7 tcheh
    {0x9E, 0x9E, 0x9F, 0x9F, true},  // 8 hah
    {0xA0, 0xA0, 0xA1, 0xA1, true},  // 9 khah
    {0xA2, 0xA2, 0xA2, 0xA2, false}, // 10 dal
    {0xA3, 0xA3, 0xA3, 0xA3, false}, // 11 thal
    {0xA4, 0xA4, 0xA4, 0xA4, false}, // 12 reh
    {0xA5, 0xA5, 0xA5, 0xA5, false}, // 13 zain
    {0xA6, 0xA6, 0xA6, 0xA6, false}, // 14 jeh
    {0xA7, 0xA7, 0xA8, 0xA8, true},  // 15 seen
    {0xA9, 0xA9, 0xAA, 0xAA, true},  // 16 sheen
    {0xAB, 0xAB, 0xAC, 0xAC, true},  // 17 sad
    {0xAD, 0xAD, 0xAE, 0xAE, true},  // 18 dad
    {0xAF, 0xAF, 0xAF, 0xAF, true},  // 19 tah
    {0xE0, 0xE0, 0xE0, 0xE0, true},  // 20 zah
    {0xE1, 0xE2, 0xE4, 0xE3, true},  // 21 ain
    {0xE5, 0xE6, 0xE8, 0xE7, true},  // 22 ghain
    {0xE9, 0xE9, 0xEA, 0xEA, true},  // 23 feh
    {0xEB, 0xEB, 0xEC, 0xEC, true},  // 24 qaf
    {0xED, 0xED, 0xEE, 0xEE, true},  // 25 kaf, keheh
    {0xEF, 0xEF, 0xF0, 0xF0, true},  // 26 gaf
    {0xF1, 0xF1, 0xF3, 0xF3, true},  // 27 lam
    {0xF4, 0xF4, 0xF5, 0xF5, true},  // 28 meem
    {0xF6, 0xF6, 0xF7, 0xF7, true},  // 29 noon
    {0xF8, 0xF8, 0xF8, 0xF8, false}, // 30 waw
    {0xF9, 0xF9, 0xFB, 0xFA, true},  // 31 heh
    {0xFD, 0xFC, 0xFE, 0xFE, true},  // 32 yeh, Farsi yeh
    {0xFD, 0xFC, 0x8E, 0x8E, true},  // 33 yeh with hamza above
    {0x8F, 0x8F, 0x8F, 0x8F, false}, // 34 hamza
    {0, 0, 0, 0, false},             // 35
    {0x20, 0x20, 0x20, 0x20, false}, // 36 every other character
    {0x8C, 0x8C, 0x8C, 0x8C, false}, // 37 Arabic question mark
    {0x8A, 0x8A, 0x8A, 0x8A, false}, // 38 Arabic comma
    {0x8B, 0x8B, 0x8B, 0x8B, true},  // 39 tatweel glyph, used by no character
    {0, 0, 0, 0, false},             // 40
    {0, 0, 0, 0, false},             // 41
    {0, 0, 0, 0, false},             // 42
    {0, 0, 0, 0, false},             // 43
    {0, 0, 0, 0, false},             // 44
    {0, 0, 0, 0, false},             // 45
    {0, 0, 0, 0, false},             // 46
    {0, 0, 0, 0, false},             // 47
    {0, 0, 0, 0, false},             // 48
    {0, 0, 0, 0, false},             // 49
    {0, 0, 0, 0, false},             // 50 Latin letters, digits, punctuation
}};

// Letter index of U+0600..U+06FF; -1 means "not listed".
constexpr std::array<signed char, 256> kArabicBlockIndex = [] {
    std::array<signed char, 256> t{};
    for (auto& v : t)
        v = -1;
    const std::pair<char16_t, signed char> listed[] = {
        {0x0622, 0},  {0x0627, 1},  {0x0628, 2},  {0x067E, 3},  {0x062A, 4},
        {0x062B, 5},  {0x062C, 6},  {0x0686, 7},  {0x062D, 8},  {0x062E, 9},
        {0x062F, 10}, {0x0630, 11}, {0x0631, 12}, {0x0632, 13}, {0x0698, 14},
        {0x0633, 15}, {0x0634, 16}, {0x0635, 17}, {0x0636, 18}, {0x0637, 19},
        {0x0638, 20}, {0x0639, 21}, {0x063A, 22}, {0x0641, 23}, {0x0642, 24},
        {0x0643, 25}, {0x06A9, 25}, {0x06AF, 26}, {0x0644, 27}, {0x0645, 28},
        {0x0646, 29}, {0x0648, 30}, {0x0647, 31}, {0x064A, 32}, {0x06CC, 32},
        {0x0626, 33}, {0x0621, 34}, {0x061F, 37}, {0x060C, 38},
    };
    for (const auto& [code, index] : listed)
        t[code - 0x0600] = index;
    return t;
}();

// Unicode letter of each Iran System code; 0 where the code page has none.
constexpr std::array<char16_t, 256> kIranDecodeTable = [] {
    std::array<char16_t, 256> t{};
    auto set = [&t](std::initializer_list<int> codes, char16_t letter) {
        for (int code : codes)
            t[code] = letter;
    };
    set({0x20}, 0x0020);
    set({0x8A}, 0x060C);
    set({0x8B}, 0x0640);
    set({0x8C}, 0x061F);
    set({0x8D}, 0x0622);
    set({0x8E}, 0x0626);
    set({0x8F}, 0x0621);
    set({0x90, 0x91}, 0x0627);
    set({0x92, 0x93}, 0x0628);
    set({0x94, 0x95}, 0x067E);
    set({0x96, 0x97}, 0x062A);
    set({0x98, 0x99}, 0x062B);
    set({0x9A, 0x9B}, 0x062C);
    set({0x9C, 0x9D}, 0x0686);
    set({0x9E, 0x9F}, 0x062D);
    set({0xA0, 0xA1}, 0x062E);
    set({0xA2}, 0x062F);
    set({0xA3}, 0x0630);
    set({0xA4}, 0x0631);
    set({0xA5}, 0x0632);
    set({0xA6}, 0x0698);
    set({0xA7, 0xA8}, 0x0633);
    set({0xA9, 0xAA}, 0x0634);
    set({0xAB, 0xAC}, 0x0635);
    set({0xAD, 0xAE}, 0x0636);
    set({0xAF}, 0x0637);
    set({0xE0}, 0x0638);
    set({0xE1, 0xE2, 0xE3, 0xE4}, 0x0639);
    set({0xE5, 0xE6, 0xE7, 0xE8}, 0x063A);
    set({0xE9, 0xEA}, 0x0641);
    set({0xEB, 0xEC}, 0x0642);
    set({0xED, 0xEE}, 0x06A9);
    set({0xEF, 0xF0}, 0x06AF);
    set({0xF1, 0xF3}, 0x0644);
    set({0xF4, 0xF5}, 0x0645);
    set({0xF6, 0xF7}, 0x0646);
    set({0xF8}, 0x0648);
    set({0xF9, 0xFA, 0xFB}, 0x0647);
    set({0xFC, 0xFD, 0xFE}, 0x06CC);
    return t;
}();

bool BreaksJoin(int index)
{
    return (index >= 34 && index <= 39) || index == kLatinRow;
}

// The byte of a character copied as it is: its code in the ANSI code page.
char AnsiByte(QChar c)
{
    if (c.unicode() < 0x80)
        return static_cast<char>(c.unicode());
    return static_cast<char>(codepage::ansiCode(c));
}

void TrimSpaces(QByteArray& bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    while (end > begin && bytes[end - 1] == ' ')
        --end;
    bytes = bytes.mid(begin, end - begin);
}

void TrimSpaces(QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    text = text.mid(begin, end - begin);
}

} // namespace

int UniCode2Num(char16_t c)
{
    if (c >= 0x21 && c <= 0x7F)
        return kLatinRow;
    if (c >= 0x0600 && c <= 0x06FF) {
        const int index = kArabicBlockIndex[c - 0x0600];
        if (index >= 0)
            return index;
    }
    return kOtherRow;
}

QByteArray UniCode2IranSys(const QString& text)
{
    // Two blanks of padding on each side let every letter look at both
    // neighbours without a bounds check, and count as "not joining".
    const qsizetype n = text.size();
    std::vector<char16_t> padded(static_cast<size_t>(n) + 4, u' ');
    std::vector<unsigned char> index(padded.size(), kOtherRow);
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = charconv::FoldEasternDigit(text[k].unicode());
        padded[k + 2] = c;
        index[k + 2] = static_cast<unsigned char>(UniCode2Num(c));
    }

    QByteArray out;
    out.reserve(n);
    // Zero-based: text characters are at 2 .. n+1; walk from the last to the first.
    qsizetype i = n + 1;
    while (i >= 2) {
        // Latin text, digits and a single blank between them keep their
        // reading order: collect that stretch and copy it as it stands.
        const qsizetype runEnd = i;
        while (i > 1 && (index[i] == kLatinRow ||
                         (index[i] == kOtherRow && index[i - 1] == kLatinRow &&
                          index[i + 1] == kLatinRow)))
            --i;
        for (qsizetype k = i + 1; k <= runEnd; ++k)
            out.append(AnsiByte(QChar(padded[k])));
        if (i < 2)
            break;

        const IranForm& cur = kIranFormTable[index[i]];
        const bool prevJoins = kIranFormTable[index[i - 1]].joinsNext;
        const bool nextBreaks = BreaksJoin(index[i + 1]);
        unsigned char code;
        if (!prevJoins && nextBreaks)
            code = cur.isolated;
        else if (prevJoins && nextBreaks)
            code = cur.final;
        else if (!prevJoins)
            code = cur.initial;
        else
            code = cur.medial;
        out.append(static_cast<char>(code));
        --i;
    }
    TrimSpaces(out);
    return out;
}

QString IranSys2UniCode(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    // Zero-based byte at position k of the text; positions below 0 are the
    // two blanks of padding in front.
    auto byteAt = [&bytes](qsizetype k) -> unsigned char {
        return k < 0 ? 0x20 : static_cast<unsigned char>(bytes[k]);
    };

    QString out;
    out.reserve(n);
    qsizetype i = n - 1;
    while (i >= 0) {
        const unsigned char b = byteAt(i);
        if (b >= 0x80 || b == 0x20) {
            const char16_t letter = kIranDecodeTable[b];
            // A code the Iran System page leaves empty reads as a question
            // mark, so a damaged text still shows where something was.
            out.append(letter ? QChar(letter) : QChar(u'?'));
            --i;
            continue;
        }
        // Characters below 7F travel in reading order as long as their left
        // neighbour is below 7F as well.
        const qsizetype runEnd = i;
        while (i >= 0 && ((byteAt(i) >= 0x21 && byteAt(i) <= 0x7E) ||
                          (byteAt(i) < 0x7F && byteAt(i - 1) < 0x7F)))
            --i;
        if (i == runEnd) {
            // DEL, or a control character next to a glyph code: no run
            // starts here, but the character is kept as it is.
            out.append(QChar(char16_t(b)));
            --i;
            continue;
        }
        for (qsizetype k = i + 1; k <= runEnd; ++k)
            out.append(QChar(char16_t(byteAt(k))));
    }
    TrimSpaces(out);
    return out;
}

QByteArray IranCharConvert::Uni2IrSys(const QString& sUniCodeChar) const
{
    return UniCode2IranSys(sUniCodeChar);
}

QString IranCharConvert::IrSys2Uni(const QByteArray& sIranSysChar) const
{
    return IranSys2UniCode(sIranSysChar);
}

} // namespace zd

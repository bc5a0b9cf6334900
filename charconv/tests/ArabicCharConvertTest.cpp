/*
 * Checks the Arabic scale conversion in both directions against hand-written glyph codes, then
 * against itself. Two tables pair a Unicode text with its codes and are run through the class, one
 * table for encoding and one for decoding. The forced reversal is reached through the free
 * functions, because the class methods pass false for it. A round trip and counts of the joining
 * classes close the gaps between single cases. The tests share no state and can run in any order.
 */
#include "charconv/ArabicCharConvert.h"

#include <gtest/gtest.h>

namespace zd {
namespace {

// Qt's hex decoder skips characters that are not hex digits, so the codes can be written with
// blanks between them.
QByteArray Bytes(const char* hex) { return QByteArray::fromHex(hex); }

// One pair of text and glyph codes. The encoding test feeds text and expects codes, the decoding
// test does the reverse, so a row need not hold in both directions.
struct GlyphCase {
    const char* what;
    QString text;
    QByteArray codes;
};

TEST(ArabicCharConvert, Uni2ArabSysShapesLettersInVisualOrder)
{
    // In the second row seen takes its initial form D3, lam and alef merge into the final ligature
    // 9E, and meem stands alone as EF because an alef never joins onward. Reversing D3 9E EF gives
    // the expected bytes.
    const std::vector<GlyphCase> cases = {
        {"empty", QString(), QByteArray()},
        {"lam-alef ligature in a word", u"سلام"_qs, Bytes("EF 9E D3")},
        {"digits and Latin keep reading order at the left", u"محمد 123 abc"_qs,
         Bytes("20 B1 B2 B3 20 61 62 63 CF E5 CD E5")},
        {"no Arabic: plain digits, order unchanged", u"abc 123"_qs, QByteArray("abc 123")},
        {"no Arabic: ANSI codes B0-B9 become digits", u"25° ²"_qs, QByteArray("250 2")},
        {"lam with alef with hamza below takes plain lam-alef", u"لإ"_qs, Bytes("9D")},
        {"lam with alef with hamza above", u"لأ"_qs, Bytes("99")},
        {"lam with alef with madda above", u"لآ"_qs, Bytes("F9")},
        {"ligature after a joining letter is final", u"بلا"_qs, Bytes("9E C8")},
        {"letter after a ligature does not join back", u"لاب"_qs, Bytes("A9 9D")},
        {"lam before a non-alef stays lam", u"لب"_qs, Bytes("A9 E4")},
        {"heh in three forms", u"ههه"_qs, Bytes("F3 F4 E7")},
        {"ain in three forms", u"ععع"_qs, Bytes("C5 EC D9")},
        {"ain isolated", u"ع"_qs, Bytes("DF")},
        {"yeh with hamza isolated", u"ئ"_qs, Bytes("9B")},
        {"yeh with hamza initial", u"ئب"_qs, Bytes("A9 9F")},
        {"yeh with hamza final", u"بئ"_qs, Bytes("9C C8")},
        {"alef maksura final", u"بى"_qs, Bytes("F5 C8")},
        {"alef with hamza below alone", u"إ"_qs, Bytes("C7")},
        {"hamza joins neither side", u"بءب"_qs, Bytes("A9 C1 A9")},
        {"Arabic punctuation passes by its ANSI code", u"a،b"_qs, QByteArray("a?b")},
        {"Arabic-Indic digits become digit codes", u"ب ١٢"_qs, Bytes("20 B1 B2 A9")},
        {"Persian digits without Arabic letters", u"۳۴"_qs, QByteArray("34")},
        {"Persian letter becomes a question mark, not Arabic", u"پ1"_qs, QByteArray("?1")},
        {"Persian letter among Arabic ones", u"بپ"_qs, Bytes("3F A9")},
        {"Latin-1 letter keeps its ANSI code", u"é"_qs, Bytes("E9")},
        {"character without ANSI code", u"中"_qs, QByteArray("?")},
    };
    const ArabicCharConvert convert;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing hex dumps makes a failure print readable codes instead of raw bytes.
        EXPECT_EQ(convert.Uni2ArabSys(c.text).toHex(' '), c.codes.toHex(' '));
    }
}

TEST(ArabicCharConvert, ArabSys2UniRestoresReadingOrder)
{
    // A ligature code expands to alef before lam, since the final reversal swaps them: EF 9E D3
    // becomes meem, alef, lam, seen and then reads from seen to meem. Codes found in neither
    // lookup table, such as 80, give an x.
    const std::vector<GlyphCase> cases = {
        {"empty", QString(), QByteArray()},
        {"lam-alef ligature", u"سلام"_qs, Bytes("EF 9E D3")},
        {"digits and Latin", u"محمد 123 abc"_qs, Bytes("20 B1 B2 B3 20 61 62 63 CF E5 CD E5")},
        {"plain lam-alef codes", u"لا"_qs, Bytes("9D")},
        {"lam-alef with hamza above", u"لأ"_qs, Bytes("9A")},
        {"lam-alef with madda above", u"لآ"_qs, Bytes("F9")},
        {"both alef codes read as plain alef", u"اا"_qs, Bytes("A8 C7")},
        {"yeh with hamza codes", u"ئئئ"_qs, Bytes("9F 9C 9B")},
        {"no Arabic: order unchanged", u"ab 12"_qs, Bytes("61 62 20 B1 B2")},
        {"code without a letter", u"x"_qs, Bytes("80")},
        {"codes without a letter beside a letter", u"بxx"_qs, Bytes("A0 FF A9")},
    };
    const ArabicCharConvert convert;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(convert.ArabSys2Uni(c.codes), c.text);
    }
}

TEST(ArabicCharConvert, ForcedReversalAppliesWithoutArabicLetters)
{
    // The whole text is one run, so reversal leaves its order alone; what the flag changes here is
    // that the digits stay B1 B2 instead of turning into ASCII.
    EXPECT_EQ(UniCode2ArabSys(u"ab 12"_qs, true).toHex(' '), Bytes("61 62 20 B1 B2").toHex(' '));
    EXPECT_EQ(UniCode2ArabSys(u"ab 12"_qs, false), QByteArray("ab 12"));
    EXPECT_EQ(ArabSys2UniCode(Bytes("61 B1 A9"), true), u"ب" "a1"_qs);
}

TEST(ArabicCharConvert, RoundTripKeepsArabicTexts)
{
    // Only texts that survive encoding belong here. Alef with hamza below would come back as plain
    // alef, and a Persian letter as a question mark.
    const QString texts[] = {
        u"سلام"_qs,           u"محمد 123 abc"_qs, u"مرحبا بكم"_qs,  u"خبز 500 غرام"_qs,
        u"الأسعار"_qs,        u"لبن طازج"_qs,      u"آلة"_qs,        u"شاي أخضر"_qs,
        u"قهوة عربية"_qs,     u"سكر ناعم 2 كغ"_qs, u"دجاج مشوي"_qs,  u"ثوم"_qs,
        u"ظرف ضيق"_qs,        u"مؤسسة"_qs,         u"هيئة"_qs,       u"مستشفى"_qs,
        u"ذرة صفراء"_qs,      u"لآلئ"_qs,
    };
    const ArabicCharConvert convert;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(convert.ArabSys2Uni(convert.Uni2ArabSys(text)), text);
    }
}

TEST(ArabicCharConvert, JoiningClasses)
{
    int dual = 0;
    int right = 0;
    for (char16_t c = 0x0600; c <= 0x06FF; ++c) {
        dual += IsDualJoining(c);
        right += IsRightJoining(c);
    }
    // Yeh with hamza above is in both classes, so 23 and 13 cover 35 different letters.
    EXPECT_EQ(dual, 23);
    EXPECT_EQ(right, 13);
    EXPECT_TRUE(IsDualJoining(0x0626) && IsRightJoining(0x0626));
    EXPECT_FALSE(IsDualJoining(0x0621) || IsRightJoining(0x0621));
    EXPECT_FALSE(IsDualJoining(0x0649));
    // FEFF lies outside the 0600-06FF block and must be answered without indexing the joining
    // table.
    EXPECT_FALSE(IsDualJoining(u'a') || IsRightJoining(0xFEFF));
}

} // namespace
} // namespace zd

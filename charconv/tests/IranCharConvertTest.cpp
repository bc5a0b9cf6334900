/*
 * Checks the conversion between Unicode Farsi text and one-byte glyph codes. Tables of text and
 * code pairs drive Uni2IrSys and IrSys2Uni; the two are then chained for round trips and for a
 * long text, and UniCode2Num is checked by itself. Codes lie in visual order from left to right,
 * so the bytes of a Farsi text begin with its last letter, while a number or a Latin run inside it
 * keeps its own order.
 */
#include "charconv/IranCharConvert.h"

#include <gtest/gtest.h>

namespace zd {
namespace {

// fromHex skips characters that are not hex digits, so the blanks between the pairs serve only the
// reader.
QByteArray Bytes(const char* hex) { return QByteArray::fromHex(hex); }

// Used in both directions: the encoding test feeds text and expects codes, the decoding test feeds
// codes and expects text. The tables are separate because some conversions lose information and
// hold one way only.
struct EncodeCase {
    const char* what;
    QString text;
    QByteArray codes;
};

TEST(IranCharConvert, Uni2IrSysGivesGlyphCodesInVisualOrder)
{
    // A traced row: the word of seen, lam, alef, meem gives F4 91 F3 A8. The last byte A8 is the
    // initial seen, and F4 is a meem standing alone, since alef does not join to the letter after
    // it.
    const std::vector<EncodeCase> cases = {
        {"two words, every form", u"سلام دنیا"_qs, Bytes("91 FE F7 A2 20 F4 91 F3 A8")},
        {"number keeps reading order", u"قیمت 100 ریال"_qs,
         Bytes("F1 91 FE A4 20 31 30 30 20 96 F5 FE EC")},
        {"Persian digits become ASCII digits", u"قیمت ۱۰۰ ریال"_qs,
         Bytes("F1 91 FE A4 20 31 30 30 20 96 F5 FE EC")},
        {"Arabic-Indic digits become ASCII digits", u"٤٥"_qs, QByteArray("45")},
        {"Persian digits alone", u"۱۲۳"_qs, QByteArray("123")},
        {"Latin words with one blank stay together", u"ab cd"_qs, QByteArray("ab cd")},
        {"two blanks split Latin runs", u"abc  def"_qs, QByteArray("def  abc")},
        {"Latin run before a Persian word", u"ab سلام"_qs, Bytes("F4 91 F3 A8 20 61 62")},
        {"blanks around are trimmed", u"  سلام  "_qs, Bytes("F4 91 F3 A8")},
        {"empty", QString(), QByteArray()},
        {"blanks only", u"    "_qs, QByteArray()},
        {"tatweel and non-joiner only", u"\u0640\u200C"_qs, QByteArray()},
        {"other character becomes a blank and breaks the join", u"ب\u0640ب"_qs,
         Bytes("92 20 92")},
        {"ain in four forms", u"ععع"_qs, Bytes("E2 E3 E4")},
        {"ain isolated", u"ع"_qs, Bytes("E1")},
        {"heh in three forms", u"ههه"_qs, Bytes("F9 FA FB")},
        {"kaf takes keheh codes", u"ک\u0643"_qs, Bytes("ED EE")},
        {"Arabic yeh takes Farsi yeh codes", u"\u064A"_qs, Bytes("FD")},
        {"yeh with hamza, final", u"بئ"_qs, Bytes("FC 93")},
        {"yeh with hamza, isolated", u"ئ"_qs, Bytes("FD")},
        {"yeh with hamza, initial", u"ئب"_qs, Bytes("92 8E")},
        {"alef with madda after a joining letter", u"بآ"_qs, Bytes("91 93")},
        {"hamza, comma, question mark", u"ء،؟"_qs, Bytes("8C 8A 8F")},
        {"letter after hamza starts anew", u"ءب"_qs, Bytes("92 8F")},
        {"letter before hamza ends", u"بء"_qs, Bytes("8F 92")},
        {"non-ASCII between Latin letters keeps its ANSI code", u"aéb"_qs,
         Bytes("61 E9 62")},
        {"lam and alef stay two glyphs", u"لا"_qs, Bytes("91 F3")},
    };
    const IranCharConvert convert;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides are compared as hex so that a failure prints readable byte pairs instead of
        // raw high bytes.
        EXPECT_EQ(convert.Uni2IrSys(c.text).toHex(' '), c.codes.toHex(' '));
    }
}

TEST(IranCharConvert, IrSys2UniRestoresReadingOrder)
{
    // Two blanks split a Latin run when encoding but not when decoding: "abc  def" encodes to "def
    // abc", and those bytes decode to "def  abc" again. In the DEL row the literal is split
    // because \x7F would otherwise take the following "a" as one more hex digit.
    const std::vector<EncodeCase> cases = {
        {"two words", u"سلام دنیا"_qs, Bytes("91 FE F7 A2 20 F4 91 F3 A8")},
        {"number", u"قیمت 100 ریال"_qs, Bytes("F1 91 FE A4 20 31 30 30 20 96 F5 FE EC")},
        {"Latin with one blank", u"ab cd"_qs, QByteArray("ab cd")},
        {"Latin with two blanks", u"def  abc"_qs, QByteArray("def  abc")},
        {"empty", QString(), QByteArray()},
        {"blanks only", QString(), QByteArray("   ")},
        {"blanks around are trimmed", u"س"_qs, Bytes("20 20 A8 20 20")},
        {"keheh and Farsi yeh", u"\u06CC\u06CC\u06A9"_qs, Bytes("ED FC FD")},
        {"alef with madda, final code reads as plain alef", u"با"_qs, Bytes("91 93")},
        {"alef with madda, isolated", u"آ"_qs, Bytes("8D")},
        {"codes without a letter read as question marks", u"س??"_qs, Bytes("F2 80 A8")},
        {"all empty ranges", u"????"_qs, Bytes("FF DF B0 89")},
        {"DEL starts no run but is kept", u"b\x7F" "a"_qs, Bytes("61 7F 62")},
        {"control character beside a glyph is kept", u"\tس"_qs, Bytes("A8 09")},
        {"control characters between Latin letters stay in the run", u"a\tb"_qs,
         Bytes("61 09 62")},
        {"blank beside a Persian letter is its own", u"ab س"_qs, Bytes("A8 20 61 62")},
    };
    const IranCharConvert convert;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // QString's == treats a null and an empty string as equal, so the empty rows accept
        // either.
        EXPECT_EQ(convert.IrSys2Uni(c.codes), c.text);
    }
}

TEST(IranCharConvert, RoundTripKeepsFarsiTexts)
{
    // Only texts that encoding keeps whole belong here. Persian digits would come back as ASCII
    // digits, U+064A as U+06CC, and blanks at the ends would be lost.
    const QString texts[] = {
        u"سلام دنیا"_qs, u"قیمت 100 ریال"_qs, u"نان سنگک"_qs, u"گوشت گوسفندی 2 کیلو"_qs,
        u"پنیر تبریزی"_qs, u"چای خارجی"_qs, u"ژله"_qs, u"ab cd"_qs, u"عسل طبیعی"_qs,
        u"قهوه غلیظ"_qs, u"خرما ضد"_qs, u"صابون"_qs, u"ظرف"_qs, u"شیر"_qs, u"ذرت"_qs,
    };
    const IranCharConvert convert;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(convert.IrSys2Uni(convert.Uni2IrSys(text)), text);
    }
}

TEST(IranCharConvert, LongTextsHaveNoLengthLimit)
{
    // The trim is needed because Uni2IrSys drops blanks at the ends. What remains is 5 * 20000 - 1
    // = 99999 characters, one byte for each.
    const QString text = QString(u"سلام "_qs).repeated(20000).trimmed();
    const IranCharConvert convert;
    const QByteArray codes = convert.Uni2IrSys(text);
    EXPECT_EQ(codes.size(), text.size());
    EXPECT_EQ(convert.IrSys2Uni(codes), text);
}

TEST(IranCharConvert, LetterIndexFollowsFormTableRows)
{
    struct IndexCase {
        char16_t c;
        int index;
    };
    // Index 36 is shared by blanks, control characters and letters without a row. U+06F1 is among
    // them although Uni2IrSys writes it as "1", so digits cannot be told from this index alone.
    const IndexCase cases[] = {
        {u'!', 50},    {u'A', 50},    {0x7F, 50},    {u' ', 36},    {0x0A, 36},
        {0x0622, 0},   {0x0627, 1},   {0x0643, 25},  {0x06A9, 25},  {0x064A, 32},
        {0x06CC, 32},  {0x0626, 33},  {0x0621, 34},  {0x061F, 37},  {0x060C, 38},
        {0x0623, 36},  {0x0629, 36},  {0x0640, 36},  {0x06F1, 36},  {0x200C, 36},
        {0xFEFF, 36},  {0x00E9, 36},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UniCode2Num(c.c), c.index) << std::hex << int(c.c);
}

} // namespace
} // namespace zd

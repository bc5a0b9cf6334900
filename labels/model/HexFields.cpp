/*
 * Writes numbers as fixed-width digit text and reads them back. The writers check the range first
 * and then fill up through ZeroPad; the readers share ReadDigits, which keeps what it read before
 * a wrong character and marks the result as not clean.
 */
#include "labels/model/HexFields.h"

#include "platform/hexdigit.h"

namespace zd::tagcraft {
namespace {

int DigitValue(QChar c, int base)
{
    const int v = zd::hexDigitValue(c.unicode());
    return v < base ? v : -1;
}

FieldValue ReadDigits(const QString& text, int base)
{
    // "12G4" in base 16 gives 18 with clean false.
    FieldValue out;
    for (const QChar c : text) {
        const int d = DigitValue(c, base);
        if (d < 0) {
            out.clean = false;
            break;
        }
        // Fields are at most eight digits wide; the bound only keeps a long
        // text from overflowing.
        if (out.value < (qint64(1) << 40))
            out.value = out.value * base + d;
    }
    return out;
}

} // namespace

QString ZeroPad(int width, const QString& text)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), u'0') + text;
}

std::optional<QString> HexField(qint64 value, int width, qint64 low, qint64 high)
{
    if (value < low || value > high)
        return std::nullopt;
    // Four digits give 65536, so -1 becomes 65535, written FFFF. The caller's low has to keep out
    // values under -32768, which would read back as positive ones.
    const qint64 modulus = qint64(1) << (4 * width);
    if (value < 0)
        value += modulus;
    if (value < 0 || value >= modulus)
        return std::nullopt;
    return ZeroPad(width, QString::number(value, 16).toUpper());
}

std::optional<QString> DecimalField(qint64 value, int width)
{
    // Width 2 gives 100: 99 fits, 100 does not.
    qint64 limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    if (value < 0 || value >= limit)
        return std::nullopt;
    return ZeroPad(width, QString::number(value));
}

FieldValue ReadHex(const QString& text)
{
    return ReadDigits(text, 16);
}

FieldValue ReadSignedHex(const QString& text)
{
    FieldValue out = ReadDigits(text, 16);
    // The sign bit follows from the text's length: FFFE has 16 bits, and 65534 is not below 32768,
    // so it becomes -2. Empty text skips the shift.
    const int bits = 4 * static_cast<int>(text.size());
    if (bits > 0 && bits < 40 && out.value >= (qint64(1) << (bits - 1)))
        out.value -= qint64(1) << bits;
    return out;
}

FieldValue ReadDecimal(const QString& text)
{
    return ReadDigits(text, 10);
}

} // namespace zd::tagcraft

/*
 * Turns number texts into the fixed-width decimal or hex figures of a record, and such fields back
 * into texts. Hex and amount encoding try plainDecimal first, which works in 64-bit integers
 * alone, and fall back to DecimalFigures when it gives up; BCD encoding has its own scan. The
 * encoders end in appendHexNumber, appendFigureBuffer or appendFigures, which test the size before
 * they touch the HexWriter, so a refusal there leaves the output as it was. Binary fields are read
 * through signedHex, which takes the sign from how many figures were read. No state is kept
 * between calls.
 */
#include "exchange/records/NumberFields.h"

#include "exchange/records/RecordError.h"
#include "platform/hexdigit.h"

#include <QVarLengthArray>

#include <cstring>
#include <limits>

namespace zd::records {

namespace {

// The fast path of the common amount, beside the fields that use it so that
// it is inlined into them: every price and weight of every record passes
// here. A plain decimal text (blanks around it, a sign, figures, at most one
// point) read exactly as mantissa / 10^fraction; with skipPoints "," and "."
// are passed over. False for anything else, and for more figures than 18,
// which the exact path of the caller then handles.
bool plainDecimal(QStringView text, bool skipPoints, qint64* mantissa, int* fraction, bool* negative)
{
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    while (p < end && (*p == u' ' || *p == u'\t'))
        ++p;
    while (end > p && (end[-1] == u' ' || end[-1] == u'\t'))
        --end;
    *negative = false;
    if (p < end && (*p == u'-' || *p == u'+')) {
        *negative = *p == u'-';
        ++p;
    }
    qint64 m = 0;
    int figures = 0;
    int frac = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c >= u'0' && c <= u'9') {
            // Leading zeros do not count, so "000123" uses three of the 18 figures. Eighteen nines
            // stay below the qint64 limit of about 9.2 * 10^18, so m cannot overflow.
            if (m != 0 || c != u'0')
                ++figures;
            if (figures > 18)
                return false;
            m = m * 10 + (c - u'0');
            // Zeros behind the point count here though not in figures: "0.05" gives m = 5 with a
            // fraction of 2.
            if (point)
                ++frac;
        } else if (skipPoints && (c == u'.' || c == u',')) {
            // A skipped point never sets point, so the fraction stays 0 and "1.234,56" reads as
            // 123456.
            continue;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (figures == 0 && m == 0) {
        // Only zeros, or no figure at all.
        bool any = false;
        // Starts again at the beginning of the text because p is used up by now. "0.00" passes
        // with mantissa 0; a lone "-" or an empty text fails.
        for (const char16_t* q = text.utf16(); q < end; ++q)
            any = any || (*q >= u'0' && *q <= u'9');
        if (!any)
            return false;
    }
    *mantissa = m;
    *fraction = frac;
    return true;
}

// mantissa / 10^fraction * 10^shift to a whole number; false when it would
// not fit 18 figures.
bool scaledWhole(qint64 mantissa, int fraction, int shift, Rounding rounding, qint64* result)
{
    static const qint64 kPowers[] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000,
                                     100000000000,
                                     1000000000000,
                                     10000000000000,
                                     100000000000000,
                                     1000000000000000,
                                     10000000000000000,
                                     100000000000000000,
                                     1000000000000000000};
    // A shift above the fraction multiplies, one below it divides: "12.5" with shift 2 gives 125 *
    // 10^1 = 1250.
    const int exp = shift - fraction;
    if (exp >= 0) {
        // The table ends at 10^18. Dividing the limit by the power tests the product without
        // forming it, since overflow of a signed number is undefined.
        if (exp > 18 || mantissa > std::numeric_limits<qint64>::max() / kPowers[exp])
            return false;
        *result = mantissa * kPowers[exp];
        return true;
    }
    if (-exp > 18)
        return false;
    const qint64 divisor = kPowers[-exp];
    qint64 q = mantissa / divisor;
    const qint64 r = mantissa % divisor;
    // The divisor is at least 10 here, so half is exact. 12.345 with shift 2 gives q = 1234 and r
    // = 5, exactly half: half even keeps 1234, half away from zero makes 1235. The mantissa
    // carries no sign, so raising q moves away from zero for negative amounts too.
    const qint64 half = divisor / 2;
    if (r > half || (r == half && (rounding == Rounding::HalfAwayFromZero || q % 2 == 1)))
        ++q;
    *result = q;
    return true;
}

QString stripCommaDot(const QString& value)
{
    QString s = value;
    s.remove(u',');
    s.remove(u'.');
    return s;
}

bool appendHexNumber(HexWriter& out, qint64 value, int width, QStringView text, QString* why)
{
    const int digits = 2 * width;
    if (width <= 0)
        return refuse(why, QStringLiteral("The field has no width for %1.").arg(text));
    if (width < 8) {
        // Both readings of a field are let in, from the lowest signed to the highest unsigned
        // number: two bytes take -32768 to 65535. From 8 bytes on every qint64 fits, and a shift
        // by 64 would be undefined.
        const qint64 max = (qint64(1) << (8 * width)) - 1;
        const qint64 min = -(qint64(1) << (8 * width - 1));
        if (value > max || value < min) {
            return refuse(why, QStringLiteral("The value %1 does not fit a field of %2 bytes.")
                                   .arg(text).arg(width));
        }
        // Two's complement by adding 2^bits: -2 in two bytes becomes 65534, written FFFE.
        if (value < 0)
            value += qint64(1) << (8 * width);
    }
    const quint64 bits = static_cast<quint64>(value);
    char* p = out.grow(digits);
    for (int i = 0; i < digits; ++i) {
        const int shift = 4 * (digits - 1 - i);
        // Places above the 64 bits repeat the sign, F for a negative value and 0 otherwise; they
        // occur in fields wider than 8 bytes, where the value was not changed above. Shifting by
        // 64 or more would be undefined.
        p[i] = shift < 64 ? HexWriter::kFigures[(bits >> shift) & 0xF] : (value < 0 ? 'F' : '0');
    }
    return true;
}

// Zero-padded figures of exactly `digits` places from a buffer of figures
// without leading zeros.
bool appendFigureBuffer(HexWriter& out, const char* figures, int count, int digits, QStringView value, QString* why)
{
    if (count > digits) {
        return refuse(why, QStringLiteral("The value %1 needs %2 figures; the field holds %3.")
                               .arg(value).arg(count).arg(digits));
    }
    // Four figures "1234" in six places become "001234". The length test above keeps digits -
    // count from going below 0.
    char* p = out.grow(digits);
    std::memset(p, '0', static_cast<size_t>(digits - count));
    std::memcpy(p + digits - count, figures, static_cast<size_t>(count));
    return true;
}

bool appendWhole(HexWriter& out, qint64 value, int digits, QStringView text, QString* why)
{
    // A qint64 has at most 19 figures, so 24 places are enough. They are filled from the back,
    // lowest figure first, and the do-while gives 0 its one figure. The value must not be
    // negative, which holds for the unsigned result of scaledWhole.
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    return appendFigureBuffer(out, p, static_cast<int>(end - p), digits, text, why);
}

} // namespace

bool NumberFields::encodeBcd(HexWriter& out, QStringView value, int width, QString* why)
{
    // Visual Basic's Val of the value without its "," and ".": blanks
    // skipped, a sign, figures up to the first other character.
    const char16_t* p = value.utf16();
    const char16_t* end = p + value.size();
    auto skippable = [](char16_t c) { return c == u' ' || c == u'\t' || c == u',' || c == u'.'; };
    while (p < end && skippable(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == u'-' || *p == u'+')) {
        negative = *p == u'-';
        ++p;
    }
    QVarLengthArray<char, 64> figures;
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c >= u'0' && c <= u'9') {
            // Leading zeros are not kept, so the length of figures is the number of places the
            // value needs. "0012,50 kg" gives 1250: the comma and the blank are passed over and
            // the k ends the scan.
            if (!figures.isEmpty() || c != u'0')
                figures.append(static_cast<char>(c));
        } else if (!skippable(c)) {
            break;
        }
    }
    // A minus before nothing but zeros is let through, so "-0" is written as 0.
    if (negative && !figures.isEmpty())
        return refuse(why, QStringLiteral("The negative value %1 has no BCD form.").arg(value));
    // A text without figures, such as an empty one or a word, becomes 0 and is not refused.
    if (figures.isEmpty())
        figures.append('0');
    return appendFigureBuffer(out, figures.constData(), static_cast<int>(figures.size()), 2 * width, value, why);
}

bool NumberFields::encodeHex(HexWriter& out, QStringView value, int width, QString* why)
{
    {
        qint64 mantissa = 0;
        int fraction = 0;
        bool negative = false;
        if (plainDecimal(value, true, &mantissa, &fraction, &negative))
            return appendHexNumber(out, negative ? -mantissa : mantissa, width, value, why);
    }
    // Reached by texts with more than 18 figures or with a character that plainDecimal does not
    // know.
    const std::optional<Decimal> d = DecimalFigures::parseDecimal(stripCommaDot(value.toString()));
    if (!d)
        return refuse(why, QStringLiteral("\"%1\" is not a number.").arg(value));
    const QString figures = DecimalFigures::roundedFigures(*d, 0, Rounding::HalfEven);
    // Eighteen figures fit a qint64, so the conversion below cannot overflow; the narrower limit
    // of the field itself is tested in appendHexNumber.
    if (figures.size() > 18)
        return refuse(why, QStringLiteral("The value %1 does not fit a field of %2 bytes.").arg(value).arg(width));
    qint64 n = figures.toLongLong();
    if (d->negative)
        n = -n;
    return appendHexNumber(out, n, width, value, why);
}

bool NumberFields::encodeAmount(HexWriter& out, QStringView value, int width, int places, Rounding rounding,
                                QString* why)
{
    {
        qint64 mantissa = 0;
        int fraction = 0;
        bool negative = false;
        qint64 whole = 0;
        // When either step gives up, the exact path below starts again from the text, so nothing
        // may be written to out before both have succeeded.
        if (plainDecimal(value, false, &mantissa, &fraction, &negative)
            && scaledWhole(mantissa, fraction, places, rounding, &whole)) {
            // The sign is judged after rounding: with 2 places "-0.001" becomes 0 and is taken,
            // while "-0.01" is refused.
            if (negative && whole != 0)
                return refuse(why, QStringLiteral("The negative value %1 has no BCD form.").arg(value));
            return appendWhole(out, whole, 2 * width, value, why);
        }
    }
    const std::optional<Decimal> d = DecimalFigures::parseDecimal(value.toString());
    if (!d)
        return refuse(why, QStringLiteral("\"%1\" is not a number.").arg(value));
    const QString figures = DecimalFigures::roundedFigures(*d, places, rounding);
    // The same rule as on the fast path; the two have to agree, or the outcome would depend on how
    // the amount was typed.
    if (d->negative && !DecimalFigures::isZeroFigures(figures))
        return refuse(why, QStringLiteral("The negative value %1 has no BCD form.").arg(value));
    return appendFigures(out, figures, 2 * width, value, why);
}

bool NumberFields::appendFigures(HexWriter& out, const QString& figures, int digits, QStringView value, QString* why)
{
    // An empty text counts as 0. The length is tested without leading zeros, so padding in figures
    // causes no refusal.
    const QString f = DecimalFigures::withoutLeadingZeros(figures.isEmpty() ? QStringLiteral("0") : figures);
    if (f.size() > digits) {
        return refuse(why, QStringLiteral("The value %1 needs %2 figures; the field holds %3.")
                               .arg(value).arg(f.size()).arg(digits));
    }
    out.fill(digits - f.size(), '0');
    char* p = out.grow(f.size());
    for (const QChar c : f)
        *p++ = static_cast<char>(c.unicode());
    return true;
}

QString NumberFields::decodeBcd(const QString& field)
{
    bool negative = false;
    // The eight places are counted in the field as it stands, leading zeros included. In 80000125
    // the 8 is the sign and 0000125 the number.
    if (field.size() == 8 && field[0] == u'8') {
        const QString figures = DecimalFigures::leadingFigures(field.mid(1), &negative);
        return DecimalFigures::scaledText(true, figures, 0, -1);
    }
    const QString figures = DecimalFigures::leadingFigures(field, &negative);
    return figures.isEmpty() ? QStringLiteral("0") : DecimalFigures::withoutLeadingZeros(figures);
}

QString NumberFields::decodeHex(const QString& field)
{
    return QString::number(signedHex(field));
}

QString NumberFields::decodeAmount(const QString& field, bool hex, int places, int atMost, QString* why)
{
    if (hex) {
        const qint64 n = signedHex(field);
        // The one 64-bit value whose magnitude has no 64-bit form.
        if (n == std::numeric_limits<qint64>::min()) {
            if (why)
                *why = QStringLiteral("The field \"%1\" holds a number beyond the range of amounts.").arg(field);
            return QString();
        }
        return DecimalFigures::scaledText(n < 0, QString::number(n < 0 ? -n : n), places, atMost);
    }
    for (QChar c : field) {
        // QChar::isDigit is also true for the figures of other scripts, hence the second test. One
        // wrong character refuses the field here, whereas decodeBcd takes the figures in front of
        // it.
        if (!(c.isDigit() && c.unicode() < 128)) {
            if (why)
                *why = QStringLiteral("The field \"%1\" holds a character that is no figure.").arg(field);
            return QString();
        }
    }
    QString figures = DecimalFigures::withoutLeadingZeros(field.isEmpty() ? QStringLiteral("0") : field);
    bool negative = false;
    // Leading zeros are gone by now, so unlike in decodeBcd a longer field can hold a negative
    // number too: "0080000125" is read like "80000125".
    if (figures.size() == 8 && figures[0] == u'8') {
        negative = true;
        figures = figures.mid(1);
    }
    return DecimalFigures::scaledText(negative, figures, places, atMost);
}

quint64 NumberFields::leadingHex(const QString& text, int* count)
{
    quint64 value = 0;
    int n = 0;
    for (QChar c : text) {
        const int d = zd::hexDigitValue(c.unicode());
        // Sixteen figures fill the 64 bits, so a seventeenth is left unread. The count includes
        // leading zeros, on which signedHex depends.
        if (d < 0 || n == 16)
            break;
        value = value * 16 + static_cast<quint64>(d);
        ++n;
    }
    *count = n;
    return value;
}

qint64 NumberFields::signedHex(const QString& field)
{
    int count = 0;
    const quint64 raw = leadingHex(field, &count);
    if (count == 0)
        return 0;
    // The number of figures, not the value, picks the width: "FFFF" is -1, while "0FFFF" has five
    // figures and is 65535. From nine figures on the text is read as 64 bits, so there it takes
    // all sixteen to make a negative number.
    if (count <= 4)
        return static_cast<qint16>(static_cast<quint16>(raw));
    if (count <= 8)
        return static_cast<qint32>(static_cast<quint32>(raw));
    return static_cast<qint64>(raw);
}

} // namespace zd::records

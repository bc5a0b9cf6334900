#include "exchange/records/FieldCodec.h"

#include "common/ScaleTextCodec.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QVarLengthArray>

#include <cmath>
#include <limits>

namespace zd::records {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

enum class Rounding { HalfEven, HalfAwayFromZero };

// A decimal number held exactly: value = digits * 10^exponent.
struct Decimal {
    bool negative = false;
    QString digits; // figures only, at least one
    int exponent = 0;
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The whole text (blanks around it allowed) as a decimal number: sign,
// figures, at most one ".", an optional exponent.
std::optional<Decimal> parseDecimal(const QString& text)
{
    const QString t = text.trimmed();
    Decimal d;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        d.negative = t[i] == u'-';
        ++i;
    }
    bool point = false;
    int fraction = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) {
            d.digits.append(c);
            if (point)
                ++fraction;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (d.digits.isEmpty())
        return std::nullopt;
    d.exponent = -fraction;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool negativeExp = false;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
            negativeExp = t[i] == u'-';
            ++i;
        }
        const qsizetype start = i;
        int exp = 0;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            if (exp > 10000)
                return std::nullopt;
            exp = exp * 10 + (t[i].unicode() - u'0');
        }
        if (i == start)
            return std::nullopt;
        d.exponent += negativeExp ? -exp : exp;
    }
    if (i != t.size())
        return std::nullopt;
    return d;
}

QString withoutLeadingZeros(const QString& digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

// Adds one to a string of figures.
QString increment(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return u'1' + digits;
}

// The figures of the whole number nearest to d * 10^shift (no sign, no
// leading zeros, "0" for zero).
QString roundedFigures(const Decimal& d, int shift, Rounding rounding)
{
    const int exp = d.exponent + shift;
    if (exp >= 0) {
        if (d.digits.size() + exp > 4000)
            return QString(4000, u'9'); // far too long for any field
        return withoutLeadingZeros(d.digits + QString(exp, u'0'));
    }
    const qsizetype intLen = d.digits.size() + exp; // may be negative
    QString whole = intLen > 0 ? d.digits.left(intLen) : QStringLiteral("0");
    QString fraction = intLen >= 0 ? d.digits.mid(intLen) : QString(-intLen, u'0') + d.digits;
    bool up = false;
    const QChar first = fraction.isEmpty() ? QChar(u'0') : fraction[0];
    if (first > u'5') {
        up = true;
    } else if (first == u'5') {
        bool beyond = false;
        for (qsizetype i = 1; i < fraction.size(); ++i) {
            if (fraction[i] != u'0') {
                beyond = true;
                break;
            }
        }
        if (beyond || rounding == Rounding::HalfAwayFromZero)
            up = true;
        else
            up = (whole.back().unicode() - u'0') % 2 == 1;
    }
    if (up)
        whole = increment(whole);
    return withoutLeadingZeros(whole);
}

bool isZeroFigures(const QString& figures)
{
    for (QChar c : figures) {
        if (c != u'0')
            return false;
    }
    return true;
}

QString stripCommaDot(const QString& value)
{
    QString s = value;
    s.remove(u',');
    s.remove(u'.');
    return s;
}

// Visual Basic's Val on the text: blanks skipped, a sign, figures up to the
// first other character. Returns the figures (empty for none).
QString leadingFigures(const QString& text, bool* negative)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    *negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        *negative = text[i] == u'-';
        ++i;
    }
    QString figures;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            figures.append(c);
        else if (!isBlank(c))
            break;
    }
    return figures;
}

bool fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

// A whole number as zero-padded decimal figures of exactly `digits` places.
bool appendFigures(QString& out, const QString& figures, int digits, const QString& value, QString* why)
{
    const QString f = withoutLeadingZeros(figures.isEmpty() ? QStringLiteral("0") : figures);
    if (f.size() > digits) {
        return fail(why, QStringLiteral("The value %1 needs %2 figures; the field holds %3.")
                             .arg(value).arg(f.size()).arg(digits));
    }
    out.append(QString(digits - f.size(), u'0'));
    out.append(f);
    return true;
}

bool appendHexNumber(QString& out, qint64 value, int width, const QString& text, QString* why)
{
    const int digits = 2 * width;
    if (width <= 0)
        return fail(why, QStringLiteral("The field has no width for %1.").arg(text));
    if (width < 8) {
        const qint64 max = (qint64(1) << (8 * width)) - 1;
        const qint64 min = -(qint64(1) << (8 * width - 1));
        if (value > max || value < min) {
            return fail(why, QStringLiteral("The value %1 does not fit a field of %2 bytes.")
                                 .arg(text).arg(width));
        }
        if (value < 0)
            value += qint64(1) << (8 * width);
    }
    const quint64 bits = static_cast<quint64>(value);
    const qsizetype start = out.size();
    out.resize(start + digits);
    char16_t* p = reinterpret_cast<char16_t*>(out.data()) + start;
    for (int i = 0; i < digits; ++i) {
        const int shift = 4 * (digits - 1 - i);
        p[i] = shift < 64 ? static_cast<char16_t>(kHexDigits[(bits >> shift) & 0xF]) : (value < 0 ? u'F' : u'0');
    }
    return true;
}

// Zero-padded figures of exactly `digits` places from a buffer of figures
// without leading zeros.
bool appendFigureBuffer(QString& out, const char16_t* figures, int count, int digits, const QString& value,
                        QString* why)
{
    if (count > digits) {
        return fail(why, QStringLiteral("The value %1 needs %2 figures; the field holds %3.")
                             .arg(value).arg(count).arg(digits));
    }
    const qsizetype start = out.size();
    out.resize(start + digits);
    char16_t* p = reinterpret_cast<char16_t*>(out.data()) + start;
    for (int i = 0; i < digits - count; ++i)
        p[i] = u'0';
    for (int i = 0; i < count; ++i)
        p[digits - count + i] = figures[i];
    return true;
}

bool appendWhole(QString& out, qint64 value, int digits, const QString& text, QString* why)
{
    char16_t buffer[24];
    int count = 0;
    char16_t reversed[24];
    do {
        reversed[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = 0; i < count; ++i)
        buffer[i] = reversed[count - 1 - i];
    return appendFigureBuffer(out, buffer, count, digits, text, why);
}

// A plain decimal text (blanks around it, a sign, figures, at most one point)
// read exactly as mantissa / 10^fraction. False for anything else, and for
// more figures than 18, which the exact path of the caller then handles.
bool plainDecimal(const QString& text, bool skipPoints, qint64* mantissa, int* fraction, bool* negative)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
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
            if (m != 0 || c != u'0')
                ++figures;
            if (figures > 18)
                return false;
            m = m * 10 + (c - u'0');
            if (point)
                ++frac;
        } else if (skipPoints && (c == u'.' || c == u',')) {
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
        for (const char16_t* q = reinterpret_cast<const char16_t*>(text.constData()); q < end; ++q)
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
    const int exp = shift - fraction;
    if (exp >= 0) {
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
    const qint64 half = divisor / 2;
    if (r > half || (r == half && (rounding == Rounding::HalfAwayFromZero || q % 2 == 1)))
        ++q;
    *result = q;
    return true;
}

std::optional<QTime> timeOf(const QString& value)
{
    const QString t = value.trimmed();
    if (t.isEmpty() || t == u"0")
        return QTime(0, 0);
    for (const char* format : {"H:mm:ss", "H:mm", "HH:mm:ss", "HH:mm"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt.time();
    const QDate date = QDate::fromString(t, Qt::ISODate);
    if (date.isValid())
        return QTime(0, 0);
    return std::nullopt;
}

// Null dates ("0", empty) have no calendar day; they travel as zeros.
std::optional<QDate> dateOf(const QString& value, bool* zero)
{
    const QString t = value.trimmed();
    *zero = t.isEmpty() || t == u"0";
    if (*zero)
        return QDate();
    QDate date = QDate::fromString(t.left(10), Qt::ISODate);
    if (date.isValid() && (t.size() == 10 || t[10] == u' ' || t[10] == u'T'))
        return date;
    return std::nullopt;
}

// Hex figures at the start of the text read as an unsigned number.
quint64 leadingHex(const QString& text, int* count)
{
    quint64 value = 0;
    int n = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int d = -1;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        if (d < 0 || n == 16)
            break;
        value = value * 16 + static_cast<quint64>(d);
        ++n;
    }
    *count = n;
    return value;
}

// An "&H" constant of the field: up to 4 figures a signed 16-bit value, up to
// 8 a signed 32-bit value.
qint64 signedHex(const QString& field)
{
    int count = 0;
    const quint64 raw = leadingHex(field, &count);
    if (count == 0)
        return 0;
    if (count <= 4)
        return static_cast<qint16>(static_cast<quint16>(raw));
    if (count <= 8)
        return static_cast<qint32>(static_cast<quint32>(raw));
    return static_cast<qint64>(raw);
}

// magnitude / 10^places as the shortest plain decimal text.
QString scaledText(bool negative, const QString& figures, int places, int atMost)
{
    QString digits = withoutLeadingZeros(figures.isEmpty() ? QStringLiteral("0") : figures);
    if (places > 0) {
        if (digits.size() <= places)
            digits = QString(places - digits.size() + 1, u'0') + digits;
        QString whole = digits.left(digits.size() - places);
        QString fraction = digits.mid(digits.size() - places);
        if (atMost >= 0 && fraction.size() > atMost) {
            Decimal d;
            d.digits = whole + fraction;
            d.exponent = -static_cast<int>(fraction.size());
            const QString rounded = roundedFigures(d, atMost, Rounding::HalfAwayFromZero);
            const QString padded = rounded.size() <= atMost ? QString(atMost - rounded.size() + 1, u'0') + rounded
                                                              : rounded;
            whole = padded.left(padded.size() - atMost);
            fraction = padded.mid(padded.size() - atMost);
        }
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        digits = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    }
    if (negative && !isZeroFigures(QString(digits).remove(u'.')))
        digits.prepend(u'-');
    return digits;
}

QString sourceOf(const char* name, const QStringList& args)
{
    return QString::fromLatin1(name) + u'(' + args.join(u',') + u')';
}

} // namespace

FieldCodec::FieldCodec(const ScaleTextCodec& text, CodecSettings settings)
    : m_text(text), m_settings(settings)
{
}

FieldKind FieldCodec::kindOf(const QString& typeCode)
{
    const QString t = typeCode.trimmed().toUpper();
    if (t == u"BCD")
        return FieldKind::Bcd;
    if (t == u"HEX" || t == u"BIN")
        return FieldKind::Hex;
    if (t == u"ASCII")
        return FieldKind::Ascii;
    if (t == u"ASCII_TXT")
        return FieldKind::AsciiTxt;
    if (t == u"ASCII_NOFONT")
        return FieldKind::AsciiNoFont;
    if (t == u"BCD_TIME")
        return FieldKind::BcdTime;
    if (t == u"BCD_DATE")
        return FieldKind::BcdDate;
    if (t == u"BCD_PRICE")
        return FieldKind::BcdPrice;
    if (t == u"BCD_WEIGHT")
        return FieldKind::BcdWeight;
    if (t == u"HEX_PRICE")
        return FieldKind::HexPrice;
    if (t == u"HEX_WEIGHT")
        return FieldKind::HexWeight;
    if (t == u"IPADDR")
        return FieldKind::IpAddr;
    if (t == u"OTHER")
        return FieldKind::Other;
    return FieldKind::Unknown;
}

QString FieldCodec::textOf(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return value.toString();
        QString text = QString::number(d, 'f', QLocale::FloatingPointShortest);
        if (text == u"-0")
            text = QStringLiteral("0");
        return text;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

bool FieldCodec::encodeText(QString& out, const QString& text, QString* why) const
{
    QString error;
    const std::optional<QByteArray> bytes = m_text.TextToScaleBytes(text, &error);
    if (!bytes)
        return fail(why, error);
    out.append(QString::fromLatin1(bytes->toHex().toUpper()));
    return true;
}

bool FieldCodec::encodeTextBlock(QString& out, const QString& value, const QString& fontList, QString* why) const
{
    const QString text = value.isEmpty() ? QString(QChar(0)) : value;
    const QString fonts = fontList.isEmpty() ? QStringLiteral("0") : fontList;
    const QStringList lines = text.split(u'\r');
    const QStringList fontCodes = fonts.split(u',');
    QString block;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString font = i < fontCodes.size() ? fontCodes[i] : QStringLiteral("0");
        QString lineHex;
        if (!encodeText(lineHex, lines[i], why))
            return false;
        QString why2;
        if (!encode(block, font, 1, FieldKind::Hex, QString(), &why2))
            return fail(why, QStringLiteral("Line %1 has the font code \"%2\": %3").arg(i + 1).arg(font, why2));
        const int bytes = static_cast<int>(lineHex.size() / 2);
        if (bytes > 255) {
            return fail(why, QStringLiteral("Line %1 has %2 bytes; a line holds at most 255.")
                                 .arg(i + 1).arg(bytes));
        }
        appendHexNumber(block, bytes, 1, QString(), nullptr);
        block.append(lineHex);
        block.append(i + 1 < lines.size() ? QStringLiteral("0D") : QStringLiteral("0C"));
    }
    out.append(block);
    return true;
}

bool FieldCodec::encode(QString& out, const QString& value, int width, FieldKind kind, const QString& fonts,
                        QString* why) const
{
    switch (kind) {
    case FieldKind::Bcd: {
        // Visual Basic's Val of the value without its "," and ".": blanks
        // skipped, a sign, figures up to the first other character.
        const char16_t* p = reinterpret_cast<const char16_t*>(value.constData());
        const char16_t* end = p + value.size();
        auto skippable = [](char16_t c) { return c == u' ' || c == u'\t' || c == u',' || c == u'.'; };
        while (p < end && skippable(*p))
            ++p;
        bool negative = false;
        if (p < end && (*p == u'-' || *p == u'+')) {
            negative = *p == u'-';
            ++p;
        }
        QVarLengthArray<char16_t, 64> figures;
        for (; p < end; ++p) {
            const char16_t c = *p;
            if (c >= u'0' && c <= u'9') {
                if (!figures.isEmpty() || c != u'0')
                    figures.append(c);
            } else if (!skippable(c)) {
                break;
            }
        }
        if (negative && !figures.isEmpty())
            return fail(why, QStringLiteral("The negative value %1 has no BCD form.").arg(value));
        if (figures.isEmpty())
            figures.append(u'0');
        return appendFigureBuffer(out, figures.constData(), static_cast<int>(figures.size()), 2 * width, value, why);
    }
    case FieldKind::Hex: {
        {
            qint64 mantissa = 0;
            int fraction = 0;
            bool negative = false;
            if (plainDecimal(value, true, &mantissa, &fraction, &negative))
                return appendHexNumber(out, negative ? -mantissa : mantissa, width, value, why);
        }
        const std::optional<Decimal> d = parseDecimal(stripCommaDot(value));
        if (!d)
            return fail(why, QStringLiteral("\"%1\" is not a number.").arg(value));
        const QString figures = roundedFigures(*d, 0, Rounding::HalfEven);
        if (figures.size() > 18)
            return fail(why, QStringLiteral("The value %1 does not fit a field of %2 bytes.").arg(value).arg(width));
        qint64 n = figures.toLongLong();
        if (d->negative)
            n = -n;
        return appendHexNumber(out, n, width, value, why);
    }
    case FieldKind::Ascii: {
        QString hex;
        if (!encodeText(hex, value.left(width), why))
            return false;
        if (hex.size() > 2 * width) {
            return fail(why, QStringLiteral("The text \"%1\" takes %2 bytes; the field holds %3.")
                                 .arg(value.left(width)).arg(hex.size() / 2).arg(width));
        }
        out.append(hex);
        out.append(QString(2 * width - hex.size(), u'0'));
        return true;
    }
    case FieldKind::AsciiTxt:
        return encodeTextBlock(out, value, fonts, why);
    case FieldKind::AsciiNoFont: {
        QString hex;
        if (!encodeText(hex, value, why))
            return false;
        const int bytes = static_cast<int>(hex.size() / 2);
        if (bytes > 255)
            return fail(why, QStringLiteral("The text takes %1 bytes; at most 255 fit.").arg(bytes));
        appendHexNumber(out, bytes, 1, QString(), nullptr);
        out.append(hex);
        return true;
    }
    case FieldKind::BcdTime: {
        const std::optional<QTime> time = timeOf(value);
        if (!time)
            return fail(why, QStringLiteral("\"%1\" is not a time.").arg(value));
        return appendFigures(out, time->toString(QStringLiteral("HHmm")), 2 * width, value, why);
    }
    case FieldKind::BcdDate: {
        bool zero = false;
        const std::optional<QDate> date = dateOf(value, &zero);
        if (!date)
            return fail(why, QStringLiteral("\"%1\" is not a date.").arg(value));
        const QString figures = zero ? QStringLiteral("0") : date->toString(QStringLiteral("ddMMyy"));
        if (2 * width < 6 && !zero)
            return fail(why, QStringLiteral("A date needs 3 bytes; the field holds %1.").arg(width));
        out.append(QString(2 * width - (zero ? 0 : 6), u'0'));
        if (!zero)
            out.append(figures);
        return true;
    }
    case FieldKind::BcdPrice:
    case FieldKind::BcdWeight: {
        const bool price = kind == FieldKind::BcdPrice;
        const int places = price ? m_settings.PriceDecimalPlace : m_settings.WeightDecimalPlace;
        {
            qint64 mantissa = 0;
            int fraction = 0;
            bool negative = false;
            qint64 whole = 0;
            if (plainDecimal(value, false, &mantissa, &fraction, &negative)
                && scaledWhole(mantissa, fraction, places, price ? Rounding::HalfEven : Rounding::HalfAwayFromZero,
                               &whole)) {
                if (negative && whole != 0)
                    return fail(why, QStringLiteral("The negative value %1 has no BCD form.").arg(value));
                return appendWhole(out, whole, 2 * width, value, why);
            }
        }
        const std::optional<Decimal> d = parseDecimal(value);
        if (!d)
            return fail(why, QStringLiteral("\"%1\" is not a number.").arg(value));
        const QString figures = roundedFigures(*d, places, price ? Rounding::HalfEven : Rounding::HalfAwayFromZero);
        if (d->negative && !isZeroFigures(figures))
            return fail(why, QStringLiteral("The negative value %1 has no BCD form.").arg(value));
        return appendFigures(out, figures, 2 * width, value, why);
    }
    case FieldKind::Other:
        out.append(value);
        return true;
    case FieldKind::HexPrice:
    case FieldKind::HexWeight:
    case FieldKind::IpAddr:
    case FieldKind::Unknown:
        return true;
    }
    return true;
}

std::optional<QString> FieldCodec::CVSFieldCode(const QString& value, int width, const QString& typeCode,
                                                const QString& fonts, RecordError* error) const
{
    QString out;
    QString why;
    if (!encode(out, value, width, kindOf(typeCode), fonts, &why)) {
        if (error) {
            *error = {sourceOf("CVSFieldCode", {value, QString::number(width), typeCode, fonts}), why};
        }
        return std::nullopt;
    }
    return out;
}

std::optional<QString> FieldCodec::CVSTxtData(const QString& text, const QString& fonts, RecordError* error) const
{
    QString out;
    QString why;
    if (!encodeTextBlock(out, text, fonts, &why)) {
        if (error)
            *error = {sourceOf("CVSTxtData", {text, fonts}), why};
        return std::nullopt;
    }
    return out;
}

std::optional<QString> FieldCodec::LenData(const QString& record, int width, RecordError* error) const
{
    const QString length = QString::number(record.size() / 2 + 2);
    QString out;
    QString why;
    if (!encode(out, length, width, FieldKind::Hex, QString(), &why)) {
        if (error)
            *error = {sourceOf("LenData", {record, QString::number(width)}), why};
        return std::nullopt;
    }
    return out;
}

std::optional<QString> FieldCodec::AsciiToHex(const QString& text, RecordError* error) const
{
    QString out;
    QString why;
    if (!encodeText(out, text, &why)) {
        if (error)
            *error = {sourceOf("AsciiToHex", {text}), why};
        return std::nullopt;
    }
    return out;
}

QString FieldCodec::HexToAscii(const QString& hex, RecordError* error) const
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        int count = 0;
        const quint64 value = leadingHex(hex.mid(i, 2), &count);
        if (count != 2) {
            if (error)
                *error = {sourceOf("HexToAscii", {hex}),
                          QStringLiteral("\"%1\" at position %2 is not a hex byte.").arg(hex.mid(i, 2)).arg(i + 1)};
            return QString();
        }
        if (value >= 0x10)
            bytes.append(static_cast<char>(value));
    }
    QString why;
    const std::optional<QString> text = m_text.ScaleBytesToText(bytes, &why);
    if (!text) {
        if (error)
            *error = {sourceOf("HexToAscii", {hex}), why};
        return QString();
    }
    return *text;
}

QString FieldCodec::decodeScaled(const QString& field, bool hex, int places, QString* why) const
{
    if (hex) {
        const qint64 n = signedHex(field);
        // The one 64-bit value whose magnitude has no 64-bit form.
        if (n == std::numeric_limits<qint64>::min()) {
            if (why)
                *why = QStringLiteral("The field \"%1\" holds a number beyond the range of amounts.").arg(field);
            return QString();
        }
        return scaledText(n < 0, QString::number(n < 0 ? -n : n), places, m_settings.decodedDecimalsAtMost);
    }
    for (QChar c : field) {
        if (!(c.isDigit() && c.unicode() < 128)) {
            if (why)
                *why = QStringLiteral("The field \"%1\" holds a character that is no figure.").arg(field);
            return QString();
        }
    }
    QString figures = withoutLeadingZeros(field.isEmpty() ? QStringLiteral("0") : field);
    bool negative = false;
    if (figures.size() == 8 && figures[0] == u'8') {
        negative = true;
        figures = figures.mid(1);
    }
    return scaledText(negative, figures, places, m_settings.decodedDecimalsAtMost);
}

QString FieldCodec::decode(const QString& field, FieldKind kind, QString* why) const
{
    switch (kind) {
    case FieldKind::Bcd: {
        bool negative = false;
        if (field.size() == 8 && field[0] == u'8') {
            const QString figures = leadingFigures(field.mid(1), &negative);
            return scaledText(true, figures, 0, -1);
        }
        const QString figures = leadingFigures(field, &negative);
        return figures.isEmpty() ? QStringLiteral("0") : withoutLeadingZeros(figures);
    }
    case FieldKind::Hex:
        return QString::number(signedHex(field));
    case FieldKind::Ascii:
    case FieldKind::AsciiTxt: {
        RecordError error;
        error.description.clear();
        const QString text = HexToAscii(field, &error);
        if (!error.description.isEmpty() && why)
            *why = error.description;
        return text;
    }
    case FieldKind::AsciiNoFont:
        return QString();
    case FieldKind::BcdTime: {
        bool negative = false;
        QString figures = withoutLeadingZeros(leadingFigures(field, &negative));
        if (figures.isEmpty())
            figures = QStringLiteral("0");
        if (figures.size() < 4)
            figures = QString(4 - figures.size(), u'0') + figures;
        return figures.left(2) + u':' + figures.right(2);
    }
    case FieldKind::BcdDate: {
        bool negative = false;
        QString figures = withoutLeadingZeros(leadingFigures(field, &negative));
        // A scale writes zeros for "no date": that is no date, not today.
        if (figures.isEmpty() || isZeroFigures(figures))
            return QString();
        if (figures.size() < 6)
            figures = QString(6 - figures.size(), u'0') + figures;
        return FormatDate(figures, QStringLiteral("DDMMYY"));
    }
    case FieldKind::BcdPrice:
        return decodeScaled(field, false, m_settings.PriceDecimalPlace, why);
    case FieldKind::BcdWeight:
        return decodeScaled(field, false, m_settings.WeightDecimalPlace, why);
    case FieldKind::HexPrice:
        return decodeScaled(field, true, m_settings.PriceDecimalPlace, why);
    case FieldKind::HexWeight:
        return decodeScaled(field, true, m_settings.WeightDecimalPlace, why);
    case FieldKind::IpAddr:
        return CIPAddr(field);
    case FieldKind::Other:
        return field;
    case FieldKind::Unknown:
        return QString();
    }
    return QString();
}

QString FieldCodec::CVSBinData(const QString& field, const QString& typeCode, RecordError* error) const
{
    QString why;
    const QString value = decode(field, kindOf(typeCode), &why);
    if (!why.isEmpty() && error)
        *error = {sourceOf("CVSBinData", {field, typeCode}), why};
    return value;
}

QString FieldCodec::CIPAddr(const QString& hex)
{
    QStringList parts;
    for (int i = 0; i < 4 && 2 * i + 1 < hex.size(); ++i) {
        int count = 0;
        parts << QString::number(leadingHex(hex.mid(2 * i, 2), &count));
    }
    return parts.join(u'.');
}

FieldCodec::TextBlock FieldCodec::HexToText(const QString& hex, RecordError* error) const
{
    TextBlock block;
    qsizetype pos = 0;
    bool any = false;
    while (pos + 4 <= hex.size()) {
        int count = 0;
        const quint64 font = leadingHex(hex.mid(pos, 2), &count);
        const quint64 length = leadingHex(hex.mid(pos + 2, 2), &count);
        const QString line = HexToAscii(hex.mid(pos + 4, 2 * static_cast<qsizetype>(length)), error);
        block.DecodedFonts += QString::number(font) + u',';
        block.DecodedText += line + u'\r';
        any = true;
        pos += 2 * static_cast<qsizetype>(length) + 6;
    }
    if (any) {
        block.DecodedFonts.chop(1);
        block.DecodedText.chop(1);
    }
    return block;
}

QString FieldCodec::Normalize(const QString& text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return t;
}

QString FieldCodec::CVSDBField(const QString& value, const QString& dbType)
{
    const QString type = dbType.trimmed().toUpper();
    if (type == u"NUM") {
        bool negative = false;
        QString text = value;
        text.replace(u',', u'.');
        // The leading number: sign, figures, one point.
        qsizetype i = 0;
        while (i < text.size() && isBlank(text[i]))
            ++i;
        QString number;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
            negative = text[i] == u'-';
            ++i;
        }
        bool point = false;
        for (; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isDigit() && c.unicode() < 128)
                number.append(c);
            else if (c == u'.' && !point) {
                point = true;
                number.append(c);
            } else if (!isBlank(c))
                break;
        }
        const std::optional<Decimal> d = parseDecimal(number);
        if (!d)
            return QStringLiteral("0");
        const QString digits = withoutLeadingZeros(d->digits);
        const int places = -d->exponent;
        return scaledText(negative, digits, places, -1);
    }
    if (type == u"TXT" || type == u"ASCII_TXT")
        return u'\'' + Normalize(value) + u'\'';
    if (type == u"DATE")
        return u'#' + value + u'#';
    return QString();
}

QVariant FieldCodec::CVSDBParam(const QString& value, const QString& dbType)
{
    const QString type = dbType.trimmed().toUpper();
    if (type == u"NUM") {
        const QString number = CVSDBField(value, dbType);
        if (!number.contains(u'.')) {
            bool ok = false;
            const qlonglong whole = number.toLongLong(&ok);
            if (ok)
                return QVariant(whole);
        }
        return QVariant(number.toDouble());
    }
    if (type == u"TXT" || type == u"ASCII_TXT" || type == u"DATE")
        return QVariant(value);
    return QVariant();
}

QString FieldCodec::FormatDate(const QString& figures, const QString& form)
{
    const QString f = figures;
    if (form.trimmed().compare(u"YYMMDD", Qt::CaseInsensitive) == 0)
        return QStringLiteral("20") + f.mid(0, 2) + u'-' + f.mid(2, 2) + u'-' + f.mid(4, 2);
    return QStringLiteral("20") + f.mid(4, 2) + u'-' + f.mid(2, 2) + u'-' + f.mid(0, 2);
}

} // namespace zd::records

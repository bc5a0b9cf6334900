#include "exchange/records/FieldCodec.h"

#include "common/ScaleTextCodec.h"
#include "platform/hexdigit.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QVarLengthArray>

#include <charconv>
#include <cstring>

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
bool appendFigures(HexWriter& out, const QString& figures, int digits, QStringView value, QString* why)
{
    const QString f = withoutLeadingZeros(figures.isEmpty() ? QStringLiteral("0") : figures);
    if (f.size() > digits) {
        return fail(why, QStringLiteral("The value %1 needs %2 figures; the field holds %3.")
                             .arg(value).arg(f.size()).arg(digits));
    }
    out.fill(digits - f.size(), '0');
    char* p = out.grow(f.size());
    for (const QChar c : f)
        *p++ = static_cast<char>(c.unicode());
    return true;
}

bool appendHexNumber(HexWriter& out, qint64 value, int width, QStringView text, QString* why)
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
    char* p = out.grow(digits);
    for (int i = 0; i < digits; ++i) {
        const int shift = 4 * (digits - 1 - i);
        p[i] = shift < 64 ? kHexDigits[(bits >> shift) & 0xF] : (value < 0 ? 'F' : '0');
    }
    return true;
}

// Zero-padded figures of exactly `digits` places from a buffer of figures
// without leading zeros.
bool appendFigureBuffer(HexWriter& out, const char* figures, int count, int digits, QStringView value, QString* why)
{
    if (count > digits) {
        return fail(why, QStringLiteral("The value %1 needs %2 figures; the field holds %3.")
                             .arg(value).arg(count).arg(digits));
    }
    char* p = out.grow(digits);
    std::memset(p, '0', static_cast<size_t>(digits - count));
    std::memcpy(p + digits - count, figures, static_cast<size_t>(count));
    return true;
}

bool appendWhole(HexWriter& out, qint64 value, int digits, QStringView text, QString* why)
{
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    return appendFigureBuffer(out, p, static_cast<int>(end - p), digits, text, why);
}

// The bytes from start on, in place, as two hex digits each; the buffer
// holds room for the digits already.
void expandToHex(char* start, qsizetype bytes)
{
    for (qsizetype i = bytes - 1; i >= 0; --i) {
        const auto b = static_cast<unsigned char>(start[i]);
        start[2 * i] = kHexDigits[b >> 4];
        start[2 * i + 1] = kHexDigits[b & 0xF];
    }
}

// A plain decimal text (blanks around it, a sign, figures, at most one point)
// read exactly as mantissa / 10^fraction. False for anything else, and for
// more figures than 18, which the exact path of the caller then handles.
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

// The common forms of a time, "H:mm" or "HH:mm" with optional ":ss" (and
// the null time "0" or nothing), read without Qt's parser, which costs more
// than the rest of a record. False for any other text: timeOf decides then.
bool plainTime(QStringView value, int* hours, int* minutes)
{
    const QStringView t = value.trimmed();
    if (t.isEmpty() || t == u"0") {
        *hours = 0;
        *minutes = 0;
        return true;
    }
    const auto digit = [&t](qsizetype i) { return i < t.size() && t[i] >= u'0' && t[i] <= u'9' ? t[i].unicode() - u'0' : -1; };
    qsizetype i = 0;
    int h = digit(i++);
    if (h < 0)
        return false;
    if (digit(i) >= 0)
        h = h * 10 + digit(i++);
    if (i >= t.size() || t[i++] != u':' || digit(i) < 0 || digit(i + 1) < 0)
        return false;
    const int m = digit(i) * 10 + digit(i + 1);
    i += 2;
    if (i < t.size()) {
        if (t[i++] != u':' || digit(i) < 0 || digit(i + 1) < 0 || i + 2 != t.size())
            return false;
        if (digit(i) * 10 + digit(i + 1) > 59)
            return false;
    }
    if (h > 23 || m > 59)
        return false;
    *hours = h;
    *minutes = m;
    return true;
}

// An ISO date "yyyy-MM-dd", alone or before a time, read without Qt's
// parser; false for any other text (dateOf decides then) and for a day the
// calendar does not have.
bool plainDate(QStringView value, int* year, int* month, int* day)
{
    const QStringView t = value.trimmed();
    if (t.size() < 10 || (t.size() > 10 && t[10] != u' ' && t[10] != u'T'))
        return false;
    int figures[8];
    int n = 0;
    for (qsizetype i = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            if (t[i] != u'-')
                return false;
            continue;
        }
        if (t[i] < u'0' || t[i] > u'9')
            return false;
        figures[n++] = t[i].unicode() - u'0';
    }
    *year = figures[0] * 1000 + figures[1] * 100 + figures[2] * 10 + figures[3];
    *month = figures[4] * 10 + figures[5];
    *day = figures[6] * 10 + figures[7];
    return QDate(*year, *month, *day).isValid();
}

void writeTwoFigures(char* p, int value)
{
    p[0] = static_cast<char>('0' + value / 10 % 10);
    p[1] = static_cast<char>('0' + value % 10);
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
        const int d = zd::hexDigitValue(c.unicode());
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
    // Every field of every record asks this: no copy of the type code.
    static const struct {
        QLatin1String code;
        FieldKind kind;
    } kinds[] = {
        {QLatin1String("BCD"), FieldKind::Bcd},
        {QLatin1String("HEX"), FieldKind::Hex},
        {QLatin1String("BIN"), FieldKind::Hex},
        {QLatin1String("ASCII"), FieldKind::Ascii},
        {QLatin1String("ASCII_TXT"), FieldKind::AsciiTxt},
        {QLatin1String("ASCII_NOFONT"), FieldKind::AsciiNoFont},
        {QLatin1String("BCD_TIME"), FieldKind::BcdTime},
        {QLatin1String("BCD_DATE"), FieldKind::BcdDate},
        {QLatin1String("BCD_PRICE"), FieldKind::BcdPrice},
        {QLatin1String("BCD_WEIGHT"), FieldKind::BcdWeight},
        {QLatin1String("HEX_PRICE"), FieldKind::HexPrice},
        {QLatin1String("HEX_WEIGHT"), FieldKind::HexWeight},
        {QLatin1String("IPADDR"), FieldKind::IpAddr},
        {QLatin1String("OTHER"), FieldKind::Other},
    };
    const QStringView t = QStringView(typeCode).trimmed();
    for (const auto& k : kinds) {
        if (t.compare(k.code, Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    return FieldKind::Unknown;
}

QString FieldCodec::realText(double d)
{
    if (!std::isfinite(d))
        return QVariant(d).toString();
    QString text = QString::number(d, 'f', QLocale::FloatingPointShortest);
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

QStringView FieldCodec::realText(double d, char16_t (&buffer)[64], QString& storage)
{
    // Below 10^15 the shortest fixed form of the standard library is the one
    // QString::number writes (a test holds them together), without a text
    // to allocate; larger and tiny numbers take Qt's own path.
    const double magnitude = std::fabs(d);
    if (magnitude < 1e15 && (magnitude >= 1e-9 || d == 0)) {
        char digits[64];
        const auto result = std::to_chars(digits, digits + sizeof digits, d, std::chars_format::fixed);
        if (result.ec == std::errc()) {
            qsizetype n = result.ptr - digits;
            const char* from = digits;
            if (n == 2 && digits[0] == '-' && digits[1] == '0') {
                from = digits + 1;
                n = 1;
            }
            for (qsizetype i = 0; i < n; ++i)
                buffer[i] = static_cast<char16_t>(from[i]);
            return QStringView(buffer, n);
        }
    }
    storage = realText(d);
    return storage;
}

QString FieldCodec::textOf(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return realText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

bool FieldCodec::encodeText(HexWriter& out, QStringView text, QString* why) const
{
    // Most modes give one byte per character: the bytes are written where
    // their digits go and spread out in place.
    const qsizetype n = text.size();
    const qsizetype start = out.size();
    char* p = out.grow(2 * n);
    if (m_text.writeScaleBytes(p, text)) {
        expandToHex(p, n);
        return true;
    }
    out.truncate(start);
    QString error;
    const std::optional<QByteArray> bytes = m_text.TextToScaleBytes(text.toString(), &error);
    if (!bytes)
        return fail(why, error);
    p = out.grow(2 * bytes->size());
    std::memcpy(p, bytes->constData(), static_cast<size_t>(bytes->size()));
    expandToHex(p, bytes->size());
    return true;
}

bool FieldCodec::encodeTextBlock(HexWriter& out, QStringView value, QStringView fontList, QString* why) const
{
    static const char16_t kNul = 0;
    const QStringView text = value.isEmpty() ? QStringView(&kNul, 1) : value;
    const QStringView fonts = fontList.isEmpty() ? QStringView(u"0") : fontList;
    const qsizetype start = out.size();
    const auto failed = [&](const QString& reason) {
        out.truncate(start);
        return fail(why, reason);
    };
    // The reasons are read after a file's own line number: a text of one
    // line is "the text", the lines of a longer one are its text lines.
    const bool severalLines = text.contains(u'\r');
    const auto lineName = [&](int i) {
        return severalLines ? QStringLiteral("Text line %1 of %2").arg(i + 1).arg(text.count(u'\r') + 1)
                            : QStringLiteral("The text");
    };
    qsizetype lineStart = 0;
    qsizetype fontStart = 0;
    for (int i = 0;; ++i) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != u'\r')
            ++lineEnd;
        if (lineEnd == text.size())
            lineEnd = -1;
        const QStringView line = text.mid(lineStart, lineEnd < 0 ? -1 : lineEnd - lineStart);
        QStringView font = u"0";
        if (fontStart >= 0) {
            qsizetype fontEnd = fontStart;
            while (fontEnd < fonts.size() && fonts[fontEnd] != u',')
                ++fontEnd;
            if (fontEnd == fonts.size())
                fontEnd = -1;
            font = fonts.mid(fontStart, fontEnd < 0 ? -1 : fontEnd - fontStart);
            fontStart = fontEnd < 0 ? -1 : fontEnd + 1;
        }
        // The font and length bytes go before the line's bytes, which are
        // known only once they are encoded.
        const qsizetype headAt = out.size();
        out.grow(4);
        if (!encodeText(out, line, why)) {
            out.truncate(start);
            return false;
        }
        const qsizetype bytes = (out.size() - headAt - 4) / 2;
        // The font byte is encoded after the line and moved to its place.
        QString why2;
        if (!encode(out, font, 1, FieldKind::Hex, {}, &why2))
            return failed(QStringLiteral("%1 has the font code \"%2\": %3").arg(lineName(i), font, why2));
        char* head = out.at(headAt);
        head[0] = out.at(out.size() - 2)[0];
        head[1] = out.at(out.size() - 1)[0];
        out.truncate(out.size() - 2);
        if (bytes > 255)
            return failed(QStringLiteral("%1 takes %2 bytes; the field holds at most 255%3.")
                              .arg(lineName(i))
                              .arg(bytes)
                              .arg(severalLines ? QStringLiteral(" a line") : QString()));
        head[2] = kHexDigits[bytes >> 4];
        head[3] = kHexDigits[bytes & 0xF];
        std::memcpy(out.grow(2), lineEnd < 0 ? "0C" : "0D", 2);
        if (lineEnd < 0)
            return true;
        lineStart = lineEnd + 1;
    }
}

bool FieldCodec::encode(QString& out, const QString& value, int width, FieldKind kind, const QString& fonts,
                        QString* why) const
{
    // Any text passes through unchanged; the record's hex check refuses it.
    if (kind == FieldKind::Other) {
        out.append(value);
        return true;
    }
    QByteArray hex;
    if (!encode(hex, QStringView(value), width, kind, QStringView(fonts), why))
        return false;
    out.append(QLatin1StringView(hex));
    return true;
}

bool FieldCodec::encode(QByteArray& out, QStringView value, int width, FieldKind kind, QStringView fonts,
                        QString* why) const
{
    HexWriter writer(out);
    return encode(writer, value, width, kind, fonts, why);
}

bool FieldCodec::encode(HexWriter& out, QStringView value, int width, FieldKind kind, QStringView fonts,
                        QString* why) const
{
    switch (kind) {
    case FieldKind::Bcd: {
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
                if (!figures.isEmpty() || c != u'0')
                    figures.append(static_cast<char>(c));
            } else if (!skippable(c)) {
                break;
            }
        }
        if (negative && !figures.isEmpty())
            return fail(why, QStringLiteral("The negative value %1 has no BCD form.").arg(value));
        if (figures.isEmpty())
            figures.append('0');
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
        const std::optional<Decimal> d = parseDecimal(stripCommaDot(value.toString()));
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
        const qsizetype start = out.size();
        const QStringView text = value.left(width);
        if (!encodeText(out, text, why))
            return false;
        const qsizetype hex = out.size() - start;
        if (hex > 2 * width) {
            out.truncate(start);
            return fail(why, QStringLiteral("The text \"%1\" takes %2 bytes; the field holds %3.")
                                 .arg(text).arg(hex / 2).arg(width));
        }
        out.fill(2 * width - hex, '0');
        return true;
    }
    case FieldKind::AsciiTxt:
        return encodeTextBlock(out, value, fonts, why);
    case FieldKind::AsciiNoFont: {
        const qsizetype lengthAt = out.size();
        out.grow(2);
        if (!encodeText(out, value, why)) {
            out.truncate(lengthAt);
            return false;
        }
        const qsizetype bytes = (out.size() - lengthAt - 2) / 2;
        if (bytes > 255) {
            out.truncate(lengthAt);
            return fail(why, QStringLiteral("The text takes %1 bytes; at most 255 fit.").arg(bytes));
        }
        char* length = out.at(lengthAt);
        length[0] = kHexDigits[bytes >> 4];
        length[1] = kHexDigits[bytes & 0xF];
        return true;
    }
    case FieldKind::BcdTime: {
        int hours = 0;
        int minutes = 0;
        if (2 * width >= 4 && plainTime(value, &hours, &minutes)) {
            char* p = out.grow(2 * width);
            std::memset(p, '0', static_cast<size_t>(2 * width - 4));
            p += 2 * width - 4;
            writeTwoFigures(p, hours);
            writeTwoFigures(p + 2, minutes);
            return true;
        }
        const std::optional<QTime> time = timeOf(value.toString());
        if (!time)
            return fail(why, QStringLiteral("\"%1\" is not a time.").arg(value));
        return appendFigures(out, time->toString(QStringLiteral("HHmm")), 2 * width, value, why);
    }
    case FieldKind::BcdDate: {
        int year = 0;
        int month = 0;
        int day = 0;
        if (2 * width >= 6 && plainDate(value, &year, &month, &day)) {
            char* p = out.grow(2 * width);
            std::memset(p, '0', static_cast<size_t>(2 * width - 6));
            p += 2 * width - 6;
            writeTwoFigures(p, day);
            writeTwoFigures(p + 2, month);
            writeTwoFigures(p + 4, year % 100);
            return true;
        }
        bool zero = false;
        const std::optional<QDate> date = dateOf(value.toString(), &zero);
        if (!date)
            return fail(why, QStringLiteral("\"%1\" is not a date.").arg(value));
        if (2 * width < 6 && !zero)
            return fail(why, QStringLiteral("A date needs 3 bytes; the field holds %1.").arg(width));
        out.fill(2 * width - (zero ? 0 : 6), '0');
        if (!zero)
            out.append(date->toString(QStringLiteral("ddMMyy")).toLatin1());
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
        const std::optional<Decimal> d = parseDecimal(value.toString());
        if (!d)
            return fail(why, QStringLiteral("\"%1\" is not a number.").arg(value));
        const QString figures = roundedFigures(*d, places, price ? Rounding::HalfEven : Rounding::HalfAwayFromZero);
        if (d->negative && !isZeroFigures(figures))
            return fail(why, QStringLiteral("The negative value %1 has no BCD form.").arg(value));
        return appendFigures(out, figures, 2 * width, value, why);
    }
    case FieldKind::Other:
        // Bytes hold no other text than hex digits: a character beyond
        // Latin-1 is written as UTF-8 and refused by the record's hex check.
        out.append(value.toUtf8());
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
    QByteArray out;
    QString why;
    bool ok = false;
    {
        HexWriter writer(out);
        ok = encodeTextBlock(writer, text, fonts, &why);
    }
    if (!ok) {
        if (error)
            *error = {sourceOf("CVSTxtData", {text, fonts}), why};
        return std::nullopt;
    }
    return QString::fromLatin1(out);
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
    QByteArray out;
    QString why;
    bool ok = false;
    {
        HexWriter writer(out);
        ok = encodeText(writer, text, &why);
    }
    if (!ok) {
        if (error)
            *error = {sourceOf("AsciiToHex", {text}), why};
        return std::nullopt;
    }
    return QString::fromLatin1(out);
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
    const QStringView type = QStringView(dbType).trimmed();
    if (sameCode(type, "NUM")) {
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
    if (sameCode(type, "TXT") || sameCode(type, "ASCII_TXT"))
        return u'\'' + Normalize(value) + u'\'';
    if (sameCode(type, "DATE"))
        return u'#' + value + u'#';
    return QString();
}

QVariant FieldCodec::CVSDBParam(const QString& value, const QString& dbType)
{
    const QStringView type = QStringView(dbType).trimmed();
    if (sameCode(type, "NUM")) {
        const QString number = CVSDBField(value, dbType);
        if (!number.contains(u'.')) {
            bool ok = false;
            const qlonglong whole = number.toLongLong(&ok);
            if (ok)
                return QVariant(whole);
        }
        return QVariant(number.toDouble());
    }
    if (sameCode(type, "TXT") || sameCode(type, "ASCII_TXT") || sameCode(type, "DATE"))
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

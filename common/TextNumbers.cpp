#include "common/TextNumbers.h"

#include <cmath>
#include <limits>

namespace zd {
namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// The text as QString::toDouble reads it. A whole number of up to 15
// figures, which most values of files and columns are, is read here: each
// is a double exactly, and the general parser costs more than the rest of
// a value's checks.
double toDouble(const QString& text, bool* ok)
{
    // Fifteen figures stay below 2^53, up to which a double holds every whole number, and far from
    // overflowing qint64.
    constexpr qsizetype kExactFigures = 15;
    const qsizetype n = text.size();
    const bool negative = n > 0 && text.at(0) == QLatin1Char('-');
    const qsizetype first = negative ? 1 : 0;
    if (n > first && n - first <= kExactFigures) {
        qint64 value = 0;
        qsizetype i = first;
        for (; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
        }
        // A stop before the end, as at the point of "12.5", drops the partial value and leaves the
        // whole text to the general parser.
        if (i == n) {
            *ok = true;
            // The sign is applied after the conversion, so that "-0" stays a negative zero, which
            // an integer cannot hold.
            return negative ? -static_cast<double>(value) : static_cast<double>(value);
        }
    }
    return text.toDouble(ok);
}

std::optional<qint64> inRange(double value, qint64 low, qint64 high)
{
    // NaN would slip through the comparisons below, since both are false for it, and casting it to
    // an integer is undefined.
    if (!std::isfinite(value))
        return std::nullopt;
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4. The limits apply to the rounded value, so with a high of 32767, 32767.4 passes and
    // 32767.5 does not.
    const double rounded = std::nearbyint(value);
    if (rounded < static_cast<double>(low) || rounded > static_cast<double>(high))
        return std::nullopt;
    return static_cast<qint64>(rounded);
}
} // namespace

double TextNumbers::leadingNumber(const QString& text, bool* overflow)
{
    if (overflow)
        *overflow = false;
    // Gather the characters that form the number, leaving out blanks, then
    // let the C locale parse that text.
    QString digits;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        digits += text.at(i);
        ++i;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    // Blanks between figures are skipped, so "1 2 3" reads as 123. A second point ends the number:
    // "12.5.3" gives 12.5.
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (isBlank(c))
            continue;
        // isDigit also accepts the digits of other scripts; the limit of 128 keeps them out.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            anyDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E') ||
                  text.at(i) == QLatin1Char('d') || text.at(i) == QLatin1Char('D'))) {
        // The exponent is gathered apart and added only when complete, so "12e" still reads as 12.
        // A "d" is written as "e" for the parser: "1d3" gives 1000.
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        while (j < n && isBlank(text.at(j)))
            ++j;
        if (j < n && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            exponent += text.at(j++);
        bool expDigit = false;
        for (; j < n; ++j) {
            const QChar c = text.at(j);
            if (isBlank(c))
                continue;
            if (!c.isDigit() || c.unicode() >= 128)
                break;
            exponent += c;
            expDigit = true;
        }
        if (expDigit)
            digits += exponent;
    }
    bool ok = false;
    const double value = toDouble(digits, &ok);
    if (ok && std::isfinite(value))
        return value;
    // Tells a number too large for a double, such as "1e999", from a text that has no digits; both
    // give 0.
    if (overflow)
        *overflow = true;
    return 0;
}

// Makes no range check: the value must be finite and fit qint64 once rounded.
qint64 TextNumbers::roundHalfEven(double value)
{
    return static_cast<qint64>(std::nearbyint(value));
}

// A text without digits counts as 0 here and gives nullopt only if 0 lies outside the limits.
std::optional<qint64> TextNumbers::leadingWhole(const QString& text, qint64 low, qint64 high)
{
    return inRange(leadingNumber(text), low, high);
}

// "12 kg" gives nullopt here, where leadingWhole gives 12.
std::optional<qint64> TextNumbers::wholeNumber(const QString& text, qint64 low, qint64 high)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return inRange(value, low, high);
}

std::optional<bool> TextNumbers::boolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // The parser accepts "inf" and "nan" as numbers, hence the finite test. Other numbers count as
    // true unless zero, so "-1" is true and "0.0" false.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value != 0;
}

std::optional<double> TextNumbers::number(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString TextNumbers::zeroPadded(const QString& text, int figures)
{
    if (figures <= 0)
        return text;
    const QString t = text.trimmed();
    bool digitsOnly = !t.isEmpty();
    for (QChar c : t)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    if (digitsOnly) {
        // Exact for codes of any length: the figures without leading zeros,
        // padded again.
        qsizetype first = 0;
        // Stops before the last figure, so "000" keeps one zero to pad. For 3 figures "0012"
        // becomes "012", and "12345" keeps its full length.
        while (first + 1 < t.size() && t[first] == u'0')
            ++first;
        return t.mid(first).rightJustified(figures, u'0');
    }
    const std::optional<double> value = number(t);
    if (!value)
        return text;
    // Halves go away from zero here, unlike in inRange: 12.5 gives "013" for 3 figures. The sign
    // stands outside the width, so -2.5 gives "-003", and -0.4 rounds to zero and gets no sign.
    const double rounded = std::round(*value);
    const QString padded = QString::number(std::fabs(rounded), 'f', 0).rightJustified(figures, u'0');
    return rounded < 0 ? u'-' + padded : padded;
}

QString TextNumbers::plainText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Whole values below 1e15 convert exactly and need no trimming.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'f', 6);
    // The point ends this loop, so zeros of the whole part survive: "0.100000" becomes "0.1", and
    // "1000000000000000.000000" loses just its decimals and then the point.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace zd

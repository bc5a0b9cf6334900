/*
 * Converts between numbers and their texts without regard to the locale. Reading normalizes the
 * text into a buffer for from_chars and reports failure by returning false. Writing with fixed
 * decimals goes through a list of at most 15 significant decimal digits, which is rounded by hand.
 * Rounding a number reuses that text and reads it back, and grouped formatting decorates it, so
 * both work from the same digits.
 */
#include "conversion/script/NumberText.h"

#include "conversion/script/ScriptError.h"
#include "platform/hexdigit.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace zd::script {
namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool parseRadix(QStringView text, double* out)
{
    // text starts after '&'
    int base = 8;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'H' || text[i] == u'h')) {
        base = 16;
        ++i;
    } else if (i < text.size() && (text[i] == u'O' || text[i] == u'o')) {
        ++i;
    }
    // A lone & or &H has no digits and is not a number.
    if (i == text.size())
        return false;
    quint64 v = 0;
    for (; i < text.size(); ++i) {
        const int d = zd::hexDigitValue(text[i].unicode());
        if (d < 0 || d >= base)
            return false;
        v = v * base + d;
        if (v > 0xFFFFFFFFull)
            return false;
    }
    // Up to 16 bits the text is an Integer, up to 32 a Long: &HFFFF is -1.
    *out = v <= 0xFFFF ? double(qint16(quint16(v))) : double(qint32(quint32(v)));
    return true;
}

// The decimal digits of |value| to 15 significant places: value equals
// 0.d1d2d3... times 10^point. An infinity or a NaN has no digits: the call
// that asks for them fails as an overflow.
void decimalDigits(double value, std::vector<int>* digits, int* point)
{
    if (!std::isfinite(value))
        throw ScriptError::make(errc::Overflow);
    digits->clear();
    const double a = std::fabs(value);
    // Zero yields an empty list with the point at 1, so fixed() still writes one 0 before the
    // decimal sign.
    if (a == 0) {
        *point = 1;
        return;
    }
    char buf[64];
    // One digit before the dot and 14 after it make 15. For 123.45 the exponent is 2, so the
    // digits start 12345 and the point is 3.
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);
    const auto e = s.find('e');
    for (size_t k = 0; k < e; ++k)
        if (s[k] != '.')
            digits->push_back(s[k] - '0');
    *point = std::stoi(s.substr(e + 1)) + 1;
}

} // namespace

bool NumberText::parse(QStringView text, double* out)
{
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    if (i == n)
        return false;
    text = text.mid(i, n - i);
    n = text.size();
    i = 0;
    if (text[0] == u'&')
        return parseRadix(text.mid(1), out);

    std::string buf;
    // A plus sign is skipped rather than copied, because from_chars does not accept one in front
    // of a number.
    if (text[i] == u'+' || text[i] == u'-') {
        if (text[i] == u'-')
            buf += '-';
        ++i;
    }
    bool digits = false;
    for (; i < n; ++i) {
        if (isDigit(text[i])) {
            buf += char(text[i].unicode());
            digits = true;
        } else if (text[i] == u',' && digits) {
            // Commas are dropped wherever they follow a digit in the whole part, without a check
            // of the group size: 1,234 and 12,34 both read as 1234.
            continue; // thousands separator
        } else {
            break;
        }
    }
    if (i < n && text[i] == u'.') {
        if (!digits)
            buf += '0';
        buf += '.';
        for (++i; i < n && isDigit(text[i]); ++i) {
            buf += char(text[i].unicode());
            digits = true;
        }
    }
    if (!digits)
        return false;
    // D marks an exponent as E does, but the buffer gets an e, the letter from_chars knows. A mark
    // without digits makes the whole text invalid.
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        bool expDigits = false;
        for (; j < n && isDigit(text[j]); ++j) {
            exponent += char(text[j].unicode());
            expDigits = true;
        }
        if (!expDigits)
            return false;
        buf += exponent;
        i = j;
    }
    // The whole text must be used up, so 12abc is refused and not read as 12.
    if (i != n)
        return false;
    double v = 0;
    const char* begin = buf.c_str();
    const auto r = std::from_chars(begin, begin + buf.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return false;
    *out = v == 0 ? 0.0 : v; // no negative zero
    return true;
}

QString NumberText::format(double value)
{
    if (!std::isfinite(value))
        throw ScriptError::make(errc::Overflow);
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 is written as 0.3.
    // Very large and very small values get an exponent, such as 1E+20.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    s.replace(u'e', u'E');
    return s;
}

QString NumberText::fixed(double value, int decimals, bool halfEven)
{
    std::vector<int> digits;
    int point = 1;
    decimalDigits(value, &digits, &point);
    // The number of digits that survive. For 123.456 with 2 decimals the point is 3, so 5 digits
    // stay and the sixth, a 6, rounds them up to 123.46. Below zero, the value is too small to
    // reach the last decimal, even by rounding.
    const int keep = point + decimals;
    if (keep < 0) {
        digits.clear();
    } else if (keep < int(digits.size())) {
        const int first = digits[keep];
        bool rest = false;
        for (size_t k = keep + 1; k < digits.size(); ++k)
            rest = rest || digits[k] != 0;
        const bool lastOdd = keep > 0 && digits[keep - 1] % 2 == 1;
        // Only an exact half depends on the mode: 2.5 without decimals becomes 2 with halfEven, as
        // the 2 is even, and 3 without it.
        const bool up = first > 5 || (first == 5 && (rest || !halfEven || lastOdd));
        digits.resize(keep);
        if (up) {
            int k = keep - 1;
            // The carry runs left through the nines. If it passes the first digit, a 1 goes in
            // front and the point moves: 9.99 with 1 decimal becomes 10.0.
            while (k >= 0 && digits[k] == 9)
                digits[k--] = 0;
            if (k < 0) {
                digits.insert(digits.begin(), 1);
                ++point;
            } else {
                ++digits[k];
            }
        }
    }
    // Checked after rounding, so that -0.001 with 2 decimals gives 0.00 without a minus sign.
    bool zero = true;
    for (int d : digits)
        zero = zero && d == 0;
    // Positions outside the list read as 0. This supplies the zeros right after the decimal sign
    // in 0.05 and those past the last known digit.
    auto digitAt = [&](int pos) { return pos >= 0 && pos < int(digits.size()) ? char('0' + digits[pos]) : '0'; };
    std::string text;
    if (value < 0 && !zero)
        text += '-';
    if (point <= 0)
        text += '0';
    for (int pos = 0; pos < point; ++pos)
        text += digitAt(pos);
    if (decimals > 0) {
        text += '.';
        for (int pos = point; pos < point + decimals; ++pos)
            text += digitAt(pos);
    }
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

double NumberText::round(double value, int decimals)
{
    // Past 15 significant digits there is nothing left to round.
    if (!std::isfinite(value) || value == 0 || decimals > 330)
        return value;
    // Rounding the decimal digits instead of the binary value makes 2.675 a true half, so it
    // becomes 2.68 although the stored double lies slightly below it.
    const std::string text = fixed(value, decimals, true).toStdString();
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v == 0 ? 0.0 : v;
}

QString NumberText::formatNumber(double value, int decimals, bool leadingDigit, bool parens, bool group)
{
    QString text = fixed(value, decimals, false);
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(u'.');
    QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
    // then 1,234,567. The sign is already off, so it cannot be taken for a digit.
    if (group)
        for (qsizetype k = whole.size() - 3; k > 0; k -= 3)
            whole.insert(k, u',');
    // The zero goes only if a fraction follows: 0.50 becomes .50, but a plain 0 stays, or the text
    // would be empty.
    if (!leadingDigit && whole == u"0" && !fraction.isEmpty())
        whole.clear();
    const QString body = whole + fraction;
    if (!negative)
        return body;
    return parens ? u'(' + body + u')' : u'-' + body;
}

} // namespace zd::script

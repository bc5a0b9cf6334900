/*
 * Reads, rounds and scales decimal numbers as strings of figures. parseDecimal splits a text into
 * sign, figures and exponent, and roundedFigures shifts the point and rounds to a whole number.
 * scaledText goes the other way: it sets a point into whole figures and calls roundedFigures when
 * decimals have to go. The functions share no state, and the sign is kept apart from the figures
 * throughout.
 */
#include "exchange/records/DecimalFigures.h"


namespace zd::records {

namespace {

// Adds one to a string of figures.
QString increment(QString digits)
{
    // Carries from the right: "199" becomes "200". When every figure was a nine the loop runs out,
    // and "999", by now "000", gets a 1 in front.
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

} // namespace

// The point is not stored but counted into the exponent: "-12.50e1" gives the figures 1250 and the
// exponent -2 + 1 = -1, that is -125. Text left over at the end refuses the whole.
std::optional<Decimal> DecimalFigures::parseDecimal(const QString& text)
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
        // isDigit also accepts the figures of other scripts; the bound keeps to ASCII, which the
        // arithmetic on u'0' relies on.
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
            // Tested before each step, so exp cannot pass 100009 and the int does not overflow,
            // however long the exponent is.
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

QString DecimalFigures::withoutLeadingZeros(const QString& digits)
{
    qsizetype i = 0;
    // The last figure stays, so "000" becomes "0"; an empty text stays empty.
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

// Works on the magnitude and leaves the sign to the caller. 12.345 with shift 2 has exp -1 and
// splits into "1234" and "5", an exact half: HalfEven keeps 1234, HalfAwayFromZero gives 1235.
QString DecimalFigures::roundedFigures(const Decimal& d, int shift, Rounding rounding)
{
    const int exp = d.exponent + shift;
    if (exp >= 0) {
        if (d.digits.size() + exp > 4000)
            return QString(4000, u'9'); // far too long for any field
        return withoutLeadingZeros(d.digits + QString(exp, u'0'));
    }
    const qsizetype intLen = d.digits.size() + exp; // may be negative
    QString whole = intLen > 0 ? d.digits.left(intLen) : QStringLiteral("0");
    // With intLen below zero the zeros after the point must be put back: 0.004 gives "004", which
    // rounds down. Without them the 4 would count as tenths.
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

bool DecimalFigures::isZeroFigures(const QString& figures)
{
    // An empty text passes as zero.
    for (QChar c : figures) {
        if (c != u'0')
            return false;
    }
    return true;
}

QString DecimalFigures::leadingFigures(const QString& text, bool* negative)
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
    // Blanks between figures are skipped too, so "12 34x5" gives "1234"; a point ends the figures
    // like any other character.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            figures.append(c);
        else if (!isBlank(c))
            break;
    }
    return figures;
}

QString DecimalFigures::scaledText(bool negative, const QString& figures, int places, int atMost)
{
    QString digits = withoutLeadingZeros(figures.isEmpty() ? QStringLiteral("0") : figures);
    if (places > 0) {
        // Leaves at least one figure before the point: "5" with two places becomes "005" and then
        // "0.05".
        if (digits.size() <= places)
            digits = QString(places - digits.size() + 1, u'0') + digits;
        QString whole = digits.left(digits.size() - places);
        QString fraction = digits.mid(digits.size() - places);
        if (atMost >= 0 && fraction.size() > atMost) {
            Decimal d;
            d.digits = whole + fraction;
            d.exponent = -static_cast<int>(fraction.size());
            // Whole and fraction are rounded together so that a carry can cross the point: 1.999
            // to two decimals gives "200", split into "2" and "00", and ends as "2".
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
    // Rounding may have left nothing but zeros; then the sign is dropped, so that no "-0" comes
    // out.
    if (negative && !isZeroFigures(QString(digits).remove(u'.')))
        digits.prepend(u'-');
    return digits;
}

} // namespace zd::records

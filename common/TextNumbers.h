#pragma once
// Numbers read out of texts the way the suite's settings and list entries
// have always been read: the leading number of a text (blanks inside it
// skipped), whole numbers rounded half to even, and Booleans written as
// "True"/"False" or as a number. "." is the decimal point whatever the locale.
#include <QString>
#include <optional>

namespace zd {

class TextNumbers {
public:
    // The number at the start of the text, as far as it reads as a decimal
    // number (sign, digits, one ".", an exponent); blanks and tabs before and
    // inside it are skipped. 0 when the text does not begin with a number,
    // and also when the number is too large for a double; *overflow, when
    // given, then tells the two apart.
    static double leadingNumber(const QString& text, bool* overflow = nullptr);

    // Rounds half to even (2.5 -> 2, 3.5 -> 4, 2.6 -> 3).
    static qint64 roundHalfEven(double value);

    // The leading number rounded half to even; nullopt when the result does
    // not fit in the range [low, high].
    static std::optional<qint64> leadingWhole(const QString& text, qint64 low, qint64 high);

    // The whole text as a number (blanks around it allowed), rounded half to
    // even; nullopt for an empty, non-numeric or out-of-range text.
    static std::optional<qint64> wholeNumber(const QString& text, qint64 low, qint64 high);

    // The whole text (blanks around it allowed) as a number, "." as the
    // decimal point; nullopt for an empty text or anything else.
    static std::optional<double> number(const QString& text);

    // The text with at least `figures` figures, zero-padded on the left,
    // when it reads as a number (a number written with a sign, point or
    // exponent is first rounded to a whole number, halves away from zero);
    // any other text as it is, and so is every text when figures is 0.
    static QString zeroPadded(const QString& text, int figures);

    // The number written plainly, "." as the decimal point: a whole number
    // without a point ("12"), others with at most six places and no trailing
    // zeros ("12.5"); empty for infinity and NaN.
    static QString plainText(double value);

    // "True" or "False" in any case, or a number (0 is False, any other True);
    // nullopt for anything else, the empty text included.
    static std::optional<bool> boolean(const QString& text);
};

} // namespace zd

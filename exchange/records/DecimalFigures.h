#pragma once
// Decimal numbers held as their figures, so that an amount is read, rounded
// and scaled exactly as it is written and never passes through a double on
// its way into or out of a record field.
#include <QString>
#include <QStringView>

#include <optional>

namespace zd::records {

enum class Rounding { HalfEven, HalfAwayFromZero };

// A decimal number held exactly: value = digits * 10^exponent.
struct Decimal {
    bool negative = false;
    QString digits; // figures only, at least one
    int exponent = 0;
};

class DecimalFigures {
public:
    static bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

    // The whole text (blanks around it allowed) as a decimal number: sign,
    // figures, at most one ".", an optional exponent.
    static std::optional<Decimal> parseDecimal(const QString& text);
    static QString withoutLeadingZeros(const QString& digits);
    // The figures of the whole number nearest to d * 10^shift (no sign, no
    // leading zeros, "0" for zero).
    static QString roundedFigures(const Decimal& d, int shift, Rounding rounding);
    static bool isZeroFigures(const QString& figures);
    // Visual Basic's Val on the text: blanks skipped, a sign, figures up to the
    // first other character. Returns the figures (empty for none).
    static QString leadingFigures(const QString& text, bool* negative);
    // magnitude / 10^places as the shortest plain decimal text, rounded half
    // away from zero to atMost decimals unless atMost is -1.
    static QString scaledText(bool negative, const QString& figures, int places, int atMost);
};

} // namespace zd::records

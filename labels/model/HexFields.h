#pragma once
// The fixed-width fields of the label data: upper-case hexadecimal or
// decimal text filled with "0" in front. Writers check that a value fits its
// field, since a longer field would shift every field after it; readers take
// the leading valid part of a field and say when there was more.
#include <QString>

#include <optional>

namespace zd::tagcraft {

// The text with "0" put in front up to width characters; a longer text is
// returned unchanged, never cut.
QString ZeroPad(int width, const QString& text);

// width hexadecimal digits of value, which must lie in [low, high]; a
// negative value is written as its two's complement of 4 x width bits
// (-1 in four digits is FFFF). nullopt when it does not fit.
std::optional<QString> HexField(qint64 value, int width, qint64 low, qint64 high);
// width decimal digits of value in [0, 10^width - 1]; nullopt otherwise.
std::optional<QString> DecimalField(qint64 value, int width);

struct FieldValue {
    qint64 value = 0;
    bool clean = true; // false: a character that is no digit of the base stopped the reading
};

// The value of the leading hexadecimal digits of the text (0 when none).
FieldValue ReadHex(const QString& text);
// The same, read as a signed value of the text's digits x 4 bits
// (8000 to FFFF give negative numbers in four digits).
FieldValue ReadSignedHex(const QString& text);
// The value of the leading decimal digits (0 when none).
FieldValue ReadDecimal(const QString& text);

} // namespace zd::tagcraft

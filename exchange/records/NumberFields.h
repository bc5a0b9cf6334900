#pragma once
// The number kinds of record fields: BCD figures ("BCD"), binary whole
// numbers ("HEX", "BIN"), and prices and weights scaled by the scales'
// decimal places, as BCD figures or binary. A number that does not fit its
// field is refused, never cut.
#include "exchange/records/DecimalFigures.h"
#include "exchange/records/HexWriter.h"

#include <QString>
#include <QStringView>

namespace zd::records {

class NumberFields {
public:
    // Visual Basic's Val of the value without its "," and ".", as BCD
    // figures of width bytes; a negative number has no such form.
    static bool encodeBcd(HexWriter& out, QStringView value, int width, QString* why);
    // The value without its "," and ".", rounded half to even, as a binary
    // number of width bytes (two's complement for a negative one).
    static bool encodeHex(HexWriter& out, QStringView value, int width, QString* why);
    // A price or weight: the value times 10^places, rounded as given, as
    // BCD figures of width bytes.
    static bool encodeAmount(HexWriter& out, QStringView value, int width, int places, Rounding rounding,
                             QString* why);
    // A whole number as zero-padded decimal figures of exactly `digits` places.
    static bool appendFigures(HexWriter& out, const QString& figures, int digits, QStringView value, QString* why);

    // The number of a BCD field; eight figures that start with 8 are a
    // negative number.
    static QString decodeBcd(const QString& field);
    // The signed number of a binary field (see signedHex).
    static QString decodeHex(const QString& field);
    // A price or weight field, BCD (hex false) or binary, as its number
    // divided by 10^places, at most atMost decimals (-1: all of them).
    static QString decodeAmount(const QString& field, bool hex, int places, int atMost, QString* why);

    // Hex figures at the start of the text read as an unsigned number.
    static quint64 leadingHex(const QString& text, int* count);
    // An "&H" constant of the field: up to 4 figures a signed 16-bit value, up to
    // 8 a signed 32-bit value.
    static qint64 signedHex(const QString& field);
};

} // namespace zd::records

#pragma once
// The text kinds of record fields, in the scales' code page: a text of a
// fixed width ("ASCII"), a block of lines each with its font ("ASCII_TXT")
// and a text led by its length ("ASCII_NOFONT"), and scale bytes back to
// text. A text whose bytes do not fit its field is refused, never cut.
#include "exchange/records/HexWriter.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace zd {
class ScaleTextCodec;
}

namespace zd::records {

class TextFields {
public:
    // The text's bytes in the code page, as hex digits.
    static bool encodeText(const ScaleTextCodec& codec, HexWriter& out, QStringView text, QString* why);
    // The first width characters, their bytes filled with zeros to width.
    static bool encodeFixed(const ScaleTextCodec& codec, HexWriter& out, QStringView value, int width, QString* why);
    // Per line [font][length][text] with 0D between lines and 0C after the
    // last. Lines are split at carriage returns; line i takes font i of the
    // comma-separated list, 0 beyond its end.
    static bool encodeBlock(const ScaleTextCodec& codec, HexWriter& out, QStringView value, QStringView fonts,
                            QString* why);
    // [length][text], at most 255 bytes of text.
    static bool encodeCounted(const ScaleTextCodec& codec, HexWriter& out, QStringView value, QString* why);

    // Hex text of scale bytes to text; bytes 00-0F (fill, line and control
    // codes) give nothing. nullopt, with the reason, for a pair that is no
    // hex byte and for bytes the code page cannot read.
    static std::optional<QString> decodeText(const ScaleTextCodec& codec, const QString& hex, QString* why);
};

} // namespace zd::records

/*
 * Writes texts into a HexWriter as the hex digits of their code page bytes, and reads such digits
 * back. The three field forms share encodeText for the bytes and add what surrounds them: zero
 * fill, a length byte, or font, length and end code per line. Lengths and limits count bytes, not
 * characters, so they are checked after encoding. A refused text takes back what it had written,
 * so the writer holds what it held before the call.
 */
#include "exchange/records/TextFields.h"

#include "common/ScaleTextCodec.h"
#include "exchange/records/NumberFields.h"
#include "exchange/records/RecordError.h"

#include <QByteArray>

#include <cstring>

namespace zd::records {

namespace {

// The bytes from start on, in place, as two hex digits each; the buffer
// holds room for the digits already.
void expandToHex(char* start, qsizetype bytes)
{
    // Runs from the last byte to the first: byte i goes to places 2i and 2i+1, so a forward run
    // would overwrite byte 1 with the second digit of byte 0 before reading it.
    for (qsizetype i = bytes - 1; i >= 0; --i) {
        const auto b = static_cast<unsigned char>(start[i]);
        start[2 * i] = HexWriter::kFigures[b >> 4];
        start[2 * i + 1] = HexWriter::kFigures[b & 0xF];
    }
}

} // namespace

bool TextFields::encodeText(const ScaleTextCodec& codec, HexWriter& out, QStringView text, QString* why)
{
    // Most modes give one byte per character: the bytes are written where
    // their digits go and spread out in place.
    const qsizetype n = text.size();
    const qsizetype start = out.size();
    char* p = out.grow(2 * n);
    if (codec.writeScaleBytes(p, text)) {
        expandToHex(p, n);
        return true;
    }
    // The room for n bytes is given back first, as this way may yield more bytes than characters:
    // "A" and one double-byte character take 3 bytes, not 2.
    out.truncate(start);
    QString error;
    const std::optional<QByteArray> bytes = codec.TextToScaleBytes(text.toString(), &error);
    if (!bytes)
        return refuse(why, error);
    p = out.grow(2 * bytes->size());
    std::memcpy(p, bytes->constData(), static_cast<size_t>(bytes->size()));
    expandToHex(p, bytes->size());
    return true;
}

bool TextFields::encodeFixed(const ScaleTextCodec& codec, HexWriter& out, QStringView value, int width, QString* why)
{
    const qsizetype start = out.size();
    const QStringView text = value.left(width);
    if (!encodeText(codec, out, text, why))
        return false;
    const qsizetype hex = out.size() - start;
    // The cut above counts characters, so double-byte text can still be too long: four such
    // characters pass a width of 4 but take 8 bytes.
    if (hex > 2 * width) {
        out.truncate(start);
        return refuse(why, QStringLiteral("The text \"%1\" takes %2 bytes; the field holds %3.")
                               .arg(text).arg(hex / 2).arg(width));
    }
    out.fill(2 * width - hex, '0');
    return true;
}

bool TextFields::encodeBlock(const ScaleTextCodec& codec, HexWriter& out, QStringView value, QStringView fontList,
                             QString* why)
{
    static const char16_t kNul = 0;
    // An empty value becomes one NUL character, so the block still has a line: with font 0 it
    // gives 0001000C.
    const QStringView text = value.isEmpty() ? QStringView(&kNul, 1) : value;
    const QStringView fonts = fontList.isEmpty() ? QStringView(u"0") : fontList;
    const qsizetype start = out.size();
    const auto failed = [&](const QString& reason) {
        out.truncate(start);
        return refuse(why, reason);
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
        // From here -1 marks the last line, which takes the rest of the text and ends with 0C.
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
            // After the last font this stays -1 and later lines keep font 0: lines "AB" and "C"
            // with the list "3" give 030241420D, then 0001430C.
            fontStart = fontEnd < 0 ? -1 : fontEnd + 1;
        }
        // The font and length bytes go before the line's bytes, which are
        // known only once they are encoded.
        const qsizetype headAt = out.size();
        out.grow(4);
        if (!encodeText(codec, out, line, why)) {
            out.truncate(start);
            return false;
        }
        // Measured before the font digits are appended; the 4 is the room kept for font and
        // length.
        const qsizetype bytes = (out.size() - headAt - 4) / 2;
        // The font byte is encoded after the line and moved to its place.
        QString why2;
        if (!NumberFields::encodeHex(out, font, 1, &why2))
            return failed(QStringLiteral("%1 has the font code \"%2\": %3").arg(lineName(i), font, why2));
        char* head = out.at(headAt);
        head[0] = out.at(out.size() - 2)[0];
        head[1] = out.at(out.size() - 1)[0];
        out.truncate(out.size() - 2);
        // Must come before the length digits are written: 256 >> 4 is 16, beyond the sixteen hex
        // figures.
        if (bytes > 255)
            return failed(QStringLiteral("%1 takes %2 bytes; the field holds at most 255%3.")
                              .arg(lineName(i))
                              .arg(bytes)
                              .arg(severalLines ? QStringLiteral(" a line") : QString()));
        head[2] = HexWriter::kFigures[bytes >> 4];
        head[3] = HexWriter::kFigures[bytes & 0xF];
        std::memcpy(out.grow(2), lineEnd < 0 ? "0C" : "0D", 2);
        if (lineEnd < 0)
            return true;
        lineStart = lineEnd + 1;
    }
}

bool TextFields::encodeCounted(const ScaleTextCodec& codec, HexWriter& out, QStringView value, QString* why)
{
    const qsizetype lengthAt = out.size();
    // Room for the length byte, filled in at the end, once the byte count is known.
    out.grow(2);
    if (!encodeText(codec, out, value, why)) {
        out.truncate(lengthAt);
        return false;
    }
    const qsizetype bytes = (out.size() - lengthAt - 2) / 2;
    if (bytes > 255) {
        out.truncate(lengthAt);
        return refuse(why, QStringLiteral("The text takes %1 bytes; at most 255 fit.").arg(bytes));
    }
    char* length = out.at(lengthAt);
    length[0] = HexWriter::kFigures[bytes >> 4];
    length[1] = HexWriter::kFigures[bytes & 0xF];
    return true;
}

std::optional<QString> TextFields::decodeText(const ScaleTextCodec& codec, const QString& hex, QString* why)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // Goes pair by pair; a single digit left at the end is ignored.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        int count = 0;
        const quint64 value = NumberFields::leadingHex(hex.mid(i, 2), &count);
        if (count != 2) {
            refuse(why, QStringLiteral("\"%1\" at position %2 is not a hex byte.").arg(hex.mid(i, 2)).arg(i + 1));
            return std::nullopt;
        }
        // Dropping these bytes joins the lines of a block: 030241420D0001430C reads as "ABC".
        if (value >= 0x10)
            bytes.append(static_cast<char>(value));
    }
    QString reason;
    const std::optional<QString> text = codec.ScaleBytesToText(bytes, &reason);
    if (!text)
        refuse(why, reason);
    return text;
}

} // namespace zd::records

#pragma once
// The field codecs: one database value to the hex text of one record field
// (encoding, for records sent to scales) and the hex text of a field back to
// a value (decoding, for records read from scales), chosen by the field's
// type code. Records travel as hex text, two upper-case digits per byte.
//
// A value that cannot be encoded in its field (not a number, a number or text
// that does not fit, a negative number in a decimal field) is refused with a
// reason; the codec never cuts a number to make it fit, so a caller never
// builds a record whose fields have shifted. Numbers are read and written
// with "." as the decimal point whatever the locale.
#include "exchange/records/HexWriter.h"
#include "exchange/records/RecordError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace zd {
class ScaleTextCodec;
}

namespace zd::records {

struct CodecSettings {
    int PriceDecimalPlace = 0;
    int WeightDecimalPlace = 0;
    // The background build writes decoded prices and weights with at most
    // three decimals ("0.###"); -1 keeps every decimal.
    int decodedDecimalsAtMost = -1;
};

enum class FieldKind {
    Bcd, Hex, Ascii, AsciiTxt, AsciiNoFont, BcdTime, BcdDate, BcdPrice, BcdWeight,
    HexPrice, HexWeight, IpAddr, Other, Unknown
};

class FieldCodec {
public:
    explicit FieldCodec(const ScaleTextCodec& text, CodecSettings settings = {});

    const CodecSettings& settings() const { return m_settings; }
    void setSettings(const CodecSettings& settings) { m_settings = settings; }
    const ScaleTextCodec& textCodec() const { return m_text; }

    // The kind of a type code, compared without case ("BIN" is Hex).
    static FieldKind kindOf(const QString& typeCode);
    // A descriptor's name or code compared without case and without a copy:
    // every field of every record asks it.
    static bool sameCode(QStringView code, const char* name)
    {
        return code.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }

    // Appends the field's hex text to out. On a value that cannot be encoded
    // it returns false with the reason in *why and leaves out as it was.
    // Decode-only and unknown kinds append nothing.
    bool encode(QString& out, const QString& value, int width, FieldKind kind, const QString& fonts,
                QString* why) const;
    // The same into a byte buffer of hex digits, for builders that make
    // many records: nothing is allocated per field beyond the buffer's growth.
    bool encode(QByteArray& out, QStringView value, int width, FieldKind kind, QStringView fonts,
                QString* why) const;
    bool encode(HexWriter& out, QStringView value, int width, FieldKind kind, QStringView fonts,
                QString* why) const;

    // The named codecs; on a failure the error names the codec and its arguments.
    std::optional<QString> CVSFieldCode(const QString& value, int width, const QString& typeCode,
                                        const QString& fonts, RecordError* error = nullptr) const;
    // A multi-line text block: per line [font][length][text] with 0D between
    // lines and 0C after the last. Lines are split at carriage returns; line i
    // takes font i of the comma-separated list, 0 beyond its end.
    std::optional<QString> CVSTxtData(const QString& text, const QString& fonts,
                                      RecordError* error = nullptr) const;
    // The length field of a record: its bytes plus the field's own two, as HEX.
    std::optional<QString> LenData(const QString& record, int width, RecordError* error = nullptr) const;
    std::optional<QString> AsciiToHex(const QString& text, RecordError* error = nullptr) const;

    QString CVSBinData(const QString& field, const QString& typeCode, RecordError* error = nullptr) const;
    QString decode(const QString& field, FieldKind kind, QString* why) const;
    static QString CIPAddr(const QString& hex);

    struct TextBlock {
        QString DecodedFonts; // the lines' font codes joined by ","
        QString DecodedText;  // the lines joined by a carriage return
    };
    TextBlock HexToText(const QString& hex, RecordError* error = nullptr) const;
    // Scale bytes to text; bytes 00-0F (fill, line and control codes) give nothing.
    QString HexToAscii(const QString& hex, RecordError* error = nullptr) const;

    // The SQL literal of a decoded value by its column type, for statements
    // that are shown or logged; CVSDBParam is the same value for binding.
    static QString CVSDBField(const QString& value, const QString& dbType);
    static QVariant CVSDBParam(const QString& value, const QString& dbType);
    static QString Normalize(const QString& text);
    // Six figures in the form "YYMMDD" or "DDMMYY" (any other form counts as
    // the latter) to the date text 20YY-MM-DD.
    static QString FormatDate(const QString& figures, const QString& form);

    // A database value as the text the codecs take: Null gives a null
    // QString, numbers their plain decimal text (no exponent).
    static QString textOf(const QVariant& value);
    // A stored real number as that text; the second form writes it into
    // the buffer where it can, into storage otherwise.
    static QString realText(double value);
    static QStringView realText(double value, char16_t (&buffer)[64], QString& storage);

private:
    const ScaleTextCodec& m_text;
    CodecSettings m_settings;
};

} // namespace zd::records

/*
 * Converts single values to record hex text and back by switching on a FieldKind, with the digit
 * work left to NumberFields, TextFields and DateFields. The encode overloads form a chain: the
 * QString one goes through a byte array, the byte array one wraps its buffer in a HexWriter, and
 * the HexWriter one picks the encoder. CVSFieldCode and CVSBinData start from a type code instead
 * of a kind and turn a reason into a RecordError. CVSDBField and CVSDBParam carry decoded values
 * on to the database. The only state is the text codec and the decimal settings.
 */
#include "exchange/records/FieldCodec.h"

#include "common/ScaleTextCodec.h"
#include "exchange/records/DateFields.h"
#include "exchange/records/DecimalFigures.h"
#include "exchange/records/NumberFields.h"
#include "exchange/records/TextFields.h"

#include <QLocale>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace zd::records {

namespace {

// Writes a call as the source of an error: the arguments 12, 2, BCD and 0 give
// CVSFieldCode(12,2,BCD,0).
QString sourceOf(const char* name, const QStringList& args)
{
    return QString::fromLatin1(name) + u'(' + args.join(u',') + u')';
}

} // namespace

// The text codec is kept by reference and must outlive this object; the settings are copied.
FieldCodec::FieldCodec(const ScaleTextCodec& text, CodecSettings settings)
    : m_text(text), m_settings(settings)
{
}

FieldKind FieldCodec::kindOf(const QString& typeCode)
{
    // Every field of every record asks this: no copy of the type code.
    static const struct {
        QLatin1String code;
        FieldKind kind;
    } kinds[] = {
        {QLatin1String("BCD"), FieldKind::Bcd},
        {QLatin1String("HEX"), FieldKind::Hex},
        {QLatin1String("BIN"), FieldKind::Hex},
        {QLatin1String("ASCII"), FieldKind::Ascii},
        {QLatin1String("ASCII_TXT"), FieldKind::AsciiTxt},
        {QLatin1String("ASCII_NOFONT"), FieldKind::AsciiNoFont},
        {QLatin1String("BCD_TIME"), FieldKind::BcdTime},
        {QLatin1String("BCD_DATE"), FieldKind::BcdDate},
        {QLatin1String("BCD_PRICE"), FieldKind::BcdPrice},
        {QLatin1String("BCD_WEIGHT"), FieldKind::BcdWeight},
        {QLatin1String("HEX_PRICE"), FieldKind::HexPrice},
        {QLatin1String("HEX_WEIGHT"), FieldKind::HexWeight},
        {QLatin1String("IPADDR"), FieldKind::IpAddr},
        {QLatin1String("OTHER"), FieldKind::Other},
    };
    // Blanks around the code are ignored, so " bcd " is Bcd. A code the table lacks becomes
    // Unknown, which encodes to nothing without an error.
    const QStringView t = QStringView(typeCode).trimmed();
    for (const auto& k : kinds) {
        if (t.compare(k.code, Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    return FieldKind::Unknown;
}

QString FieldCodec::realText(double d)
{
    if (!std::isfinite(d))
        return QVariant(d).toString();
    QString text = QString::number(d, 'f', QLocale::FloatingPointShortest);
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

QStringView FieldCodec::realText(double d, char16_t (&buffer)[64], QString& storage)
{
    // Below 10^15 the shortest fixed form of the standard library is the one
    // QString::number writes (a test holds them together), without a text
    // to allocate; larger and tiny numbers take Qt's own path.
    const double magnitude = std::fabs(d);
    // The range keeps the fixed form well inside 64 characters: at most 15 figures before the
    // point and few leading zeros after it. NaN fails the first comparison and takes the slower
    // path.
    if (magnitude < 1e15 && (magnitude >= 1e-9 || d == 0)) {
        char digits[64];
        const auto result = std::to_chars(digits, digits + sizeof digits, d, std::chars_format::fixed);
        if (result.ec == std::errc()) {
            qsizetype n = result.ptr - digits;
            const char* from = digits;
            if (n == 2 && digits[0] == '-' && digits[1] == '0') {
                from = digits + 1;
                n = 1;
            }
            for (qsizetype i = 0; i < n; ++i)
                buffer[i] = static_cast<char16_t>(from[i]);
            return QStringView(buffer, n);
        }
    }
    // The returned view points into storage here and into buffer above, so both must live as long
    // as the view is used.
    storage = realText(d);
    return storage;
}

QString FieldCodec::textOf(const QVariant& value)
{
    // A null number would otherwise convert to 0 and look like a stored zero.
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return realText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

bool FieldCodec::encode(QString& out, const QString& value, int width, FieldKind kind, const QString& fonts,
                        QString* why) const
{
    // Any text passes through unchanged; the record's hex check refuses it.
    if (kind == FieldKind::Other) {
        out.append(value);
        return true;
    }
    // The field is built in a buffer of its own and appended only on success, so a refused value
    // leaves out unchanged.
    QByteArray hex;
    if (!encode(hex, QStringView(value), width, kind, QStringView(fonts), why))
        return false;
    out.append(QLatin1StringView(hex));
    return true;
}

bool FieldCodec::encode(QByteArray& out, QStringView value, int width, FieldKind kind, QStringView fonts,
                        QString* why) const
{
    HexWriter writer(out);
    return encode(writer, value, width, kind, fonts, why);
}

bool FieldCodec::encode(HexWriter& out, QStringView value, int width, FieldKind kind, QStringView fonts,
                        QString* why) const
{
    switch (kind) {
    case FieldKind::Bcd:
        return NumberFields::encodeBcd(out, value, width, why);
    case FieldKind::Hex:
        return NumberFields::encodeHex(out, value, width, why);
    case FieldKind::Ascii:
        return TextFields::encodeFixed(m_text, out, value, width, why);
    // The block's size follows from the text, so width plays no part for this kind or for
    // AsciiNoFont.
    case FieldKind::AsciiTxt:
        return TextFields::encodeBlock(m_text, out, value, fonts, why);
    case FieldKind::AsciiNoFont:
        return TextFields::encodeCounted(m_text, out, value, why);
    case FieldKind::BcdTime:
        return DateFields::encodeTime(out, value, width, why);
    case FieldKind::BcdDate:
        return DateFields::encodeDate(out, value, width, why);
    // Prices and weights differ in more than their decimals. A half goes to the even figure for
    // prices and away from zero for weights: at two places 0.125 rounds to 0.12 as a price and to
    // 0.13 as a weight.
    case FieldKind::BcdPrice:
        return NumberFields::encodeAmount(out, value, width, m_settings.PriceDecimalPlace, Rounding::HalfEven, why);
    case FieldKind::BcdWeight:
        return NumberFields::encodeAmount(out, value, width, m_settings.WeightDecimalPlace,
                                          Rounding::HalfAwayFromZero, why);
    case FieldKind::Other:
        // Bytes hold no other text than hex digits: a character beyond
        // Latin-1 is written as UTF-8 and refused by the record's hex check.
        out.append(value.toUtf8());
        return true;
    // These kinds append nothing and still report success, so a true result does not prove that
    // width bytes were written.
    case FieldKind::HexPrice:
    case FieldKind::HexWeight:
    case FieldKind::IpAddr:
    case FieldKind::Unknown:
        return true;
    }
    return true;
}

std::optional<QString> FieldCodec::CVSFieldCode(const QString& value, int width, const QString& typeCode,
                                                const QString& fonts, RecordError* error) const
{
    QString out;
    QString why;
    if (!encode(out, value, width, kindOf(typeCode), fonts, &why)) {
        if (error) {
            *error = {sourceOf("CVSFieldCode", {value, QString::number(width), typeCode, fonts}), why};
        }
        return std::nullopt;
    }
    return out;
}

std::optional<QString> FieldCodec::CVSTxtData(const QString& text, const QString& fonts, RecordError* error) const
{
    QByteArray out;
    QString why;
    bool ok = false;
    {
        HexWriter writer(out);
        ok = TextFields::encodeBlock(m_text, writer, text, fonts, &why);
    }
    if (!ok) {
        if (error)
            *error = {sourceOf("CVSTxtData", {text, fonts}), why};
        return std::nullopt;
    }
    return QString::fromLatin1(out);
}

std::optional<QString> FieldCodec::LenData(const QString& record, int width, RecordError* error) const
{
    // Two hex digits make a byte and the added 2 is the length field itself: a record of 60 digits
    // gives 30 + 2 = 32. The record must be passed without its length field, or those bytes count
    // twice.
    const QString length = QString::number(record.size() / 2 + 2);
    QString out;
    QString why;
    if (!encode(out, length, width, FieldKind::Hex, QString(), &why)) {
        if (error)
            *error = {sourceOf("LenData", {record, QString::number(width)}), why};
        return std::nullopt;
    }
    return out;
}

std::optional<QString> FieldCodec::AsciiToHex(const QString& text, RecordError* error) const
{
    QByteArray out;
    QString why;
    bool ok = false;
    {
        HexWriter writer(out);
        ok = TextFields::encodeText(m_text, writer, text, &why);
    }
    if (!ok) {
        if (error)
            *error = {sourceOf("AsciiToHex", {text}), why};
        return std::nullopt;
    }
    return QString::fromLatin1(out);
}

// An undecodable text and one that decodes to nothing both return an empty string; only error
// tells them apart.
QString FieldCodec::HexToAscii(const QString& hex, RecordError* error) const
{
    QString why;
    const std::optional<QString> text = TextFields::decodeText(m_text, hex, &why);
    if (!text) {
        if (error)
            *error = {sourceOf("HexToAscii", {hex}), why};
        return QString();
    }
    return *text;
}

// Only the text and amount decoders can report a reason; the other kinds never touch why.
// AsciiNoFont is not decoded and gives an empty text, like Unknown.
QString FieldCodec::decode(const QString& field, FieldKind kind, QString* why) const
{
    switch (kind) {
    case FieldKind::Bcd:
        return NumberFields::decodeBcd(field);
    case FieldKind::Hex:
        return NumberFields::decodeHex(field);
    case FieldKind::Ascii:
    case FieldKind::AsciiTxt:
        return TextFields::decodeText(m_text, field, why).value_or(QString());
    case FieldKind::AsciiNoFont:
        return QString();
    case FieldKind::BcdTime:
        return DateFields::decodeTime(field);
    case FieldKind::BcdDate:
        return DateFields::decodeDate(field);
    case FieldKind::BcdPrice:
        return NumberFields::decodeAmount(field, false, m_settings.PriceDecimalPlace, m_settings.decodedDecimalsAtMost,
                                          why);
    case FieldKind::BcdWeight:
        return NumberFields::decodeAmount(field, false, m_settings.WeightDecimalPlace,
                                          m_settings.decodedDecimalsAtMost, why);
    case FieldKind::HexPrice:
        return NumberFields::decodeAmount(field, true, m_settings.PriceDecimalPlace, m_settings.decodedDecimalsAtMost,
                                          why);
    case FieldKind::HexWeight:
        return NumberFields::decodeAmount(field, true, m_settings.WeightDecimalPlace,
                                          m_settings.decodedDecimalsAtMost, why);
    case FieldKind::IpAddr:
        return CIPAddr(field);
    case FieldKind::Other:
        return field;
    case FieldKind::Unknown:
        return QString();
    }
    return QString();
}

// The value is returned even when a reason was given, and error is left alone on success, so a
// caller reusing one RecordError has to clear it between calls.
QString FieldCodec::CVSBinData(const QString& field, const QString& typeCode, RecordError* error) const
{
    QString why;
    const QString value = decode(field, kindOf(typeCode), &why);
    if (!why.isEmpty() && error)
        *error = {sourceOf("CVSBinData", {field, typeCode}), why};
    return value;
}

QString FieldCodec::CIPAddr(const QString& hex)
{
    QStringList parts;
    // A part needs both of its digits, so a shorter field gives fewer parts and an odd last digit
    // is left out. A field beginning with 0A gives 10 as its first part.
    for (int i = 0; i < 4 && 2 * i + 1 < hex.size(); ++i) {
        int count = 0;
        parts << QString::number(NumberFields::leadingHex(hex.mid(2 * i, 2), &count));
    }
    return parts.join(u'.');
}

FieldCodec::TextBlock FieldCodec::HexToText(const QString& hex, RecordError* error) const
{
    TextBlock block;
    qsizetype pos = 0;
    bool any = false;
    // A length that reaches beyond the end of hex takes what is there. A line that fails to decode
    // becomes empty while the walk goes on, so error shows the last failure.
    while (pos + 4 <= hex.size()) {
        int count = 0;
        const quint64 font = NumberFields::leadingHex(hex.mid(pos, 2), &count);
        const quint64 length = NumberFields::leadingHex(hex.mid(pos + 2, 2), &count);
        const QString line = HexToAscii(hex.mid(pos + 4, 2 * static_cast<qsizetype>(length)), error);
        block.DecodedFonts += QString::number(font) + u',';
        block.DecodedText += line + u'\r';
        any = true;
        // A line takes four digits for font and length, two per text byte and two for the byte
        // that closes it: with length 3 that is 4 + 6 + 2 = 12. The closing byte is skipped
        // unread, and the last line may lack it.
        pos += 2 * static_cast<qsizetype>(length) + 6;
    }
    if (any) {
        block.DecodedFonts.chop(1);
        block.DecodedText.chop(1);
    }
    return block;
}

// Doubles single quotes, as SQL requires inside a quoted literal: 5' roll becomes 5'' roll.
QString FieldCodec::Normalize(const QString& text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return t;
}

QString FieldCodec::CVSDBField(const QString& value, const QString& dbType)
{
    const QStringView type = QStringView(dbType).trimmed();
    if (sameCode(type, "NUM")) {
        bool negative = false;
        QString text = value;
        // A comma counts as a decimal point: "-1 234,50 kg" collects 1234.50 with the minus kept
        // in negative, because blanks between figures are skipped and the k ends the number. A
        // second point ends it too.
        text.replace(u',', u'.');
        // The leading number: sign, figures, one point.
        qsizetype i = 0;
        while (i < text.size() && DecimalFigures::isBlank(text[i]))
            ++i;
        QString number;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
            negative = text[i] == u'-';
            ++i;
        }
        bool point = false;
        for (; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isDigit() && c.unicode() < 128)
                number.append(c);
            else if (c == u'.' && !point) {
                point = true;
                number.append(c);
            } else if (!DecimalFigures::isBlank(c))
                break;
        }
        // A text that gives no number yields 0, so a NUM literal is not left empty in its
        // statement.
        const std::optional<Decimal> d = DecimalFigures::parseDecimal(number);
        if (!d)
            return QStringLiteral("0");
        const QString digits = DecimalFigures::withoutLeadingZeros(d->digits);
        const int places = -d->exponent;
        return DecimalFigures::scaledText(negative, digits, places, -1);
    }
    if (sameCode(type, "TXT") || sameCode(type, "ASCII_TXT"))
        return u'\'' + Normalize(value) + u'\'';
    if (sameCode(type, "DATE"))
        return u'#' + value + u'#';
    return QString();
}

// NUM goes through CVSDBField so that the bound and the shown number agree. Text and dates are
// bound as they are, since a bound value needs no quotes. An unknown type gives an invalid
// QVariant.
QVariant FieldCodec::CVSDBParam(const QString& value, const QString& dbType)
{
    const QStringView type = QStringView(dbType).trimmed();
    if (sameCode(type, "NUM")) {
        const QString number = CVSDBField(value, dbType);
        // Whole numbers are bound as 64-bit integers, so long ones keep every figure; one beyond
        // that range falls back to a double.
        if (!number.contains(u'.')) {
            bool ok = false;
            const qlonglong whole = number.toLongLong(&ok);
            if (ok)
                return QVariant(whole);
        }
        return QVariant(number.toDouble());
    }
    if (sameCode(type, "TXT") || sameCode(type, "ASCII_TXT") || sameCode(type, "DATE"))
        return QVariant(value);
    return QVariant();
}

QString FieldCodec::FormatDate(const QString& figures, const QString& form)
{
    return DateFields::formatDate(figures, form);
}

} // namespace zd::records

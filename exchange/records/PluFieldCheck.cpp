#include "exchange/records/PluFieldCheck.h"

#include "common/ScaleTextCodec.h"
#include "common/TextNumbers.h"
#include "platform/codepage.h"

#include <cmath>

namespace zd::records {
namespace {

// The text shaping modes write their own glyph codes: what the code page
// lacks is theirs to say.
constexpr int kModeIranSystem = 2;
constexpr int kModeArabic = 3;

// A value as a reason quotes it: long values are cut, control characters
// shown by their code, so that a reason stays one short line.
QString shown(const QString& text)
{
    constexpr qsizetype kShown = 40;
    QString out;
    for (qsizetype i = 0; i < text.size() && i < kShown; ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x20)
            out += u'<' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0') + u'>';
        else
            out += c;
    }
    if (text.size() > kShown)
        out += QStringLiteral("... (%1 characters)").arg(text.size());
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// A whole number within [low, high]; the value's text when it is none.
QString wholeInRange(const QVariant& value, qint64 low, qint64 high, const QString& what)
{
    if (value.isNull())
        return QStringLiteral("%1 is missing").arg(what);
    const QString text = FieldCodec::textOf(value).trimmed();
    const std::optional<double> read = TextNumbers::number(text);
    if (!read)
        return QStringLiteral("%1 %2 is not a number").arg(what, shown(text));
    const double number = *read;
    if (number != std::floor(number))
        return QStringLiteral("%1 %2 is not a whole number").arg(what, shown(text));
    if (number < static_cast<double>(low) || number > static_cast<double>(high))
        return QStringLiteral("%1 %2 is outside %3-%4").arg(what, shown(text)).arg(low).arg(high);
    return QString();
}

// A codec's sentence as the part of a reason that follows a column's name:
// no capital to begin with and no full stop, which the caller's own sentence
// brings.
QString asPart(QString sentence)
{
    if (sentence.endsWith(u'.') && !sentence.endsWith(u"..."))
        sentence.chop(1);
    if (sentence.size() > 1 && sentence[0].isUpper() && sentence[1].isLower())
        sentence[0] = sentence[0].toLower();
    return sentence;
}

bool isNumberStored(const KVZDesc& row)
{
    return row.DBType.trimmed().compare(u"NUM", Qt::CaseInsensitive) == 0;
}

} // namespace

PluFieldCheck::PluFieldCheck(const KVZDescTable& desc, const FieldCodec& codec) : m_desc(desc), m_codec(codec)
{
    m_info.reserve(desc.size());
    for (const KVZDesc& row : desc) {
        const QString name = row.FieldName.trimmed().toUpper();
        RowInfo info;
        info.role = name == u"PLU_NO"     ? Role::PluNo
            : name == u"PLU_MG"           ? Role::MainGroup
            : name == u"PLU_EANFLAGS"     ? Role::EanFlags
            : name == u"PLU_UPRICE"       ? Role::UnitPrice
            : name == u"PLU_EANDATA"      ? Role::EanData
                                          : Role::Other;
        info.kind = FieldCodec::kindOf(row.FieldType);
        info.numberStored = isNumberStored(row);
        m_info.push_back(info);
    }
    for (size_t i = 0; i < desc.size(); ++i) {
        const KVZDesc& row = desc[i];
        if (row.DBColumn.trimmed().isEmpty())
            continue;
        m_rows.insert(row.DBColumn.trimmed().toUpper(), static_cast<int>(i));
        m_rows.insert(row.FieldName.trimmed().toUpper(), static_cast<int>(i));
    }
    for (const KVZDesc& row : desc) {
        if (row.DBColumn.trimmed().isEmpty())
            continue;
        for (const QString& spelt : {row.DBColumn, row.FieldName, row.DBColumn.trimmed(), row.FieldName.trimmed()})
            m_spelt.insert(spelt, m_rows.value(spelt.trimmed().toUpper()));
    }
    for (size_t i = 0; i < desc.size(); ++i) {
        if (const KVZDesc* owner = desc[i].DBColumn.isEmpty() ? nullptr : rowOf(desc[i].DBColumn))
            m_info[i].owner = static_cast<int>(owner - desc.data());
    }
}

const KVZDesc* PluFieldCheck::rowOf(const QString& column) const
{
    auto it = m_spelt.constFind(column);
    if (it == m_spelt.constEnd()) {
        it = m_rows.constFind(column.trimmed().toUpper());
        if (it == m_rows.constEnd())
            return nullptr;
    }
    return &m_desc[static_cast<size_t>(*it)];
}

QString PluFieldCheck::pluNumberProblem(const QVariant& value)
{
    return wholeInRange(value, kFirstPlu, kLastPlu, QStringLiteral("the PLU number"));
}

QString PluFieldCheck::mainGroupProblem(const QVariant& value)
{
    return wholeInRange(value, kFirstMainGroup, kLastMainGroup, QStringLiteral("the main group"));
}

int PluFieldCheck::decimalsOf(const QString& number)
{
    const QString text = number.trimmed();
    bool ok = false;
    text.toDouble(&ok);
    if (!ok)
        return -1;
    // An exponent form says nothing of written decimals; its value does.
    if (text.contains(u'e', Qt::CaseInsensitive)) {
        const QString plain = FieldCodec::realText(text.toDouble());
        return plain.contains(u'e', Qt::CaseInsensitive) ? -1 : decimalsOf(plain);
    }
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return 0;
    qsizetype end = text.size();
    while (end > point + 1 && text[end - 1] == u'0')
        --end;
    return static_cast<int>(end - point - 1);
}

QString PluFieldCheck::priceProblem(const QVariant& value, int places)
{
    if (value.isNull())
        return QStringLiteral("the price is missing");
    const QString text = FieldCodec::textOf(value).trimmed();
    const std::optional<double> read = TextNumbers::number(text);
    if (!read)
        return QStringLiteral("the price %1 is not a number").arg(shown(text));
    const double number = *read;
    if (number < 0)
        return QStringLiteral("the price %1 is negative").arg(shown(text));
    const int decimals = decimalsOf(text);
    if (decimals > places)
        return QStringLiteral("the price %1 has %2 decimals; the scales take %3 (PriceDecimalPlace)")
            .arg(shown(text))
            .arg(decimals)
            .arg(places);
    return QString();
}

QString PluFieldCheck::textProblem(const QString& text, FieldKind kind) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Lines of a text block are parted by CR alone; every other control
        // code would reach the scale as a command byte.
        if (c < 0x20 && !(c == u'\r' && kind == FieldKind::AsciiTxt))
            return QStringLiteral("the text %1 holds the control character %2 at position %3")
                .arg(shown(text))
                .arg(QString::number(int(c), 16).toUpper().rightJustified(2, u'0'))
                .arg(i + 1);
    }
    const ScaleTextCodec& scaleText = m_codec.textCodec();
    const bool shaping = scaleText.SetLanguageCodepage() == 1
        && (scaleText.LangeCodepageToConvert() == kModeIranSystem || scaleText.LangeCodepageToConvert() == kModeArabic);
    if (!shaping && !codepage::canEncode(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!codepage::canEncode(text.mid(i, 1)))
                return QStringLiteral("the text %1 holds \"%2\" (position %3), which the code page %4 lacks")
                    .arg(shown(text), text.mid(i, 1))
                    .arg(i + 1)
                    .arg(codepage::ansiCodePage());
        }
        return QStringLiteral("the text %1 holds a character that the code page %2 lacks")
            .arg(shown(text), codepage::ansiCodePage());
    }
    return QString();
}

QString PluFieldCheck::whyNot(const QString& column, const QVariant& value) const
{
    const KVZDesc* row = rowOf(column);
    if (!row)
        return QString();
    return whyNotAt(static_cast<size_t>(row - m_desc.data()), value);
}

QString PluFieldCheck::whyNotAt(size_t index, const QVariant& value) const
{
    const KVZDesc* row = &m_desc[index];
    const RowInfo& info = m_info[index];
    if (info.role == Role::PluNo)
        return pluNumberProblem(value);
    if (info.role == Role::MainGroup)
        return mainGroupProblem(value);
    // The flags byte is written by the barcode data field, not from a column.
    if (info.role == Role::EanFlags)
        return QString();
    const FieldKind kind = info.kind;
    const bool price = kind == FieldKind::BcdPrice || kind == FieldKind::HexPrice;
    if (info.role == Role::UnitPrice || (price && !value.isNull())) {
        const QString why = priceProblem(value, m_codec.settings().PriceDecimalPlace);
        if (!why.isEmpty())
            return why;
    }
    if (value.isNull())
        return QString();
    const QString text = FieldCodec::textOf(value);
    int width = row->FieldLen;
    switch (kind) {
    case FieldKind::Ascii:
        // A field of no width names the font codes of the text after it.
        if (width <= 0)
            return QString();
        [[fallthrough]];
    case FieldKind::AsciiTxt:
        if (const QString why = textProblem(text, kind); !why.isEmpty())
            return why;
        if (kind == FieldKind::AsciiTxt) {
            width = static_cast<int>(text.size());
        } else if (const auto bytes = m_codec.textCodec().TextToScaleBytes(text); bytes && bytes->size() > width) {
            // The codec cuts a text to its field; a text cut short is not
            // the text the row holds.
            return QStringLiteral("the text %1 takes %2 bytes; the field holds %3")
                .arg(shown(text))
                .arg(bytes->size())
                .arg(width);
        }
        break;
    case FieldKind::Bcd:
    case FieldKind::Hex:
        if (info.numberStored) {
            // The codecs read figures up to the first other character and
            // pass over a point: "12abc" would go as 12, "1.5" as 15.
            const std::optional<double> read = TextNumbers::number(text);
            if (!read)
                return QStringLiteral("%1 is not a number").arg(shown(text));
            if (*read != std::floor(*read))
                return QStringLiteral("%1 is not a whole number").arg(shown(text));
        }
        // The barcode data carries its flags byte in front.
        if (info.role == Role::EanData)
            width += 1;
        break;
    case FieldKind::BcdPrice:
    case FieldKind::BcdWeight:
    case FieldKind::BcdTime:
    case FieldKind::BcdDate:
        break;
    default:
        return QString();
    }
    QByteArray scratch;
    QString why;
    if (!m_codec.encode(scratch, QStringView(text), width, kind, u"0", &why)) {
        if (why.isEmpty())
            return QStringLiteral("%1 cannot be written into its field").arg(shown(text));
        // The codec quotes the value whole; a reason quotes it short.
        if (text.size() > 40)
            why.replace(text, shown(text).mid(1).chopped(1));
        return asPart(why);
    }
    return QString();
}

QString PluFieldCheck::shortList(const QStringList& lines, int shown)
{
    QStringList out = lines.mid(0, shown);
    if (lines.size() > shown)
        out << QStringLiteral("... and %1 more (see the daily log)").arg(lines.size() - shown);
    return out.join(u'\n');
}

QStringList PluFieldCheck::decodedProblems() const
{
    QStringList out;
    for (size_t i = 0; i < m_desc.size() && i < m_info.size(); ++i) {
        const KVZDesc& row = m_desc[i];
        if (row.DBColumn.isEmpty() || row.Placement < 0)
            continue;
        const Role role = m_info[i].role;
        const bool required = role == Role::PluNo || role == Role::MainGroup || role == Role::UnitPrice;
        if (row.FieldValue.isEmpty() && !required)
            continue;
        // A value is checked as the row its column names (rowOf): a
        // descriptor may give one column twice.
        const int owner = m_info[i].owner;
        if (owner < 0)
            continue;
        const QVariant value = row.FieldValue.isEmpty() ? QVariant() : QVariant(row.FieldValue);
        if (const QString why = whyNotAt(static_cast<size_t>(owner), value); !why.isEmpty())
            out << row.FieldName + QStringLiteral(": ") + why;
    }
    return out;
}

QStringList PluFieldCheck::problems(const QStringList& columns, const QVariantList& values) const
{
    QStringList out;
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        const QString why = whyNot(columns[i], values[i]);
        if (!why.isEmpty())
            out << columns[i] + QStringLiteral(": ") + why;
    }
    return out;
}

} // namespace zd::records

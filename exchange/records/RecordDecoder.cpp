#include "exchange/records/RecordDecoder.h"

#include "exchange/records/FixedRecordBuilder.h"
#include "platform/hexdigit.h"

#include <algorithm>

namespace zd::records {

namespace {

// The byte whose hex figures start at that position; -1 when the text ends
// there or they are no hex figures.
int byteAt(const QString& text, qsizetype at)
{
    if (at < 0 || at + 2 > text.size())
        return -1;
    const int high = zd::hexDigitValue(text[at].unicode());
    const int low = zd::hexDigitValue(text[at + 1].unicode());
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

bool allFigures(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

// Walks through a record, handing out the characters of one field at a time.
// A field that runs past the end gets what is left (possibly nothing); the
// first such field is named once among the problems.
class Cursor {
public:
    Cursor(const QString& record, QStringList& problems) : m_record(record), m_problems(problems) {}

    QString take(qsizetype count, const QString& field)
    {
        if (count <= 0)
            return QString();
        const qsizetype left = this->left();
        if (count > left && !m_short) {
            m_short = true;
            m_problems << QStringLiteral("the record ends inside field %1: %2 of its %3 hex figures are there")
                              .arg(field)
                              .arg(left)
                              .arg(count);
        }
        const QString out = m_record.mid(m_pos, qMin(count, left));
        m_pos += qMin(count, left);
        return out;
    }

    // Characters ahead of the cursor, without moving it.
    QString peek(qsizetype offset, qsizetype count) const
    {
        if (offset < 0 || count <= 0 || m_pos + offset >= m_record.size())
            return QString();
        return m_record.mid(m_pos + offset, count);
    }
    int byteAhead(qsizetype offset) const { return byteAt(m_record, m_pos + offset); }
    qsizetype left() const { return m_record.size() - m_pos; }

private:
    const QString& m_record;
    QStringList& m_problems;
    qsizetype m_pos = 0;
    bool m_short = false;
};

// The hex figures of a PLU text block at the cursor: line after line
// ([font][length][text][end]) up to and including the first line that ends
// in 0C; the rest of the record when it ends first (a problem then) or a
// length is unreadable.
qsizetype textBlockLength(const Cursor& cursor, const QString& field, QStringList& problems)
{
    const qsizetype left = cursor.left();
    qsizetype pos = 0;
    while (pos + 4 <= left) {
        const int length = cursor.byteAhead(pos + 2);
        const qsizetype lineEnd = pos + 2 * qsizetype(qMax(length, 0)) + 6;
        if (lineEnd > left)
            break;
        pos = lineEnd;
        if (cursor.byteAhead(pos - 2) == 0x0C)
            return pos;
    }
    problems << QStringLiteral("the record ends inside the text block of field %1").arg(field);
    return left;
}

// The text field of a fixed or report record: only the first line of its
// text block ([font][length][text][end]) is read, and the block takes the
// field's whole width, which the caller then uses up.
FieldCodec::TextBlock firstTextLine(const FieldCodec& codec, const Cursor& rest, QStringList& problems)
{
    const int length = rest.byteAhead(2);
    const QString line = rest.peek(0, 2 * qsizetype(qMax(length, 0)) + 6);
    RecordError error;
    const FieldCodec::TextBlock block = codec.HexToText(line, &error);
    if (!error.description.isEmpty())
        problems << error.source + QStringLiteral(": ") + error.description;
    return block;
}

// The first eight characters as hex figures; nullopt when they are not.
std::optional<quint32> hexKey(const QString& record)
{
    if (record.size() < 8)
        return std::nullopt;
    quint32 key = 0;
    for (qsizetype i = 0; i < 8; ++i) {
        const int digit = zd::hexDigitValue(record[i].unicode());
        if (digit < 0)
            return std::nullopt;
        key = key * 16 + static_cast<quint32>(digit);
    }
    return key;
}

// Why the hex figures of a BCD field of a PLU record are no BCD number:
// every figure 0-9, but the leading 8 that marks a negative eight-figure
// number. Empty when they are one, and for the other kinds.
QString bcdFault(const KVZDesc& row, const QString& hex)
{
    switch (FieldCodec::kindOf(row.FieldType)) {
    case FieldKind::Bcd:
    case FieldKind::BcdTime:
    case FieldKind::BcdDate:
    case FieldKind::BcdWeight:
        break;
    default:
        return QString(); // prices say so themselves
    }
    // Barcode data keeps whatever its format put there.
    if (row.FieldName.compare(u"PLU_EANDATA", Qt::CaseInsensitive) == 0)
        return QString();
    for (qsizetype i = 0; i < hex.size(); ++i) {
        const char16_t c = hex[i].unicode();
        if (c >= u'0' && c <= u'9')
            continue;
        return QStringLiteral("field %1 holds \"%2\", which is no BCD number").arg(row.FieldName, hex);
    }
    return QString();
}

} // namespace

RecordDecoder::RecordDecoder(const FieldCodec& codec) : m_codec(codec) {}

qint64 RecordDecoder::RecordKey(const QString& record)
{
    qint64 value = 0;
    for (qsizetype i = 0; i < qMin<qsizetype>(8, record.size()); ++i) {
        const char16_t c = record[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return value;
}

RecordDecoder::Outcome RecordDecoder::AnalyseScaleData(const QString& record, KVZDescTable& table) const
{
    return decodeFixed(record, table, nullptr);
}

RecordDecoder::Outcome RecordDecoder::AnalysePresetKey(const QString& record, KVZDescTable& table) const
{
    std::vector<QString> raw;
    Outcome outcome = decodeFixed(record, table, &raw);
    if (!outcome.readable)
        return outcome;
    const auto column = [&](const char* name) {
        return std::find_if(table.begin(), table.end(), [&](const KVZDesc& row) {
            return row.Placement == 0 && row.DBColumn.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        });
    };
    const auto keySwitch = column("PKEY_KeySwitch");
    const auto status = column("PKEY_Status");
    if (keySwitch == table.end() || status == table.end())
        return outcome;
    const FieldKind kind = status->FieldValue.trimmed().toInt() == 0 ? FieldKind::Bcd : FieldKind::Hex;
    QString why;
    keySwitch->FieldValue = m_codec.decode(raw[static_cast<std::size_t>(keySwitch - table.begin())], kind, &why);
    if (!why.isEmpty())
        outcome.problems << keySwitch->FieldName + QStringLiteral(": ") + why;
    return outcome;
}

RecordDecoder::Outcome RecordDecoder::decodeFixed(const QString& record, KVZDescTable& table,
                                                  std::vector<QString>* raw) const
{
    Outcome outcome;
    if (raw)
        raw->assign(table.size(), QString());
    if (!FixedRecordBuilder::isHexRecord(record)) {
        outcome.readable = false;
        outcome.problems << QStringLiteral("the record is no hex text of whole bytes");
        return outcome;
    }
    Cursor rest(record, outcome.problems);
    for (size_t r = 0; r < table.size(); ++r) {
        KVZDesc& row = table[r];
        if (row.Placement != 0)
            continue;
        if (row.FieldType == u"ASCII_TXT") {
            if (r == 0) {
                outcome.problems << QStringLiteral("the text field %1 has no row before it for its font codes")
                                        .arg(row.FieldName);
                return outcome;
            }
            const FieldCodec::TextBlock block = firstTextLine(m_codec, rest, outcome.problems);
            table[r - 1].FieldValue = block.DecodedFonts;
            row.FieldValue = block.DecodedText;
            rest.take(2 * qsizetype(row.FieldLen), row.FieldName);
            continue;
        }
        RecordError error;
        const QString figures = rest.take(2 * qsizetype(row.FieldLen), row.FieldName);
        if (raw)
            (*raw)[r] = figures;
        row.FieldValue = m_codec.CVSBinData(figures, row.FieldType, &error);
        if (!error.description.isEmpty())
            outcome.problems << error.source + QStringLiteral(": ") + error.description;
    }
    return outcome;
}

RecordDecoder::Outcome RecordDecoder::AnalyseKVZPLU(const QString& record, KVZDescTable& table,
                                                    PluStatusBytes& status) const
{
    Outcome outcome;
    if (!FixedRecordBuilder::isHexRecord(record)) {
        outcome.readable = false;
        outcome.problems << QStringLiteral("the record is no hex text of whole bytes");
        return outcome;
    }

    // The items a record does not carry must not keep the last record's bits.
    for (KVZStatusItem& item : status.items)
        item.ItemValue = 0;
    // Status bytes 0, 1, 3, 4 and 5 stand at bytes 6 to 10 of every record,
    // whatever the descriptor says.
    const int offsets[] = {0, 8, 24, 32, 40};
    for (int i = 0; i < 5; ++i) {
        const int value = byteAt(record, 2 * (6 + i));
        if (value < 0) {
            outcome.problems << QStringLiteral("the record ends before its status bytes");
            break;
        }
        status.AnalyseKVZPLUStatus(value, offsets[i]);
    }
    status.GetKVZDescFileStatus(table);

    QString flags = QStringLiteral("FF");
    QString ean = QStringLiteral("0");
    Cursor rest(record, outcome.problems);
    auto decode = [&](KVZDesc& row, const QString& hex) {
        // A figure that is no 0-9 would be read as the figures before it
        // (FFFF as 0): the field holds no value this record can be taken for.
        if (const QString why = bcdFault(row, hex); !why.isEmpty())
            outcome.problems << why;
        RecordError error;
        const QString value = m_codec.CVSBinData(hex, row.FieldType, &error);
        // Named by the field, as the user knows the record: the routine
        // that failed tells the user nothing.
        if (!error.description.isEmpty()) {
            QString why = error.description;
            if (why.endsWith(u'.'))
                why.chop(1);
            outcome.problems << QStringLiteral("field %1: %2").arg(row.FieldName, why);
        }
        return value;
    };

    for (size_t r = 0; r < table.size(); ++r) {
        KVZDesc& row = table[r];
        if (row.Placement < 0)
            continue;
        // Compared in place: this runs for every field of every record read.
        const auto is = [&](const char* field) { return FieldCodec::sameCode(row.FieldName, field); };
        if (row.Placement > 0 && row.StatusSet != 1) {
            row.FieldValue.clear();
        } else if (row.Placement > 0 && FieldCodec::kindOf(row.FieldType) == FieldKind::AsciiTxt) {
            const qsizetype length = textBlockLength(rest, row.FieldName, outcome.problems);
            RecordError error;
            const FieldCodec::TextBlock block = m_codec.HexToText(rest.take(length, row.FieldName), &error);
            if (!error.description.isEmpty())
                outcome.problems << error.source + QStringLiteral(": ") + error.description;
            if (r > 0)
                table[r - 1].FieldValue = block.DecodedFonts;
            row.FieldValue = block.DecodedText;
        } else if (is("PLU_EANFLAGS")) {
            const QString hex = rest.take(2 * qsizetype(row.FieldLen), row.FieldName);
            if (hex.trimmed().compare(QStringLiteral("FF"), Qt::CaseInsensitive) == 0) {
                flags = QStringLiteral("FF");
                row.FieldValue = QStringLiteral("-1");
            } else {
                row.FieldValue = decode(row, hex);
                flags = row.FieldValue.rightJustified(2, u'0');
            }
        } else if (is("PLU_EANDATA")) {
            // Barcode data keeps its leading zeros: they are figures of the code.
            const QString hex = rest.take(2 * qsizetype(row.FieldLen), row.FieldName);
            ean = flags + (allFigures(hex) ? hex : decode(row, hex));
            row.FieldValue = ean;
        } else if (is("PLU_STATUS2B") || is("PLU_STATUSB")) {
            const QString hex = rest.take(2 * qsizetype(row.FieldLen), row.FieldName);
            row.FieldValue = hex;
            if (is("PLU_STATUS2B")) {
                // Its first five bytes are status bytes 6 to 10 (items 49-88).
                for (int i = 0; i < 5; ++i) {
                    const int value = byteAt(hex, 2 * i);
                    if (value >= 0)
                        status.AnalyseKVZPLUStatus(value, 48 + 8 * i);
                }
            } else if (const int value = byteAt(hex, 0); value >= 0) {
                status.AnalyseKVZPLUStatus(value, 16); // status byte 2, items 17-24
            }
            // The conditional fields after it follow the new items.
            status.GetKVZDescFileStatus(table);
        } else if (is("PLU_NUTRITION")) {
            // Bit 3 of the block's 80th byte says that four more bytes follow.
            const int flagsByte = rest.byteAhead(2 * 79);
            row.FieldLen = flagsByte >= 0 && (flagsByte & 0x08) ? 84 : 80;
            row.FieldValue = decode(row, rest.take(2 * qsizetype(row.FieldLen), row.FieldName));
        } else {
            row.FieldValue = decode(row, rest.take(2 * qsizetype(row.FieldLen), row.FieldName));
            if (is("PLU_ITEMCODE")) {
                // An item code the record does not carry itself is the one in
                // its barcode: the six figures after the two flag figures.
                const bool own = !row.FieldValue.isEmpty() && row.FieldValue != u"0";
                if (!own)
                    row.FieldValue = ean != u"0" ? ean.mid(2, 6) : QStringLiteral("000000");
            }
        }
    }
    if (rest.left() > 0)
        outcome.problems << QStringLiteral("%1 hex figures follow the record's last field").arg(rest.left());
    return outcome;
}

RecordDecoder::Outcome RecordDecoder::AnalyseReportRecord(const QString& record, const ReportFieldTable& fields,
                                                          bool itemStatusColumn, QString& row) const
{
    Outcome outcome;
    row.clear();
    if (!FixedRecordBuilder::isHexRecord(record)) {
        outcome.readable = false;
        outcome.problems << QStringLiteral("the record is no hex text of whole bytes");
        return outcome;
    }
    Cursor rest(record, outcome.problems);
    for (const ReportField& field : fields) {
        const qsizetype width = 2 * qsizetype(field.ByteLength);
        if (field.TypeCode == u"ASCII_TXT") {
            if (field.OutputFlag == 1) {
                const FieldCodec::TextBlock block = firstTextLine(m_codec, rest, outcome.problems);
                row += block.DecodedFonts + u',' + block.DecodedText;
            }
            rest.take(width, field.FieldName);
            continue;
        }
        const QString hex = rest.take(width, field.FieldName);
        if (field.OutputFlag == 1) {
            RecordError error;
            row += m_codec.CVSBinData(hex, field.TypeCode, &error) + u',';
            if (!error.description.isEmpty())
                outcome.problems << error.source + QStringLiteral(": ") + error.description;
        }
        if (itemStatusColumn && field.TypeCode == u"ITEM_ST") {
            const int flags = byteAt(hex, 0);
            if (flags < 0)
                outcome.problems << QStringLiteral("the item status of field %1 is no hex byte").arg(field.FieldName);
            else
                row += (flags & 0x04) ? u'1' : u'0';
            row += u',';
        }
    }
    if (rest.left() > 0)
        outcome.problems << QStringLiteral("%1 hex figures follow the record's last field").arg(rest.left());
    return outcome;
}

RecordDecoder::ReportRows RecordDecoder::AnalyseFixedData(const QString& data, const ReportFieldTable& fields,
                                                         bool itemStatusColumn) const
{
    ReportRows out;
    if (data.isEmpty() || data.startsWith(QStringLiteral("E2")))
        return out;
    const QStringList lines = data.split(u'\n');
    QString row;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Blanks, tabs, NULs and the line's carriage return are no part of
        // a record.
        QString record = lines[i];
        record.remove(QChar(0));
        record.remove(u'\t');
        record.remove(u'\r');
        record = record.trimmed();
        if (record.isEmpty() || record == u"E2")
            continue;
        const std::optional<quint32> key = hexKey(record);
        if (!key) {
            out.problems << QStringLiteral("record %1 has no key of eight hex figures and was left out: %2")
                                .arg(i + 1).arg(record);
            continue;
        }
        if (*key >= kFirstReservedReportKey) {
            ++out.skipped;
            continue;
        }
        const Outcome outcome = AnalyseReportRecord(record, fields, itemStatusColumn, row);
        if (!outcome.readable) {
            out.problems << QStringLiteral("record %1 was left out, %2: %3")
                                .arg(i + 1).arg(outcome.problems.join(QStringLiteral("; ")), record);
            continue;
        }
        if (!outcome.problems.isEmpty())
            out.problems << QStringLiteral("record %1: %2 (the record: %3)")
                                .arg(i + 1).arg(outcome.problems.join(QStringLiteral("; ")), record);
        out.rows += row + QStringLiteral("\r\n");
        ++out.records;
    }
    return out;
}

std::vector<DecodedColumn> RecordDecoder::storedColumns(const KVZDescTable& table)
{
    std::vector<DecodedColumn> out;
    for (const KVZDesc& row : table) {
        if (row.DBColumn.isEmpty() || row.Placement < 0 || row.FieldValue.isEmpty())
            continue;
        out.push_back({row.DBColumn, row.DBType, row.FieldType, row.FieldValue});
    }
    return out;
}

} // namespace zd::records

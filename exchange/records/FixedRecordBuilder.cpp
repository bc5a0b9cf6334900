/*
 * Builds fixed-layout records as hex text from table rows in two stages. plan resolves the
 * descriptor against the column names once, and build then encodes a row by that plan, field after
 * field in descriptor order, so no name is looked up per row. run drives both over a whole query,
 * for ordinary records and for preset keys, while CreateKVZFixedData does the same for the current
 * row of a recordset. A row that cannot be encoded gives a reason and no record, and run goes on
 * with the next one.
 */
#include "exchange/records/FixedRecordBuilder.h"

#include "exchange/records/RowValues.h"
#include "exchange/records/StoredValue.h"
#include "platform/db.h"
#include "platform/hexdigit.h"

namespace zd::records {

namespace {

const QString kSource = QStringLiteral("sKVZFixedData()");

int columnOf(const QStringList& columns, const QString& name)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

FixedRecordBuilder::FixedRecordBuilder(const FieldCodec& codec, const KVZDescTable& desc)
    : m_codec(codec), m_desc(desc)
{
}

// Accepts only whole bytes: an odd number of digits fails at once, and an empty record passes.
bool FixedRecordBuilder::isHexRecord(const QString& record)
{
    if (record.size() % 2 != 0)
        return false;
    for (QChar c : record) {
        if (hexDigitValue(c.unicode()) < 0)
            return false;
    }
    return true;
}

std::optional<QString> FixedRecordBuilder::withLengthField(const QString& record, QString* why) const
{
    RecordError error;
    const std::optional<QString> length = m_codec.LenData(record, 2, &error);
    if (!length) {
        if (why)
            *why = error.description;
        return std::nullopt;
    }
    return record.left(8) + *length + record.mid(8);
}

std::optional<FixedRecordBuilder::Plan> FixedRecordBuilder::plan(const QStringList& columns, bool presetKeys,
                                                                 RecordError* error) const
{
    Plan p;
    p.presetKeys = presetKeys;
    if (m_desc.empty()) {
        if (error)
            *error = {kSource, QStringLiteral("The descriptor has no fields.")};
        return std::nullopt;
    }
    for (size_t n = 0; n < m_desc.size(); ++n) {
        const KVZDesc& row = m_desc[n];
        // Rows without a length, with a Placement other than 0 or without a column take no part in
        // the record. They stay in m_desc, where a text field may still use one as its font row.
        if (row.FieldLen <= 0 || row.Placement != 0 || row.DBColumn.isEmpty())
            continue;
        Field f;
        f.name = row.FieldName;
        f.type = row.FieldType;
        f.width = row.FieldLen;
        f.kind = FieldCodec::kindOf(row.FieldType);
        f.column = columnOf(columns, row.DBColumn);
        if (f.column < 0) {
            if (error)
                *error = {kSource, QStringLiteral("The table has no column %1 for the field %2.")
                                       .arg(row.DBColumn, row.FieldName)};
            return std::nullopt;
        }
        // Preset keys use no font columns: encodeFields gives font 0 to all their fields. Here
        // only the key switch is marked, whose kind depends on each row's status.
        if (presetKeys) {
            f.keySwitch = row.DBColumn.compare(u"PKEY_KeySwitch", Qt::CaseInsensitive) == 0;
        } else if (f.kind == FieldKind::AsciiTxt) {
            // The font list of a text field comes from the descriptor row directly before it,
            // looked up in m_desc and not in the plan, as that row may have been skipped.
            if (n == 0 || m_desc[n - 1].DBColumn.isEmpty()) {
                if (error)
                    *error = {kSource, QStringLiteral("The text field %1 has no font column before it.")
                                           .arg(row.FieldName)};
                return std::nullopt;
            }
            f.fontColumn = columnOf(columns, m_desc[n - 1].DBColumn);
            if (f.fontColumn < 0) {
                if (error)
                    *error = {kSource, QStringLiteral("The table has no column %1 for the fonts of %2.")
                                           .arg(m_desc[n - 1].DBColumn, row.FieldName)};
                return std::nullopt;
            }
        }
        p.fields.push_back(f);
    }
    // The status column is required only if the plan has a key switch field, so other preset key
    // selections may lack it.
    if (presetKeys) {
        p.statusColumn = columnOf(columns, QStringLiteral("PKEY_Status"));
        for (const Field& f : p.fields) {
            if (f.keySwitch && p.statusColumn < 0) {
                if (error)
                    *error = {kSource, QStringLiteral("The table has no column PKEY_Status for the key switch.")};
                return std::nullopt;
            }
        }
    }
    return p;
}

bool FixedRecordBuilder::encodeFields(const Plan& plan, const RowValues& row, HexWriter& out, bool* checkHex,
                                      QString* why) const
{
    // Two buffers, because the views of a text and of its fonts must both be valid during one
    // encode call.
    RowValues::Text value;
    RowValues::Text fonts;
    for (const Field& f : plan.fields) {
        QStringView text = row.text(f.column, value);
        // Null becomes 0 so that a number field still gets a figure; an empty text that is not
        // null goes to the encoder as it is.
        if (text.isNull())
            text = u"0";
        QString reason;
        bool ok = false;
        if (plan.presetKeys) {
            FieldKind kind = f.kind;
            // The key switch is written as decimal digits when the row's status is 0 and as a hex
            // number otherwise: in one byte, the value 12 is 12 in the first case and 0C in the
            // second.
            if (f.keySwitch)
                kind = row.toShort(plan.statusColumn) == 0 ? FieldKind::Bcd : FieldKind::Hex;
            *checkHex = *checkHex || kind == FieldKind::Other;
            ok = m_codec.encode(out, text, f.width, kind, u"0", &reason);
        } else if (f.kind == FieldKind::AsciiTxt) {
            QStringView fontList = row.text(f.fontColumn, fonts);
            if (fontList.isNull())
                fontList = u"0";
            // A text field takes as many characters as its value has.
            ok = m_codec.encode(out, text, static_cast<int>(text.size()), f.kind, fontList, &reason);
        } else {
            *checkHex = *checkHex || f.kind == FieldKind::Other;
            ok = m_codec.encode(out, text, f.width, f.kind, u"0", &reason);
        }
        // Fields already written stay in out; build throws the whole record away.
        if (!ok) {
            if (why)
                *why = QStringLiteral("Field %1 (%2): %3").arg(f.name, f.type, reason);
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> FixedRecordBuilder::build(const Plan& plan, const RowValues& row, bool withLength,
                                                    QString* why) const
{
    QByteArray record;
    record.reserve(m_sizeHint);
    // Every encoder writes hex digits but OTHER, which passes its text on.
    bool checkHex = false;
    bool encoded = false;
    {
        HexWriter writer(record);
        encoded = encodeFields(plan, row, writer, &checkHex, why);
    }
    if (!encoded)
        return std::nullopt;
    if (withLength) {
        // The length field after the first four bytes counts the whole record.
        const qint64 length = record.size() / 2 + 2;
        // Two bytes hold at most 65535, so the record may have 65533 bytes before the field is
        // added. LenData is called here only for the wording of its error.
        if (length > 0xFFFF) {
            if (why) {
                RecordError error;
                m_codec.LenData(QString::fromLatin1(record), 2, &error);
                *why = error.description;
            }
            return std::nullopt;
        }
        static const char kHex[] = "0123456789ABCDEF";
        // The figures go highest first: 60 digits before the insertion give a length of 32 and the
        // field 0020. A record shorter than four bytes gets the field at its end.
        const char field[4] = {kHex[(length >> 12) & 0xF], kHex[(length >> 8) & 0xF], kHex[(length >> 4) & 0xF],
                               kHex[length & 0xF]};
        record.insert(qMin<qsizetype>(8, record.size()), field, 4);
    }
    // An odd digit count from an OTHER text fails here as well, since isHexRecord also wants whole
    // bytes.
    if (checkHex && !isHexRecord(QString::fromUtf8(record))) {
        if (why)
            *why = QStringLiteral("The record holds characters that are no hex digits: %1").arg(QString::fromUtf8(record));
        return std::nullopt;
    }
    // Keeps the largest size so far, so that later records can reserve their room in one step.
    m_sizeHint = qMax(m_sizeHint, record.size());
    return record;
}

FixedRecordBuilder::Result FixedRecordBuilder::run(db::Database& db, const QString& sql, const QVariantList& params,
                                                   bool withLength, bool presetKeys) const
{
    Result result;
    db::Statement stmt = db.prepare(sql);
    if (!stmt.isValid() || !stmt.bind(params)) {
        result.errors.push_back({kSource, QStringLiteral("%1 (%2)").arg(db.lastError(), sql)});
        return result;
    }
    QStringList columns;
    for (int i = 0; i < stmt.columnCount(); ++i)
        columns << stmt.columnName(i);
    RecordError planError;
    const std::optional<Plan> p = plan(columns, presetKeys, &planError);
    if (!p) {
        result.errors.push_back(planError);
        return result;
    }
    RowValues values;
    int row = 0;
    while (stmt.step()) {
        ++row;
        values.read(stmt);
        QString why;
        const std::optional<QByteArray> record = build(*p, values, withLength, &why);
        if (record) {
            // The separator goes between built records only, so a failed first row leaves no empty
            // line at the top. Row numbers in errors still count every row read.
            if (result.records > 0)
                result.text += QStringLiteral("\r\n");
            result.text += QLatin1StringView(*record);
            ++result.records;
        } else {
            result.errors.push_back({kSource, QStringLiteral("Row %1: %2").arg(row).arg(why)});
        }
        if (row % 10 == 0 && m_yield)
            m_yield();
    }
    // Records built before the failure stay in the result, so a caller has to look at errors
    // before taking text as complete.
    if (stmt.failed())
        result.errors.push_back({kSource, QStringLiteral("%1 (%2)").arg(db.lastError(), sql)});
    return result;
}

FixedRecordBuilder::Result FixedRecordBuilder::sKVZFixedData(db::Database& db, const QString& sql,
                                                             const QVariantList& params, bool withLength) const
{
    return run(db, sql, params, withLength, false);
}

FixedRecordBuilder::Result FixedRecordBuilder::sKVZPDMData(db::Database& db, const QString& sql,
                                                           const QVariantList& params, bool withLength) const
{
    return run(db, sql, params, withLength, true);
}

std::optional<QString> FixedRecordBuilder::CreateKVZFixedData(const db::Recordset& rs, bool withLength,
                                                              RecordError* error) const
{
    if (rs.eof()) {
        if (error)
            *error = {QStringLiteral("CreateKVZFixedData()"), QStringLiteral("There is no current row.")};
        return std::nullopt;
    }
    const std::optional<Plan> p = plan(rs.fieldNames(), false, error);
    if (!p) {
        if (error)
            error->source = QStringLiteral("CreateKVZFixedData()");
        return std::nullopt;
    }
    RowValues values;
    // absolutePosition counts from 1, the row vector from 0.
    values.read(rs.rows()[static_cast<size_t>(rs.absolutePosition() - 1)]);
    QString why;
    const std::optional<QByteArray> record = build(*p, values, withLength, &why);
    if (!record) {
        if (error)
            *error = {QStringLiteral("CreateKVZFixedData()"), why};
        return std::nullopt;
    }
    return QString::fromLatin1(*record);
}

} // namespace zd::records

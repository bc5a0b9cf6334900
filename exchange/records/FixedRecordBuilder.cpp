#include "exchange/records/FixedRecordBuilder.h"

#include "exchange/records/StoredValue.h"
#include "platform/db.h"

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

bool FixedRecordBuilder::isHexRecord(const QString& record)
{
    if (record.size() % 2 != 0)
        return false;
    for (QChar c : record) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f')))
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
        if (presetKeys) {
            f.keySwitch = row.DBColumn.compare(u"PKEY_KeySwitch", Qt::CaseInsensitive) == 0;
        } else if (f.kind == FieldKind::AsciiTxt) {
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

std::optional<QString> FixedRecordBuilder::build(const Plan& plan, const std::function<QVariant(int)>& value,
                                                 bool withLength, QString* why) const
{
    QString record;
    for (const Field& f : plan.fields) {
        QString text = FieldCodec::textOf(value(f.column));
        if (text.isNull())
            text = QStringLiteral("0");
        QString reason;
        bool ok = false;
        if (plan.presetKeys) {
            FieldKind kind = f.kind;
            if (f.keySwitch)
                kind = StoredValue::toShort(value(plan.statusColumn)) == 0 ? FieldKind::Bcd : FieldKind::Hex;
            ok = m_codec.encode(record, text, f.width, kind, QStringLiteral("0"), &reason);
        } else if (f.kind == FieldKind::AsciiTxt) {
            QString fonts = FieldCodec::textOf(value(f.fontColumn));
            if (fonts.isNull())
                fonts = QStringLiteral("0");
            // A text field takes as many characters as its value has.
            ok = m_codec.encode(record, text, static_cast<int>(text.size()), f.kind, fonts, &reason);
        } else {
            ok = m_codec.encode(record, text, f.width, f.kind, QStringLiteral("0"), &reason);
        }
        if (!ok) {
            if (why)
                *why = QStringLiteral("Field %1 (%2): %3").arg(f.name, f.type, reason);
            return std::nullopt;
        }
    }
    if (withLength) {
        const std::optional<QString> full = withLengthField(record, why);
        if (!full)
            return std::nullopt;
        record = *full;
    }
    if (!isHexRecord(record)) {
        if (why)
            *why = QStringLiteral("The record holds characters that are no hex digits: %1").arg(record);
        return std::nullopt;
    }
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
    const auto value = [&stmt](int column) { return stmt.column(column); };
    int row = 0;
    while (stmt.step()) {
        ++row;
        QString why;
        const std::optional<QString> record = build(*p, value, withLength, &why);
        if (record) {
            if (result.records > 0)
                result.text += QStringLiteral("\r\n");
            result.text += *record;
            ++result.records;
        } else {
            result.errors.push_back({kSource, QStringLiteral("Row %1: %2").arg(row).arg(why)});
        }
        if (row % 10 == 0 && m_yield)
            m_yield();
    }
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
    QString why;
    const std::optional<QString> record = build(*p, [&rs](int column) { return rs.value(column); }, withLength, &why);
    if (!record && error)
        *error = {QStringLiteral("CreateKVZFixedData()"), why};
    return record;
}

} // namespace zd::records

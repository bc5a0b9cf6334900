#include "exchange/records/PluCsvImport.h"

#include "common/SqlHelpers.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/MainGroupRows.h"
#include "exchange/records/PluCsv.h"
#include "platform/clock.h"
#include "platform/db.h"

#include <QDateTime>

#include <optional>

namespace zd::records {

namespace {

const QString kPlu = QStringLiteral("PLU");

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

PluCsvImport::PluCsvImport(db::Database& db, const KVZDescTable& desc) : m_db(db), m_desc(desc) {}

std::optional<QVariant> PluCsvImport::importValue(const KVZDesc& row, const QString& text, QString* why)
{
    const QString type = row.DBType.trimmed().toUpper();
    if (type == u"NUM")
        return FieldCodec::CVSDBParam(text, row.DBType);
    if (type != u"DATE")
        return QVariant(text);
    const QString t = text.trimmed();
    const FieldKind kind = FieldCodec::kindOf(row.FieldType);
    if (t.isEmpty() || t == u"0") {
        if (kind == FieldKind::BcdTime)
            return QVariant(Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
        if (kind == FieldKind::BcdDate)
            return QVariant(Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
        return QVariant();
    }
    if (kind == FieldKind::BcdTime) {
        for (const char* format : {"H:mm:ss", "H:mm"}) {
            const QTime time = QTime::fromString(t, QString::fromLatin1(format));
            if (time.isValid())
                return QVariant(time.toString(QStringLiteral("HH:mm:ss")));
        }
        if (why)
            *why = QStringLiteral("\"%1\" is no time").arg(text);
        return std::nullopt;
    }
    if (kind == FieldKind::BcdDate) {
        const QDate date = QDate::fromString(t.left(10), Qt::ISODate);
        if (date.isValid())
            return QVariant(date.toString(QStringLiteral("yyyy-MM-dd")));
        if (why)
            *why = QStringLiteral("\"%1\" is no date").arg(text);
        return std::nullopt;
    }
    return QVariant(t);
}

bool PluCsvImport::parse(const QString& text, QString* error)
{
    m_columns.clear();
    m_records.clear();
    QString unreadable;
    const QList<QStringList> records = PluCsv::ReadRecords(text, &unreadable);
    if (!unreadable.isEmpty())
        return fail(error, unreadable);
    if (records.isEmpty())
        return fail(error, QStringLiteral("The file has no header line."));
    for (const QString& header : records.front()) {
        const QString name = header.trimmed();
        const KVZDesc* found = nullptr;
        for (const KVZDesc& row : m_desc) {
            if (!row.DBColumn.isEmpty()
                && (row.FieldName.compare(name, Qt::CaseInsensitive) == 0
                    || row.DBColumn.compare(name, Qt::CaseInsensitive) == 0)) {
                found = &row;
                break;
            }
        }
        const QString column = found ? m_db.checkedColumn(kPlu, found->DBColumn) : QString();
        if (column.isEmpty())
            return fail(error, QStringLiteral("The column \"%1\" of the header is no PLU field.").arg(name));
        m_columns.push_back({column, found});
    }
    if (m_columns.front().name.compare(u"PLU_No", Qt::CaseInsensitive) != 0)
        return fail(error, QStringLiteral("The first column of the header is \"%1\"; the PLU number (PLU_No) must come "
                                          "first.")
                               .arg(m_columns.front().name));
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList& values = records[i];
        if (values.size() > static_cast<qsizetype>(m_columns.size()))
            return fail(error, QStringLiteral("Record %1 holds %2 values; the header names %3.")
                                   .arg(i)
                                   .arg(values.size())
                                   .arg(m_columns.size()));
        const std::optional<qint64> pluNo = wholeNumber(values.front());
        if (!pluNo)
            return fail(error, QStringLiteral("Record %1 begins with \"%2\", which is no PLU number.")
                                   .arg(i)
                                   .arg(values.front()));
        m_records.push_back({static_cast<int>(i), *pluNo, values});
    }
    return true;
}

bool PluCsvImport::write(int importType, const std::function<void(int, int)>& step, QString* error)
{
    if (importType < 0 || importType > 2)
        return fail(error, QStringLiteral("The import type %1 is none of 0, 1 and 2; nothing was imported.")
                               .arg(importType));
    if (m_records.empty())
        return fail(error, QStringLiteral("The file holds no PLU; nothing was changed."));

    db::Transaction transaction(m_db);
    if (importType == 0 && !m_db.exec(QStringLiteral("DELETE FROM PLU")))
        return fail(error, m_db.lastError());
    db::Statement exists = m_db.prepare(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE PLU_No = ?"));
    const int count = static_cast<int>(m_records.size());
    for (int n = 0; n < count; ++n) {
        const Record& record = m_records[static_cast<size_t>(n)];
        bool present = false;
        if (importType != 0) {
            if (!exists.bind({record.pluNo}) || !exists.step())
                return fail(error, m_db.lastError());
            present = exists.column(0).toInt() > 0;
            exists.reset();
        }
        QStringList names;
        QVariantList values;
        for (qsizetype i = 0; i < record.values.size(); ++i) {
            const Column& column = m_columns[static_cast<size_t>(i)];
            if (present && column.name.compare(u"PLU_No", Qt::CaseInsensitive) == 0)
                continue;
            // A column the descriptor keeps out of the record is only ever
            // set by an update, never cleared.
            if (present && column.row->Placement < 0 && record.values[i] == u"0")
                continue;
            QString why;
            const std::optional<QVariant> value = importValue(*column.row, record.values[i], &why);
            if (!value)
                return fail(error, QStringLiteral("Record %1 (PLU %2), column %3: %4.")
                                       .arg(record.line)
                                       .arg(record.pluNo)
                                       .arg(column.name, why));
            names << column.name;
            values << *value;
        }
        QString sql;
        if (!present) {
            QStringList marks;
            QStringList quoted;
            for (const QString& name : names) {
                quoted << SqlHelpers::quoteName(name);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("INSERT INTO PLU (%1) VALUES (%2)").arg(quoted.join(u','), marks.join(u','));
        } else if (importType == 2 && !names.isEmpty()) {
            QStringList pairs;
            for (const QString& name : names)
                pairs << SqlHelpers::quoteName(name) + QStringLiteral(" = ?");
            sql = QStringLiteral("UPDATE PLU SET %1 WHERE PLU_No = ?").arg(pairs.join(u','));
            values << record.pluNo;
        }
        if (!sql.isEmpty() && !m_db.exec(sql, values))
            return fail(error, QStringLiteral("Record %1 (PLU %2) could not be stored: %3")
                                   .arg(record.line)
                                   .arg(record.pluNo)
                                   .arg(m_db.lastError()));
        if (step)
            step(n + 1, count);
    }
    QString why;
    if (!MainGroupRows::ReBuildMG(m_db, &why))
        return fail(error, QStringLiteral("The main groups of the PLUs could not be made: %1").arg(why));
    if (!transaction.commit())
        return fail(error, m_db.lastError());
    return true;
}

} // namespace zd::records

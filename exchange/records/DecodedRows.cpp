/*
 * Builds one row at a time as parallel lists of names and values and inserts it through a prepared
 * statement. The constructor takes the spelling of the table and its columns from the database,
 * and add lets through just the columns found there. A row is inserted at once or taken out with
 * take for a later insert. Inserting the current row leaves it in place, so clear or take must
 * come before the next one is begun.
 */
#include "exchange/records/DecodedRows.h"

#include "common/SqlHelpers.h"
#include "exchange/records/FieldCodec.h"
#include "platform/clock.h"
#include "platform/db.h"

#include <QRegularExpression>

namespace zd::records {

namespace {

// Fields of the PLU record that are built from the status items: no table
// stores them under their own names.
bool isRecordOnlyField(const QString& upperName)
{
    return upperName == u"PLU_STATUS" || upperName == u"PLU_STATUS2" || upperName == u"PLU_STATUSB"
        || upperName == u"PLU_STATUS2B" || upperName == u"PLU_EANFLAGS";
}

} // namespace

DecodedRows::DecodedRows(db::Database& db, const QString& table) : m_db(db)
{
    for (const QString& column : db.columns(table))
        m_columns.insert(column.toUpper(), column);
    // Only an entry of type "table" gives m_table a name. Without one valid() stays false and
    // insert refuses each row.
    if (!m_columns.isEmpty()) {
        const auto rows = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                                                  "COLLATE NOCASE"),
                                   {table});
        if (rows && rows->recordCount() > 0)
            m_table = rows->rows().front().value(0).toString();
    }
}

QVariant DecodedRows::bindValue(const QString& value, const QString& dbType)
{
    if (FieldCodec::sameCode(QStringView(dbType).trimmed(), "DATE")) {
        // Matches hours and minutes alone: "9:05" is stored as "09:05:00", while a date or a time
        // with seconds is kept as it came.
        static const QRegularExpression shortTime(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
        const QRegularExpressionMatch m = shortTime.match(value.trimmed());
        if (m.hasMatch())
            return QStringLiteral("%1:%2:00").arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')).arg(m.captured(2));
        return value;
    }
    return FieldCodec::CVSDBParam(value, dbType);
}

void DecodedRows::clear()
{
    m_names.clear();
    m_values.clear();
}

bool DecodedRows::has(const QString& column) const
{
    return m_columns.contains(column.toUpper());
}

void DecodedRows::add(const QString& column, const QVariant& value)
{
    const QString upper = column.toUpper();
    const auto it = m_columns.constFind(upper);
    if (it == m_columns.constEnd()) {
        // Compared without case, so a column missing in every row of a file is listed once.
        if (!isRecordOnlyField(upper) && !m_unknown.contains(column, Qt::CaseInsensitive))
            m_unknown << column;
        return;
    }
    if (m_names.contains(*it))
        return;
    m_names << *it;
    m_values << value;
}

void DecodedRows::addDecoded(const std::vector<DecodedColumn>& columns)
{
    for (const DecodedColumn& c : columns)
        add(c.column, bindValue(c.value, c.dbType));
}

void DecodedRows::addPluRecord(const KVZDescTable& table, const KVZStatusTable& status, const QString& record)
{
    // The order decides, since add keeps the first value: a decoded field wins over a status item
    // of the same name, and both win over the columns added below.
    addDecoded(RecordDecoder::storedColumns(table));
    for (const KVZStatusItem& item : status) {
        // Other kinds are passed over; any value but 0 is stored as 1.
        if (item.ItemKind == 1)
            add(item.ItemName, item.ItemValue != 0 ? 1 : 0);
    }
    add(QStringLiteral("KVZBinData"), record);
    // Read once, so that the date and the time belong to the same moment even around midnight.
    const QDateTime now = Clock::now();
    add(QStringLiteral("PLU_UPDate"), now.date().toString(QStringLiteral("yyyy-MM-dd")));
    add(QStringLiteral("PLU_UPTime"), now.time().toString(QStringLiteral("HH:mm:ss")));
}

DecodedRows::Row DecodedRows::take()
{
    Row row{m_names, m_values};
    clear();
    return row;
}

bool DecodedRows::insert(QString* error)
{
    return insert(Row{m_names, m_values}, error);
}

bool DecodedRows::insert(const Row& row, QString* error)
{
    if (!valid()) {
        if (error)
            *error = QStringLiteral("the database has no such table");
        return false;
    }
    // The names are the table's own (see add), so their list names the
    // statement: no need to build its text for every row.
    std::shared_ptr<db::Statement>& statement = m_inserts[row.names.join(u'\x1f')];
    if (!statement) {
        QStringList quoted;
        QStringList marks;
        for (const QString& name : row.names) {
            quoted << SqlHelpers::quoteName(name);
            marks << QStringLiteral("?");
        }
        statement = std::make_shared<db::Statement>(m_db.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(SqlHelpers::quoteName(m_table), quoted.join(u','), marks.join(u','))));
    }
    // The values must stand in the order of the names, as add keeps them.
    if (statement->isValid() && statement->exec(row.values))
        return true;
    if (error)
        *error = m_db.lastError();
    return false;
}

} // namespace zd::records

/*
 * Supplies a report's rows as texts, from a list in memory or from a SELECT. The query source
 * fetches its row count and column names once and keeps them, while readRows steps one open
 * statement and remembers its place, so that consecutive pages go on where the last one ended. A
 * failure leaves its message in m_error, and a later success does not clear it.
 */
#include "common/BandDataSource.h"

#include "platform/db.h"

namespace zd {

QString BandDataSource::textOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: the double 0.1 + 0.2 reads 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// ------------------------------------------------------------ rows in memory

BandRowsSource::BandRowsSource(QStringList fields, std::vector<QStringList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

bool BandRowsSource::readRows(int first, int count, std::vector<QStringList>& out)
{
    out.clear();
    // A negative first moves only the start: first -2 with count 5 gives rows 0 to 2.
    for (int i = qMax(0, first); i < first + count && i < rowCount(); ++i)
        out.push_back(m_rows[i]);
    return true;
}

// ------------------------------------------------------------- rows of a query

BandSqlSource::BandSqlSource(db::Database& database, QString select, QVariantList params)
    : m_db(database), m_select(std::move(select)), m_params(std::move(params))
{
}

BandSqlSource::~BandSqlSource() = default;

QString BandSqlSource::failure(const QString& what) const
{
    return QStringLiteral("%1: %2").arg(what, m_db.lastError());
}

int BandSqlSource::rowCount()
{
    // A failed count leaves -1 behind, so the next call tries again; a successful one is not
    // refreshed.
    if (m_count >= 0)
        return m_count;
    const auto rs = m_db.query(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(m_select), m_params);
    if (!rs || rs->recordCount() != 1) {
        m_error = failure(QStringLiteral("The report's rows cannot be counted"));
        return -1;
    }
    m_count = static_cast<int>(rs->rows().front().value(0).toLongLong());
    return m_count;
}

QStringList BandSqlSource::fieldNames()
{
    if (m_fieldsRead)
        return m_fields;
    // Preparing is enough to learn the column names; no row is stepped.
    db::Statement st = m_db.prepare(m_select);
    if (!st.isValid()) {
        m_error = failure(QStringLiteral("The report's query cannot be run"));
        return {};
    }
    for (int i = 0; i < st.columnCount(); ++i)
        m_fields << st.columnName(i);
    m_fieldsRead = true;
    return m_fields;
}

bool BandSqlSource::startAt(int row)
{
    // OFFSET lets SQLite skip the rows before the page without handing them out.
    m_statement = std::make_unique<db::Statement>(m_db.prepare(m_select + QStringLiteral(" LIMIT -1 OFFSET ?")));
    // The offset belongs to the last placeholder, so it must follow the query's own parameters.
    QVariantList params = m_params;
    params << row;
    if (!m_statement->isValid() || !m_statement->bind(params)) {
        m_statement.reset();
        m_error = failure(QStringLiteral("The report's query cannot be run"));
        return false;
    }
    ++m_restarts;
    m_nextRow = row;
    m_exhausted = false;
    return true;
}

bool BandSqlSource::readRows(int first, int count, std::vector<QStringList>& out)
{
    out.clear();
    if (first < 0 || count <= 0)
        return true;
    // After rows 0 to 9 m_nextRow is 10: a request from 10 goes on, one from 0 starts again.
    if (!m_statement || first != m_nextRow) {
        if (!startAt(first))
            return false;
    }
    while (static_cast<int>(out.size()) < count && !m_exhausted) {
        if (!m_statement->step()) {
            // Remembered so that the finished statement is not stepped again, which in SQLite can
            // run it from the first row.
            m_exhausted = true;
            if (m_statement->failed()) {
                m_error = failure(QStringLiteral("The report's rows cannot be read"));
                // Dropping the failed statement makes the next call start afresh.
                m_statement.reset();
                return false;
            }
            break;
        }
        QStringList row;
        const int columns = m_statement->columnCount();
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << textOf(m_statement->column(c));
        out.push_back(std::move(row));
        ++m_nextRow;
    }
    return true;
}

} // namespace zd

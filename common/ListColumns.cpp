/*
 * Turns descriptor rows into the columns of a SELECT and the visible columns that point into its
 * result. load passes the rows it could read to fromRows, which checks their names against the
 * table; selectList then quotes the accepted names. The field numbers fit a query result only
 * while the query selects these columns in this order.
 */
#include "common/ListColumns.h"

#include "common/SqlHelpers.h"
#include "platform/db.h"

namespace zd {

ListColumns ListColumns::load(db::Database& db, const QString& table, const QString& descriptorPath,
                              QStringList* problems)
{
    std::vector<ListDescriptorRow> rows;
    if (const std::optional<QString> error = ListDescriptor::read(descriptorPath, &rows))
        *problems << QStringLiteral("%1: %2").arg(descriptorPath, *error);
    return fromRows(db, table, rows, problems);
}

ListColumns ListColumns::fromRows(db::Database& db, const QString& table, const std::vector<ListDescriptorRow>& rows,
                                  QStringList* problems)
{
    ListColumns out;
    for (const ListDescriptorRow& row : rows) {
        const QString column = db.checkedColumn(table, row.column);
        if (column.isEmpty()) {
            *problems << QStringLiteral("The list descriptor names the column \"%1\", which %2 does not have.")
                             .arg(row.column, table);
            continue;
        }
        const int field = static_cast<int>(out.m_query.size());
        out.m_query << column;
        if (out.m_idField < 0 && column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            out.m_idField = field;
        // A hidden row still takes a place in the query: with Code hidden and Name shown, Name is
        // the first shown column but has field 1.
        if (row.shown == 1)
            out.m_shown.push_back({column, field, row.listWidth,
                                   row.displayType.compare(QLatin1String("BOL"), Qt::CaseInsensitive) == 0});
    }
    // Without any accepted column the query stays empty and the ID field stays -1.
    if (out.m_idField < 0 && !out.m_query.isEmpty()) {
        out.m_idField = static_cast<int>(out.m_query.size());
        out.m_query << QStringLiteral("ID");
    }
    return out;
}

QString ListColumns::selectList() const
{
    QStringList quoted;
    for (const QString& c : m_query)
        quoted << SqlHelpers::quoteName(c);
    return quoted.join(u',');
}

} // namespace zd

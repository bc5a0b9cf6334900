#include "conversion/recaster/LayoutColumns.h"

#include "common/SqlHelpers.h"

namespace zd::recaster {
namespace {
const QString kTable = QStringLiteral("CONVERT_FILE_FORMAT");
}

LayoutColumns LayoutColumns::load(db::Database& db, const QString& descriptorPath, QStringList* problems)
{
    std::vector<morph::ConvertFormatColumn> rows;
    if (const std::optional<QString> error = morph::ConvertFormatDescriptor::read(descriptorPath, &rows))
        *problems << QStringLiteral("%1: %2").arg(descriptorPath, *error);
    return fromRows(db, rows, problems);
}

LayoutColumns LayoutColumns::fromRows(db::Database& db, const std::vector<morph::ConvertFormatColumn>& rows,
                                      QStringList* problems)
{
    LayoutColumns out;
    for (const morph::ConvertFormatColumn& row : rows) {
        // The name comes from a file: only a column the table has reaches SQL.
        const QString column = db.checkedColumn(kTable, row.column);
        if (column.isEmpty()) {
            *problems << QStringLiteral("The layout descriptor names the column \"%1\", which %2 does not have.")
                             .arg(row.column, kTable);
            continue;
        }
        const int field = static_cast<int>(out.m_query.size());
        out.m_query << column;
        if (out.m_idField < 0 && column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            out.m_idField = field;
        if (row.shown == 1)
            out.m_shown.push_back({column, field, row.listWidth,
                                   row.displayType.compare(QLatin1String("BOL"), Qt::CaseInsensitive) == 0});
    }
    if (out.m_idField < 0 && !out.m_query.isEmpty()) {
        out.m_idField = static_cast<int>(out.m_query.size());
        out.m_query << QStringLiteral("ID");
    }
    return out;
}

QString LayoutColumns::listQuery(bool usedOnly) const
{
    QStringList quoted;
    for (const QString& c : m_query)
        quoted << SqlHelpers::quoteName(c);
    return QStringLiteral("SELECT %1 FROM CONVERT_FILE_FORMAT WHERE FileNo = 37%2 ORDER BY ID")
        .arg(quoted.join(u','),
             usedOnly ? QStringLiteral(" AND Used <> 0 AND Display <> 0") : QString());
}

std::optional<db::Recordset> LayoutColumns::FillItemList(db::Database& db, bool usedOnly) const
{
    if (m_query.isEmpty())
        return db::Recordset();
    return db.query(listQuery(usedOnly));
}

} // namespace zd::recaster

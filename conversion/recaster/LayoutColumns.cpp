/*
 * Loads the item list's columns from the descriptor and builds and runs the query that selects
 * just those columns.
 */
#include "conversion/recaster/LayoutColumns.h"

namespace zd::recaster {
namespace {
const QString kTable = QStringLiteral("CONVERT_FILE_FORMAT");
}

LayoutColumns LayoutColumns::load(db::Database& db, const QString& descriptorPath, QStringList* problems)
{
    LayoutColumns out;
    out.m_columns = ListColumns::load(db, kTable, descriptorPath, problems);
    return out;
}

QString LayoutColumns::listQuery(bool usedOnly) const
{
    // Both placeholders are filled in one arg call, so a percent sign in a column name is not
    // replaced in turn.
    return QStringLiteral("SELECT %1 FROM CONVERT_FILE_FORMAT WHERE FileNo = 37%2 ORDER BY ID")
        .arg(m_columns.selectList(),
             usedOnly ? QStringLiteral(" AND Used <> 0 AND Display <> 0") : QString());
}

std::optional<db::Recordset> LayoutColumns::FillItemList(db::Database& db, bool usedOnly) const
{
    // Without columns the statement would have an empty select list; an empty recordset, not
    // nullopt, keeps callers from reporting a database error.
    if (queryColumns().isEmpty())
        return db::Recordset();
    return db.query(listQuery(usedOnly));
}

} // namespace zd::recaster

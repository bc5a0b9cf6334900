/*
 * Gathers the PLU columns a reader asks for by name and builds the SELECT that fetches them;
 * columnFor comes first for each wanted name, as its positions count within that SELECT.
 */
#include "exchange/records/PluColumns.h"

#include "common/SqlHelpers.h"
#include "platform/db.h"

namespace zd::records {

int PluColumns::columnFor(db::Database& db, const QString& name, QStringList* missing)
{
    const QString checked = db.checkedColumn(QStringLiteral("PLU"), name);
    if (checked.isEmpty()) {
        if (!missing->contains(name))
            missing->append(name);
        return -1;
    }
    // Looks for the checked spelling, so two spellings of one column share a position.
    const qsizetype at = columns.indexOf(checked);
    if (at >= 0)
        return static_cast<int>(at);
    columns.append(checked);
    return static_cast<int>(columns.size()) - 1;
}

QString PluColumns::selectText(const QString& tail, bool withRowid) const
{
    QStringList quoted;
    quoted.reserve(columns.size() + 1);
    for (const QString& c : columns)
        quoted << SqlHelpers::quoteName(c);
    if (withRowid)
        quoted << QStringLiteral("rowid");
    return QStringLiteral("SELECT ") + quoted.join(u',') + QStringLiteral(" FROM PLU") + tail;
}

} // namespace zd::records

#pragma once
// The PLU columns a build reads: each name checked against the schema before
// it is named in a statement, selected as the schema spells it, and given one
// position however often the descriptors name it.
#include <QString>
#include <QStringList>

namespace zd::db {
class Database;
}

namespace zd::records {

struct PluColumns {
    QStringList columns; // selected, as the schema spells them

    // The column's position in the selection; -1 when the PLU table has no
    // such column (the name is then added to *missing once).
    int columnFor(db::Database& db, const QString& name, QStringList* missing);
    // "SELECT <the columns> FROM PLU" and the tail; with the rowid after the
    // columns, at position columns.size(), when asked for.
    QString selectText(const QString& tail, bool withRowid = false) const;
};

} // namespace zd::records

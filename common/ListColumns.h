#pragma once
// The columns of a list read from its list descriptor (ListDescriptor): every
// row names a column of the table that the list's query selects, in the
// file's order; the rows marked shown are the list's columns, with their
// widths, and "BOL" rows show a check box. Names come from a file, so only a
// column the table has reaches SQL, spelt as the schema spells it.
#include "common/ListDescriptor.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zd {

namespace db {
class Database;
}

struct ListColumn {
    QString column;      // the table's column, as the schema spells it
    int field = 0;       // its position among the query's columns
    int width = 0;
    bool checkBox = false;
};

class ListColumns {
public:
    // The rows of the file up to the first one that is not a descriptor row.
    // A file that cannot be read, such a line, and a row whose column the
    // table does not have are each a line of *problems; what was read before
    // stays in use.
    static ListColumns load(db::Database& db, const QString& table, const QString& descriptorPath,
                            QStringList* problems);
    static ListColumns fromRows(db::Database& db, const QString& table, const std::vector<ListDescriptorRow>& rows,
                                QStringList* problems);

    // Every column the list's queries select, shown or not, in file order;
    // ID is added at the end when no row names it, since a listed row is
    // found by it.
    const QStringList& queryColumns() const { return m_query; }
    // The query's columns quoted and joined by ",", ready for a SELECT.
    QString selectList() const;
    const std::vector<ListColumn>& shown() const { return m_shown; }
    int idField() const { return m_idField; }

private:
    QStringList m_query;
    std::vector<ListColumn> m_shown;
    int m_idField = -1;
};

} // namespace zd

#pragma once
// The rows that every new main database starts with, because the suite ships
// them as data rather than letting users create them: scale fonts, barcode
// formats, scale models, label formats and preset-key layouts.
#include <QString>
#include <QVariantList>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd {

class DeliveredRows {
public:
    struct TableRows {
        QString table;
        QStringList columns;
        std::vector<QVariantList> rows;
    };

    // The delivered rows, table by table.
    static const std::vector<TableRows>& all();

    // Inserts the rows of every delivered table that is still empty, in one
    // transaction; tables that hold rows are left alone. Returns false (and
    // changes nothing) on a database error, which db.lastError() names.
    static bool insertInto(zd::db::Database& mainDb);
};

} // namespace zd

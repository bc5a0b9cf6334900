#pragma once
// Stores decoded records as rows of a table. The column names come from
// descriptor files, so each is checked against the table before it enters a
// statement; a column the table lacks is left out and named in
// unknownColumns(). Values are bound, never pasted into the statement.
//
// The PLU descriptor names a few fields after themselves ("PLU_STATUS",
// "PLU_EANFLAGS", ...): they are built from status items and no table stores
// them, so they are left out without being named.
#include "exchange/records/KVZDesc.h"
#include "exchange/records/RecordDecoder.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace zd::db {
class Database;
class Statement;
}

namespace zd::records {

class DecodedRows {
public:
    DecodedRows(db::Database& db, const QString& table);

    // The table as the database spells it; empty when it has no such table.
    const QString& table() const { return m_table; }
    bool valid() const { return !m_table.isEmpty(); }

    // The value a decoded field is stored with, by its stored-as form:
    // NUM a number, DATE its text (a time "h:mm" as "hh:mm:ss"), TXT and
    // ASCII_TXT the text, anything else Null.
    static QVariant bindValue(const QString& value, const QString& dbType);

    // Starts a new row.
    void clear();
    // Adds a column with its value; a column the table lacks is left out.
    // A column given twice keeps its first value.
    void add(const QString& column, const QVariant& value);
    void addDecoded(const std::vector<DecodedColumn>& columns);
    // The decoded PLU record: its fields, the kind-1 status items as Boolean
    // columns, the record itself as KVZBinData and the moment of storing as
    // PLU_UPDate and PLU_UPTime.
    void addPluRecord(const KVZDescTable& table, const KVZStatusTable& status, const QString& record);

    // INSERT of the row; false with the database's reason in *error.
    bool insert(QString* error);

    // The row built so far, to be inserted later (a file read whole before
    // anything is written); take() starts a new row.
    struct Row {
        QStringList names;
        QVariantList values;
    };
    Row take();
    bool insert(const Row& row, QString* error);

    // Columns left out since this object was made, as the descriptor wrote them.
    const QStringList& unknownColumns() const { return m_unknown; }
    bool has(const QString& column) const;

private:
    db::Database& m_db;
    QString m_table;
    QHash<QString, QString> m_columns; // upper-case name -> as spelt
    QStringList m_names;
    QVariantList m_values;
    QStringList m_unknown;
    // Prepared inserts by their columns: most rows of a file have the same
    // columns.
    QHash<QString, std::shared_ptr<db::Statement>> m_inserts;
};

} // namespace zd::records

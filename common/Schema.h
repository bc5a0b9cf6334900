#pragma once
// The tables of the suite's three databases, one definition each. Every
// program that creates, checks or names a table or column goes through here,
// so that a name read from a descriptor file, a settings file or a language
// row can be checked before it reaches SQL text.
#include <QString>
#include <QStringList>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::schema {

// The database file a table lives in.
enum class DbFile { Main, Language, Users };

// What a column holds. Booleans are 0/1 integers, dates and times ISO text
// ("yyyy-mm-dd", "hh:mm:ss").
enum class ColumnKind { Integer, Real, Text, Bool, Date, Time };

struct Column {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    bool noCase = false;     // compared without regard to case, as the old databases did
    bool notNull = false;
    bool primaryKey = false; // single-column key (rowid alias for integers)
    bool autoNumber = false; // the database assigns the next number on insert
    QString defaultValue;    // SQL literal, empty for none
};

struct Table {
    QString name;
    DbFile file = DbFile::Main;
    std::vector<Column> columns;
    std::vector<QStringList> uniqueKeys; // multi-column unique constraints
    std::vector<QStringList> indexes;    // plain indexes for frequent look-ups
    // Triggers that fill the table from others: the name each has in the
    // schema and the statement that makes it (IF NOT EXISTS).
    struct Trigger {
        QString name;
        QString statement;
    };
    std::vector<Trigger> triggers;

    const Column* column(const QString& name) const; // without regard to case
    QStringList columnNames() const;
};

// Every table of the suite, in a fixed order.
const std::vector<Table>& tables();
// The table of that name (without regard to case), or nullptr.
const Table* findTable(const QString& name);
QStringList tableNames(DbFile file);

// The table's name as the schema spells it, or empty when there is none.
QString checkedTable(const QString& name);
// The column's name as the schema spells it, or empty when the table has no
// such column (names compared without regard to case).
QString checkedColumn(const QString& table, const QString& column);
QStringList columnNames(const QString& table);

// The file name under the root's "Database" folder.
QString fileName(DbFile file);

// The CREATE TABLE, CREATE INDEX and CREATE TRIGGER statements of one table
// (IF NOT EXISTS).
QStringList createStatements(const Table& table);
// The name the schema gives the index of those columns of the table.
QString indexName(const QString& table, const QStringList& columns);
QString sqlType(ColumnKind kind);

// Creates every missing table and index of that database file in one
// transaction; tables that exist are left as they are. Returns false (and
// changes nothing) when a statement fails; the reason is in db.lastError().
bool createSchema(zd::db::Database& db, DbFile file);

// Makes one table of the schema with its indexes when the open
// database lacks it (a root made by an earlier suite), in one transaction.
// True when the table is there afterwards.
bool ensureTable(zd::db::Database& db, const QString& name);

// Names of the schema's tables that the open database lacks, and for tables
// that exist, "TABLE.COLUMN" for every column it lacks.
QStringList missingObjects(zd::db::Database& db, DbFile file);

} // namespace zd::schema

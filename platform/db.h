#pragma once
// The one door to the suite's databases: SQLite files opened one connection
// per file, statements with "?" parameters and bound values (never spliced),
// transactions that roll back unless committed, and a client-side recordset
// that holds all its rows and pages through them.
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zd::db {

class Database;

class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList fields, std::vector<QVariantList> rows);

    int recordCount() const { return static_cast<int>(m_rows.size()); }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    QString fieldName(int index) const { return m_fields.value(index); }
    const QStringList& fieldNames() const { return m_fields; }
    // The position of a field by name without regard to case; -1 when absent.
    int fieldIndex(const QString& name) const;

    bool eof() const { return m_pos >= recordCount(); }
    bool bof() const { return m_pos < 0 || recordCount() == 0; }
    void moveFirst() { m_pos = 0; }
    void moveNext() { if (m_pos < recordCount()) ++m_pos; }
    void movePrevious() { if (m_pos >= 0) --m_pos; }
    void moveLast() { m_pos = recordCount() - 1; }
    // 1-based position of the current row, as ADO counts it.
    int absolutePosition() const { return m_pos + 1; }
    void setAbsolutePosition(int position);

    // Pages of pageSize rows, numbered from 1. pageCount is 0 for no rows.
    int pageSize() const { return m_pageSize; }
    void setPageSize(int size) { m_pageSize = size < 1 ? 1 : size; }
    int pageCount() const;
    int absolutePage() const;
    // Moves to the first row of the page; a page beyond the last moves to EOF.
    void setAbsolutePage(int page);

    // Values of the current row; a null QVariant at EOF or for an unknown field.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QString text(const QString& name) const { return value(name).toString(); }
    qint64 integer(const QString& name, qint64 def = 0) const;
    double number(const QString& name, double def = 0) const;
    bool flag(const QString& name) const { return integer(name) != 0; }

    const std::vector<QVariantList>& rows() const { return m_rows; }

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    int m_pos = 0;
    int m_pageSize = 10;
};

// A prepared statement for repeated use in hot paths.
class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }
    // Binds values to the "?" parameters in order, after a reset.
    bool bind(const QVariantList& params);
    bool bindValue(int index1, const QVariant& value);
    // Runs one step: true when a row is there to read.
    bool step();
    // Runs to the end; false on an error.
    bool exec(const QVariantList& params);
    bool exec() { return exec({}); }
    void reset();
    bool failed() const { return m_failed; }

    int columnCount() const;
    QString columnName(int index) const;
    QVariant column(int index) const;

    // Typed reads of the current row for hot paths, without a QVariant.
    // SQLite converts between the kinds as its own rules say (a text column
    // read as a number gives its leading number).
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind columnKind(int index) const;
    bool isNull(int index) const { return columnKind(index) == Kind::Null; }
    qint64 columnInt64(int index) const;
    double columnDouble(int index) const;
    QString columnText(int index) const;
    // The UTF-8 bytes of a text value; valid until the next step or reset.
    QByteArrayView columnUtf8(int index) const;
    // A column's kind and value in one call: a number, or the UTF-8 bytes of
    // a text or blob (valid until the next step or reset).
    struct Value {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView utf8;
    };
    Value value(int index) const;

    // Typed binds for hot paths; indexes count from 1. A bind after step()
    // needs reset() first.
    bool bindInt64(int index1, qint64 value);
    // With Copy::No the bytes are not copied: they must stay as they are
    // until the statement is rebound, reset or run again.
    enum class Copy { Yes, No };
    bool bindUtf8(int index1, QByteArrayView utf8, Copy copy = Copy::Yes);
    // Runs the bound statement to its end and resets it, keeping the bound
    // values; false on an error.
    bool run();

private:
    friend class Database;
    Statement(Database* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    // True for SQLITE_OK; otherwise marks the statement failed with the error.
    bool bound(int rc);
    Database* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};

// One connection to one file. A connection is used by one thread at a time;
// a thread of its own opens its own connection.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file, creating it when create is true. Other programs of the
    // suite may hold the same file open: writers wait for each other. The
    // databases hold password hashes and the scales' passwords, so a file
    // made here and its -wal and -shm files are its owner's only from their
    // first byte, and an older one that others could read is made so.
    bool open(const QString& path, bool create = false);
    // Makes the file empty and its owner's only, for SQLite to fill (a copy
    // written by VACUUM INTO, say), so that no other user can open it at
    // any moment; its journal and log take its mode. False when the file
    // exists already or cannot be made.
    static bool CreateOwnerOnly(const QString& path);
    // Opens an existing file for reading only: nothing is written to it, not
    // even its journal mode or its rights (a file chosen by the user need not
    // be one of the suite's). Fails for a file that is not an SQLite database.
    bool openReadOnly(const QString& path);
    void close();
    bool isReadOnly() const { return m_readOnly; }
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }

    bool exec(const QString& sql, const QVariantList& params = {});
    // Several statements without parameters (schema scripts).
    bool execScript(const QString& sql);
    std::optional<Recordset> query(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or def when there is no row or on an error.
    QVariant scalar(const QString& sql, const QVariantList& params = {}, const QVariant& def = {});
    Statement prepare(const QString& sql);

    // SQLite's online backup: replaces the whole content of this database
    // with the source's, page by page under the source's read lock, so a
    // database that other programs hold open is copied consistently. The
    // copy is one transaction on this database: a failure leaves it as it
    // was. False with the reason in lastError().
    bool copyFrom(Database& source);

    // Whether a transaction is open on this connection.
    bool inTransaction() const;
    qint64 lastInsertRowId() const;
    int changes() const;
    const QString& lastError() const { return m_lastError; }

    bool tableExists(const QString& table);
    // Column names of a table as the schema spells them; empty when no such table.
    // A table's columns are read once per connection and kept: a statement of
    // this connection that changes the schema forgets them, and a name that
    // is not among them is looked up again, so a column another program added
    // is found.
    QStringList columns(const QString& table);
    // The name of the table's column as the schema spells it, or empty when
    // the table has no such column (names are compared without regard to case).
    QString checkedColumn(const QString& table, const QString& column);
    // How often the table's columns were read from the schema (for tests).
    int columnReads() const { return m_columnReads; }

    // Changes whenever the file's rows may have changed, through this
    // connection or another: lets a caller keep a result while the stamp
    // stays the same.
    struct ChangeStamp {
        qint64 ownChanges = -1;
        qint64 dataVersion = -1;
        bool operator==(const ChangeStamp&) const = default;
        bool isValid() const { return ownChanges >= 0 && dataVersion >= 0; }
    };
    ChangeStamp changeStamp();

    sqlite3* handle() const { return m_db; }

private:
    friend class Statement;
    friend class Transaction;
    void setError(const QString& context);
    QStringList readColumns(const QString& table);
    void forgetColumnsIfSchemaChange(const QByteArray& sql);
    sqlite3* m_db = nullptr;
    QHash<QString, QStringList> m_columns; // by table name in upper case
    int m_columnReads = 0;
    QString m_path;
    QString m_lastError;
    int m_savepointDepth = 0;
    bool m_readOnly = false;
};

// Begins on construction; rolls back on destruction unless committed.
// Nests: an inner transaction is a savepoint of the outer one.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    Database& m_db;
    QString m_name;
    bool m_active = false;
    bool m_outer = false;
};

// Reads that see one state of the file: what other connections commit
// meanwhile is seen only after it ends. It takes no lock that keeps a writer
// waiting, and is meant for reads alone. Within a transaction of the
// connection it adds nothing: that one holds its state already.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

    // The reads see one state: this one began, or the connection's
    // transaction was there already.
    bool isActive() const { return m_active; }

private:
    Database& m_db;
    bool m_began = false;
    bool m_active = false;
};

// Binds one value the way the suite stores it: booleans as 0/1, dates and
// times as ISO text.
QVariant storable(const QVariant& value);

// Finds a part in texts as every connection's SQL function
// contains_text(text, part) does: ASCII letters compared without case and
// every other byte (UTF-8) as it is, which is what "text LIKE '%part%'"
// answers for a part without wildcards, SQLite's LIKE folding ASCII letters
// only. An empty part is found in every text.
class TextFinder {
public:
    explicit TextFinder(QByteArrayView part);
    TextFinder(const TextFinder&) = delete;
    TextFinder& operator=(const TextFinder&) = delete;

    bool foundIn(QByteArrayView text) const;
    // The text with its ASCII letters in lower case, as foundIn compares it.
    static QByteArray folded(QByteArrayView text);
    // Where the part is first found in the folded text from a place on; -1
    // when it is not there.
    qsizetype indexInFolded(QByteArrayView foldedText, qsizetype from) const;
    // The part as it is compared.
    const QByteArray& foldedPart() const { return m_part; }

private:
    QByteArray m_part;
    std::boyer_moore_horspool_searcher<const char*> m_searcher;
};

} // namespace zd::db

#pragma once
// The rows a banded report draws: how many there are, their column names,
// and the texts of a run of rows. A report asks only for the rows of the
// page it draws, so a source over a large table never holds more than a
// page of it.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace zd {

namespace db {
class Database;
class Statement;
}

class BandDataSource {
public:
    virtual ~BandDataSource() = default;

    // The number of rows; -1 when they cannot be counted (lastError()).
    virtual int rowCount() = 0;
    // The column names, in the order readRows gives their texts.
    virtual QStringList fieldNames() = 0;
    // Replaces out with the texts of rows first .. first + count - 1 (fewer
    // at the end); false on a failure (lastError()).
    virtual bool readRows(int first, int count, std::vector<QStringList>& out) = 0;

    const QString& lastError() const { return m_error; }

    // How a value reads in a report: numbers in plain decimals with "." as
    // the point, a null value as an empty text.
    static QString textOf(const QVariant& value);

protected:
    QString m_error;
};

// Rows held in memory.
class BandRowsSource : public BandDataSource {
public:
    BandRowsSource(QStringList fields, std::vector<QStringList> rows);

    int rowCount() override { return static_cast<int>(m_rows.size()); }
    QStringList fieldNames() override { return m_fields; }
    bool readRows(int first, int count, std::vector<QStringList>& out) override;

private:
    QStringList m_fields;
    std::vector<QStringList> m_rows;
};

// The rows of one SELECT on a database, read a page at a time. Reading the
// pages in order steps one statement through the result; a jump back or
// ahead starts it again at the row asked for. The SELECT must end where a
// LIMIT clause may follow (its ORDER BY included).
class BandSqlSource : public BandDataSource {
public:
    BandSqlSource(db::Database& database, QString select, QVariantList params = {});
    ~BandSqlSource() override;

    int rowCount() override;
    QStringList fieldNames() override;
    bool readRows(int first, int count, std::vector<QStringList>& out) override;

    // How often the statement was started afresh (for tests and benchmarks).
    int restarts() const { return m_restarts; }

private:
    bool startAt(int row);
    QString failure(const QString& what) const;

    db::Database& m_db;
    QString m_select;
    QVariantList m_params;
    std::unique_ptr<db::Statement> m_statement;
    int m_nextRow = -1;       // the row the statement's next step gives
    bool m_exhausted = false;
    int m_count = -1;
    QStringList m_fields;
    bool m_fieldsRead = false;
    int m_restarts = 0;
};

} // namespace zd

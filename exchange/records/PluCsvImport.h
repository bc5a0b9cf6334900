#pragma once
// The import of a PLU CSV file (see PluCsv) into the PLU table, shared by
// the data-exchange library and the main program. The whole file is read
// and checked first; then every PLU is written by the import type, and the
// departments and main groups the PLUs need are made, in one transaction:
// a file that cannot be used, or a PLU the table refuses, changes nothing.
//
// Import types: 0 replaces the table by the file's PLUs, 1 adds the PLUs
// whose number is new, 2 updates the PLUs that exist and adds the others.
//
// Every value of a line is checked as the PLU's scale record needs it
// (PluFieldCheck) before anything is written. A line that fails is refused
// with its line number, column and reason: with type 0 a file with any
// refused line changes nothing, with types 1 and 2 the other lines are
// stored and the refused ones listed.
#include "exchange/records/BoundedLines.h"
#include "exchange/records/KVZDesc.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::records {

class PluFieldCheck;

class PluCsvImport {
public:
    // Without a check only the values' forms are checked.
    PluCsvImport(db::Database& db, const KVZDescTable& desc, const PluFieldCheck* check = nullptr);

    // Reads the file's text. Each header name must be a field of the PLU
    // descriptor (its name or its column) whose column the PLU table has,
    // the first one PLU_No; no line may hold more values than the header,
    // and each line's first value must be a PLU number. False with the
    // reason otherwise.
    // A line whose first value is no PLU number, that holds more values than
    // the header, or a value that cannot become its field, is refused (and
    // so is every line named in tooLong, passed over while it was read).
    bool parse(const QString& text, QString* error, const QList<BoundedLines::TooLong>& tooLong = {});
    // The file read with a bound on its lines, in the code page.
    bool parse(const BoundedLines::Result& file, QString* error);
    // The lines to be written (after write: those that were taken).
    int recordCount() const { return static_cast<int>(m_records.size()); }
    // "Line N (PLU n), column C: why" for each refused line, in file order.
    const QStringList& refused() const { return m_refused; }

    // Writes the PLUs; step(n, count) follows each one. A line that would
    // make a new PLU without a price (the file has no price column, the line
    // ends before it or leaves it empty) is refused here and joins
    // refused(); an update without a price keeps the stored one. False with the reason (the
    // transaction rolled back, nothing changed) when the type is not 0, 1 or
    // 2, the file holds no PLU that can be taken, type 0 meets a refused
    // line, or the database refuses a row.
    bool write(int importType, const std::function<void(int, int)>& step, QString* error);

    // The value a file's text stands for in a column of this descriptor row:
    // NUM a number ("," read as the decimal point, empty as 0), DATE a date
    // or time (an empty or 0 value is the present time or today for the time
    // and date fields), texts as they are. nullopt with the reason for a
    // number, date or time that is none.
    static std::optional<QVariant> importValue(const KVZDesc& row, const QString& text, QString* why);

private:
    struct Column {
        QString name;      // as the PLU table spells it
        const KVZDesc* row = nullptr;
    };
    struct Record {
        int line = 0;      // 1-based line of the file, for messages
        qint64 pluNo = 0;
        QStringList values;
        QVariantList stored; // the values as they are written
    };

    // Where the file gives the unit price: the header's column, none, or
    // no price to give (the descriptor or the table has none).
    static constexpr int kNoPriceColumn = -1;
    static constexpr int kNoPriceNeeded = -2;
    void findPriceColumn();
    // The record gives no price: no price column, a line that ends before
    // it, or an empty value.
    bool priceBlank(const Record& record) const;
    // Why the record would make a PLU without a price; empty when it would not.
    QString priceMissing(const Record& record) const;
    // Refuses these (line, why): their records are not written, and refused()
    // lists them in line order with the others.
    void addRefusals(std::vector<std::pair<int, QString>> more);

    db::Database& m_db;
    const KVZDescTable& m_desc;
    const PluFieldCheck* m_check = nullptr;
    std::vector<Column> m_columns;
    std::vector<Record> m_records;
    int m_priceColumn = kNoPriceNeeded;
    QString m_priceName;
    std::vector<std::pair<int, QString>> m_refusals;
    QStringList m_refused;
};

} // namespace zd::records

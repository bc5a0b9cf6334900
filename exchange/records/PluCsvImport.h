#pragma once
// The import of a PLU CSV file (see PluCsv) into the PLU table, shared by
// the data-exchange library and the main program. The whole file is read
// and checked first; then every PLU is written by the import type, and the
// departments and main groups the PLUs need are made, in one transaction:
// a file that cannot be used, or a PLU the table refuses, changes nothing.
//
// Import types: 0 replaces the table by the file's PLUs, 1 adds the PLUs
// whose number is new, 2 updates the PLUs that exist and adds the others.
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

class PluCsvImport {
public:
    PluCsvImport(db::Database& db, const KVZDescTable& desc);

    // Reads the file's text. Each header name must be a field of the PLU
    // descriptor (its name or its column) whose column the PLU table has,
    // the first one PLU_No; no line may hold more values than the header,
    // and each line's first value must be a PLU number. False with the
    // reason otherwise.
    bool parse(const QString& text, QString* error);
    int recordCount() const { return static_cast<int>(m_records.size()); }

    // Writes the PLUs; step(n, count) follows each one. False with the
    // reason (the transaction rolled back, nothing changed) when the type is
    // not 0, 1 or 2, the file holds no PLU, or the database refuses a row.
    bool write(int importType, const std::function<void(int, int)>& step, QString* error);

    // The value a file's text stands for in a column of this descriptor row:
    // NUM a number ("," read as the decimal point), DATE a date or time (an
    // empty or 0 value is the present time or today for the time and date
    // fields), texts as they are. nullopt with the reason for a date or
    // time that is none.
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
    };

    db::Database& m_db;
    const KVZDescTable& m_desc;
    std::vector<Column> m_columns;
    std::vector<Record> m_records;
};

} // namespace zd::records

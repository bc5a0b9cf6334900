#pragma once
// Trace data files of the host: one traceability record per line (number,
// date, reference code) into TRACEABILITY, each with the MD5 digest by which
// the data-exchange library tells which records a scale still lacks.
//
// The table holds at most 99 records: a new number arriving at a full table
// first removes the oldest record (oldest date, then lowest number), one at
// a time, each removal logged.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::morph {

struct TraceRecord {
    qint16 number = 0;
    QString code;       // the reference code, tabs removed
    QDateTime date;
    QString digest;     // 32 upper-case hexadecimal characters
};

// One line of a trace file that is left out, and why.
struct TraceSkip {
    int row = 0;        // row of the field table, from 1
    QString line;
    QString reason;
};

struct TraceFile {
    int keptLines = 0;                // lines that are not blank
    std::vector<QStringList> rows;    // fields of the kept lines holding the separator
};

class TraceImport {
public:
    static constexpr int kMaxRows = 99;

    // The digest input of the record (TraceDigest::digestText).
    static QString digestText(const TraceRecord& record);

    // The lines of the file's text: the kept (non-blank) lines and the
    // fields of those holding the separator, tabs removed.
    static TraceFile parse(const QString& text, QChar separator);

    // The record of one row; nullopt with the reason when the row has fewer
    // than three fields, its number is not a number from -32768 to 32767 or
    // its date is not a date.
    static std::optional<TraceRecord> record(const QStringList& fields, QString* reason);

    // Whether a record of that date is imported: its date lies fewer than
    // `days` whole days before today (future dates included).
    static bool withinDays(const QDateTime& date, const QDate& today, int days);
};

// TRACEABILITY rows, written through bound statements.
class TraceStore {
public:
    using Log = std::function<void(const QString&)>;

    TraceStore(db::Database& db, Log log) : m_db(db), m_log(std::move(log)) {}

    // SaveTraceDataToDB: updates the record's number or inserts it, making
    // room first when the table is full. False with the reason on a
    // database error.
    bool SaveTraceDataToDB(const TraceRecord& record, QString* error);

    // DeleteOutOfDateTraceNo: removes the rows dated `days` or more days
    // before today; their count, or nullopt on a database error.
    std::optional<qint32> DeleteOutOfDateTraceNo(int days, const QDate& today, QString* error);

    // The line logged for a removed row.
    static QString removalLine(qint64 number, const QString& code, const QString& date);

private:
    db::Database& m_db;
    Log m_log;
};

} // namespace zd::morph

#pragma once
// The task's side of every exchange with the scales: which scales need PLU
// or traceability data, the scale lists for the data-exchange library, the
// per-scale lines made of the driver's "result" file for the status box and
// the day's log, and SCALE_TRDATA kept in step with the scales that took
// traceability data.
#include <QString>
#include <QVariant>

#include <vector>

namespace zd::db {
class Database;
}

namespace zd::zoltbot {

class TaskLog;
class TaskTexts;

// The data-exchange library's calls (ZoltlinkBGD.KVZTCP); each returns when
// its driver run has ended, the result window hidden.
class ScaleExchange {
public:
    virtual ~ScaleExchange() = default;
    virtual void SyncKVZPLU(const QString& scaleList) = 0;
    virtual void SyncTraceData(const QString& scaleList) = 0;
    virtual void RDFTracerabilityTran(const QString& scaleList) = 0;
    // Whether the last run was started and its "result" became complete.
    virtual bool GetShellEndStatus() = 0;
    virtual qint32 ExportTraceDataToCSV() = 0;
};

// One scale of the driver's last run.
struct ScaleResult {
    QString address;
    QString firstFile;
    qint32 exitCode = 0;    // 0 success; -12 to -1 the driver's failures
    QString message;

    bool operator==(const ScaleResult&) const = default;
};

class DriverResults {
public:
    // The entries of a "result" text: one per line, a line of the same
    // address as the entry before it skipped. A code outside 0 to -12 is
    // -12; a line without a readable code is a failure (-12) too.
    static std::vector<ScaleResult> Parse(const QString& text, const TaskTexts& texts);
    // "<address padded to 16>: <message>" per entry, each ended by CR LF.
    static QString Lines(const std::vector<ScaleResult>& results);

    static constexpr qint32 kWorstCode = -12;
};

class ScaleSync {
public:
    // resultFolder: where the library runs the driver (its "result" file).
    ScaleSync(db::Database& db, ScaleExchange& exchange, const QString& resultFolder, TaskLog& log,
              const TaskTexts& texts);

    // "<address>,<2000 + last number of the address>" and CR LF.
    static QString ScaleListLine(const QString& address);

    void SyncPLUDataToScale();
    void SyncTraceDataToScale();
    void RetrieveTraceabilityRecordData();
    bool ClearSuccessfulScale();
    bool AddSuccessfulScale(const QString& address);
    // Whether PLU holds a row.
    bool AnyPlu();

    // The scale list of the used scales that lack a PLU change: a PLU of a
    // main group whose department is linked to the scale's section, with a
    // scale record, whose record (or, for a deleted PLU, its deletion line)
    // the scale has not confirmed. A scale recorded to hold the lines whose
    // digest its PLUs' lines have now lacks none (see ScaleRowChanges); any other
    // is looked at PLU by PLU, and what it is found to hold is recorded.
    QString PluTargets();
    // The used scales that lack a traceability record or its current digest
    // (for a row without MD5DATA, the digest the library records for it).
    // As for PLUs, a scale recorded to hold the records whose digest they
    // have now lacks none; any other is looked at, and what it is found to
    // hold is recorded.
    QString TraceTargets();
    QString UsedScales();

    std::vector<ScaleResult> LoadScaleResults();
    const std::vector<ScaleResult>& lastResults() const { return m_results; }

private:
    QString scaleList(const QString& sql, const QString& source, const QVariantList& params = {});
    // Reports a failed read of the scales' data; an empty scale list.
    QString readFailed(const QString& source);
    void reportRun(const QString& heading, bool markTrace);
    // The digests of the rows without MD5DATA into temp.TRACE_ROW_DIGEST,
    // the digest of every row by its number into temp.TRACE_DIGEST.
    bool fillRowDigests();

    db::Database& m_db;
    ScaleExchange& m_exchange;
    QString m_resultFolder;
    TaskLog& m_log;
    const TaskTexts& m_texts;
    std::vector<ScaleResult> m_results;
};

} // namespace zd::zoltbot

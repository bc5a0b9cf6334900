#pragma once
// The last stage of a record build, on the caller's thread inside the run's
// transaction: stores each PLU's record (with the companion's columns) in
// one UPDATE of its row, reports the records that could not be built, and
// keeps the host informed and its window alive.
#include "exchange/records/RecordBatch.h"
#include "exchange/records/RunRefusals.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zd {
class ErrorReporter;
}

namespace zd::records {

class RecordCompanion;

class RecordWriteStage {
public:
    // What the builder's host set (see PluRecordBuilder).
    struct Hooks {
        std::function<void()> yield;
        std::function<void(int n, int total)> progress;
        std::function<void(qint32 pluNo)> perPlu;
        RecordCompanion* companion = nullptr;
    };
    struct Written {
        int stored = 0;  // rows written, refused records included
        int refused = 0; // PLUs whose record could not be built; stored empty
    };

    // companionColumns: the columns the companion stores in this run (none:
    // none), only read here, on the caller's thread.
    RecordWriteStage(db::Database& db, ErrorReporter& reporter, const QStringList& companionColumns, Hooks hooks);

    // Prepares the writes; false (reported) when one cannot be.
    bool prepare();
    // Stores every batch of in until it ends. nullopt (reported) when a
    // write fails or the stage before failed: the caller then rolls the run
    // back. total: how many rows the progress counts towards.
    std::optional<Written> run(RecordBatchQueue& in, int total);

    // The error source of a run, at a PLU or (0) of the whole run.
    static QString source(qint32 pluNo);

private:
    bool bindClock();
    bool store(db::Statement& write, bool byRowid, const RecordBatch& batch, const RecordBatch::Item& item);

    db::Database& m_db;
    ErrorReporter& m_reporter;
    const QStringList& m_companionColumns;
    const Hooks m_hooks;
    RunRefusals m_refusals;
    // [refused][with the companion's columns][by rowid]
    db::Statement m_writes[2][2][2];
};

} // namespace zd::records

#pragma once
// The first stage of a record build: runs the selection of the run and
// builds the record of each row, handing them on in batches. It runs on a
// connection of its own while the writing stores the batches before, or, in
// a run on one thread, wholly before the writing.
#include "exchange/records/RecordBatch.h"

#include <QString>
#include <QVariantList>

namespace zd::db {
class Database;
class Statement;
}

namespace zd::records {

class CompanionStage;
class PluRecordEncoder;
struct PluRecordPlan;

class RecordBuildStage {
public:
    // companion: builds the companion's values of each row here too, or
    // nullptr. keepRows keeps each batch's rows for a companion stage of its
    // own.
    RecordBuildStage(const PluRecordPlan& plan, PluRecordEncoder& encoder, CompanionStage* companion, bool keepRows);

    // Runs select with params on db and hands the batches to out until the
    // rows end or out is closed; then finishes out, failed with the
    // database's error when the selection failed.
    void run(db::Database& db, const QString& select, const QVariantList& params, RecordBatchQueue& out);

private:
    // False when the selection failed.
    bool buildRows(db::Statement& select, RecordBatchQueue& out, qint32* lastPlu);

    const PluRecordPlan& m_plan;
    PluRecordEncoder& m_encoder;
    CompanionStage* m_companion;
    const bool m_keepRows;
    RowValues m_row; // the row at hand when the rows are not kept
};

} // namespace zd::records

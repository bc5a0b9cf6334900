#pragma once
// The companion's values of each PLU of a record build (the FTP scale
// model's lines), added to the batches beside the records. In a run on more
// than one thread it is a stage of its own between the build and the
// writing, working from the rows the build kept, so that neither build
// waits for the other; otherwise the build calls it for each PLU.
#include "exchange/records/RecordBatch.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace zd::records {

class HexWriter;
class RecordCompanion;
class RowValues;

class CompanionStage {
public:
    // columns: how many values the companion stores in this run.
    CompanionStage(const RecordCompanion& companion, qsizetype columns);

    // The values of the batch's item, built from its row, appended through
    // writer, which writes the batch's bytes.
    void build(RecordBatch& batch, std::size_t item, const RowValues& row, HexWriter& writer);

    // Takes each batch of in, builds the values of its items from the rows
    // it kept, and hands it to out, until in ends or out is closed; then
    // finishes out as in ended.
    void run(RecordBatchQueue& in, RecordBatchQueue& out);

private:
    const RecordCompanion& m_companion;
    const qsizetype m_columns;
    std::vector<QString> m_values; // of the item at hand, kept for its room
};

} // namespace zd::records

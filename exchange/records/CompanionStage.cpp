/*
 * A pipeline stage that adds companion values to each item of a batch, taking batches from one
 * queue and passing them to the next until either queue stops it.
 */
#include "exchange/records/CompanionStage.h"

#include "exchange/records/HexWriter.h"
#include "exchange/records/RecordCompanion.h"
#include "exchange/records/RowValues.h"

namespace zd::records {

CompanionStage::CompanionStage(const RecordCompanion& companion, qsizetype columns)
    : m_companion(companion), m_columns(columns)
{
}

void CompanionStage::build(RecordBatch& batch, std::size_t item, const RowValues& row, HexWriter& writer)
{
    RecordBatch::Item& it = batch.items[item];
    QString why;
    it.companion = m_companion.build(row, it.pluNo, m_values, &why);
    if (it.companion == RecordCompanion::Outcome::Refused)
        it.companionRefusal = batch.addRefusal(why);
    // A refused item still gets its values added; only a skipped one goes without.
    if (it.companion != RecordCompanion::Outcome::Skipped)
        batch.addValues(it, m_values, m_columns, writer);
}

void CompanionStage::run(RecordBatchQueue& in, RecordBatchQueue& out)
{
    for (;;) {
        RecordBatch batch;
        if (in.pop(&batch) != RecordBatchQueue::Got::Item)
            break;
        {
            HexWriter writer(batch.bytes);
            for (std::size_t i = 0; i < batch.items.size(); ++i)
                build(batch, i, batch.rows[i], writer);
        }
        // The source rows are needed only by build(), so they are dropped before the batch moves
        // on.
        batch.rows.clear();
        if (!out.push(std::move(batch)))
            break;
    }
    // Passes the input's ending on, so the next stage learns how the stream ended.
    out.finish(in.ending());
}

} // namespace zd::records

/*
 * Steps through the run's selection, encodes each row into the current batch and pushes full
 * batches to the queue. run prepares and binds the statement and buildRows does the loop; finish
 * is called in either case, so the next stage also learns of a selection that never started.
 */
#include "exchange/records/RecordBuildStage.h"

#include "exchange/records/CompanionStage.h"
#include "exchange/records/HexWriter.h"
#include "exchange/records/PluRecordEncoder.h"
#include "exchange/records/PluRecordPlan.h"
#include "platform/db.h"

#include <memory>

namespace zd::records {

RecordBuildStage::RecordBuildStage(const PluRecordPlan& plan, PluRecordEncoder& encoder, CompanionStage* companion,
                                   bool keepRows)
    : m_plan(plan), m_encoder(encoder), m_companion(companion), m_keepRows(keepRows)
{
}

void RecordBuildStage::run(db::Database& db, const QString& select, const QVariantList& params,
                           RecordBatchQueue& out)
{
    db::Statement rows = db.prepare(select);
    qint32 last = 0;
    bool ok = rows.isValid() && rows.bind(params);
    if (ok)
        ok = buildRows(rows, out, &last);
    out.finish({!ok, ok ? QString() : db.lastError(), last});
}

bool RecordBuildStage::buildRows(db::Statement& select, RecordBatchQueue& out, qint32* lastPlu)
{
    // The selection of a run ends with the rowid of each row.
    const bool withRowid = select.columnCount() > static_cast<int>(m_plan.columns.size());
    // A batch of this many rows is handed on at a time.
    constexpr int kBatchRows = 256;
    RecordBatch batch;
    auto writer = std::make_unique<HexWriter>(batch.bytes);
    while (!out.closed() && select.step()) {
        // A kept row lives in the batch's deque, where adding further rows leaves references
        // valid; otherwise one row object is reused.
        RowValues* row = m_keepRows ? &batch.rows.emplace_back() : &m_row;
        row->read(select);
        const qint32 no = static_cast<qint32>(row->integer(m_plan.no));
        *lastPlu = no;
        QString why;
        const qsizetype at = writer->size();
        int refusal = -1;
        if (!m_encoder.recordOrDeletion(*row, no, *writer, &why))
            refusal = batch.addRefusal(why);
        const qint64 rowid = withRowid ? row->integer(static_cast<int>(m_plan.columns.size())) : 0;
        // The size is taken before the companion appends its values through the same writer, so
        // the record's span excludes them.
        batch.items.push_back({no, rowid, at, writer->size() - at, refusal});
        if (m_companion)
            m_companion->build(batch, batch.items.size() - 1, *row, *writer);
        if (static_cast<int>(batch.items.size()) == kBatchRows) {
            // The writer works on batch.bytes, so it is ended before the batch is moved away.
            writer.reset();
            if (!out.push(std::move(batch)))
                return true;
            batch = RecordBatch{};
            writer = std::make_unique<HexWriter>(batch.bytes);
        }
    }
    writer.reset();
    // The remainder: 600 rows make two batches of 256 and this one of 88.
    if (!batch.items.empty())
        out.push(std::move(batch));
    return !select.failed();
}

} // namespace zd::records

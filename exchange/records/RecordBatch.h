#pragma once
// What one stage of a record build hands to the next: the records of a few
// hundred PLUs, in PLU number order, one after the other in one byte array
// with the companion's values after them, so that a batch crosses threads
// as a handful of allocations instead of a few per PLU.
#include "exchange/records/RecordCompanion.h"
#include "exchange/records/RowValues.h"
#include "platform/boundedqueue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <utility>
#include <vector>

namespace zd::records {

class HexWriter;

struct RecordBatch {
    struct Item {
        qint32 pluNo;
        qint64 rowid; // where the row was read; 0 when not read
        qsizetype at;
        qsizetype size; // 0: refused, stored as the empty text
        int refusal;    // into refusals, -1 for none
        RecordCompanion::Outcome companion = RecordCompanion::Outcome::Skipped;
        int values = -1;           // into spans: the companion's first value
        int companionRefusal = -1; // into refusals
    };
    std::vector<Item> items;
    QByteArray bytes;
    // The companion's values, as UTF-8 in bytes.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    std::vector<QString> refusals;
    // The rows of the items, kept only until the companion has built from them.
    std::deque<RowValues> rows;

    // The place of a reason in refusals.
    int addRefusal(const QString& why);
    // Appends the companion's values of an item, `columns` of them (those
    // missing from values empty), as UTF-8 through writer, which writes
    // bytes.
    void addValues(Item& item, const std::vector<QString>& values, qsizetype columns, HexWriter& writer);

    QByteArrayView record(const Item& item) const { return QByteArrayView(bytes).sliced(item.at, item.size); }
    // The companion's value c of an item that has values.
    QByteArrayView value(const Item& item, qsizetype c) const
    {
        const auto& [from, size] = spans[static_cast<std::size_t>(item.values + c)];
        return QByteArrayView(bytes).sliced(from, size);
    }
};

// How a stage of a run ended, handed on to the next after its last batch.
struct StageOutcome {
    bool failed = false;
    QString error;
    qint32 lastPlu = 0; // the last PLU the stage took up
};

using RecordBatchQueue = BoundedQueue<RecordBatch, StageOutcome>;

} // namespace zd::records

/*
 * Appends refusal reasons and companion texts to a batch, noting the index or the offset and
 * length by which each is found again.
 */
#include "exchange/records/RecordBatch.h"

#include "exchange/records/HexWriter.h"

#include <QStringEncoder>

namespace zd::records {

int RecordBatch::addRefusal(const QString& why)
{
    refusals.push_back(why);
    return static_cast<int>(refusals.size()) - 1;
}

void RecordBatch::addValues(Item& item, const std::vector<QString>& values, qsizetype columns, HexWriter& writer)
{
    item.values = static_cast<int>(spans.size());
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    for (qsizetype v = 0; v < columns; ++v) {
        const QString none;
        const QString& text = static_cast<std::size_t>(v) < values.size() ? values[static_cast<std::size_t>(v)] : none;
        const qsizetype from = writer.size();
        // UTF-8 takes at most three bytes for a UTF-16 unit.
        char* place = writer.grow(3 * text.size());
        char* end = utf8.appendToBuffer(place, text);
        // Gives back the unused room: two letters "ä" reserve six bytes and keep four. The next
        // value then starts right after this one.
        writer.truncate(from + (end - place));
        spans.emplace_back(from, end - place);
    }
}

} // namespace zd::records

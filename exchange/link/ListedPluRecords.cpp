/*
 * Loads the stored records of a list of PLUs in one query, then builds exchange files from them in
 * memory as often as needed. Read sorts the PLUs it finds into those with a record and those whose
 * record is empty. fileFor picks from both groups for its keys, so a PLU that was not found in the
 * table appears in neither result list.
 */
#include "exchange/link/ListedPluRecords.h"

#include "exchange/link/Exchange.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/TableUpload.h"

#include <algorithm>

namespace zd::zoltlink {

std::optional<ListedPluRecords> ListedPluRecords::Read(db::Database& db, const QList<qint64>& plus)
{
    // The whole list is bound as one JSON parameter, so its length does not run into SQLite's
    // limit on bound variables.
    db::Statement select = db.prepare(QStringLiteral(
        "SELECT PLU_No, KVZBinData FROM PLU WHERE PLU_No IN (SELECT value FROM json_each(?))"));
    if (!select.isValid() || !select.bind({TableUpload::NumberList(plus)}))
        return std::nullopt;
    ListedPluRecords out;
    out.m_records.reserve(plus.size());
    int count = 0;
    while (select.step()) {
        const qint64 plu = select.column(0).toLongLong();
        // A record is hex text: its UTF-8 bytes are the bytes of the file.
        // Anything else takes the road of every other exchange file's text.
        bool plain = select.columnKind(1) == db::Statement::Kind::Text;
        const QByteArrayView utf8 = plain ? select.columnUtf8(1) : QByteArrayView();
        for (const char c : utf8)
            plain = plain && static_cast<unsigned char>(c) < 0x80;
        const QString text = plain ? QString() : select.column(1).toString();
        if (plain ? utf8.isEmpty() : text.isEmpty())
            out.m_withoutRecord.insert(plu);
        else
            out.m_records.insert(plu, plain ? utf8.toByteArray() : ExchangeFiles::EncodeText(text));
        // With 120 rows, events are handled after rows 50 and 100, while the query is still open.
        if (++count % 50 == 0)
            YieldToEvents();
    }
    // The loop also ends when a step fails, so this check keeps a partial set from passing as
    // complete.
    if (select.failed())
        return std::nullopt;
    return out;
}

ListedPluRecords::File ListedPluRecords::fileFor(const QList<qint64>& keys) const
{
    File file;
    fileFor(keys, file);
    return file;
}

void ListedPluRecords::fileFor(const QList<qint64>& keys, File& file) const
{
    // Keys 7, 3, 7 become 3, 7: each record is written once, in ascending order.
    QList<qint64> plus = keys;
    std::sort(plus.begin(), plus.end());
    plus.erase(std::unique(plus.begin(), plus.end()), plus.end());

    file.sent.clear();
    file.withoutRecord.clear();
    std::vector<const QByteArray*> records;
    records.reserve(plus.size());
    // The starting 2 covers the lone line end of an empty file; records of 10 and 20 bytes reserve
    // 36.
    qsizetype size = 2;
    for (const qint64 plu : plus) {
        if (const auto found = m_records.constFind(plu); found != m_records.constEnd()) {
            records.push_back(&*found);
            size += found->size() + 2;
            file.sent << plu;
        } else if (m_withoutRecord.contains(plu)) {
            file.withoutRecord << plu;
        }
    }
    // Unlike clear, this can keep the allocated buffer when a caller reuses the same File.
    file.bytes.resize(0);
    file.bytes.reserve(size);
    for (const QByteArray* record : records) {
        file.bytes.append(*record);
        file.bytes.append("\r\n", 2);
    }
    // A file of no record is one empty line, as the driver has always been given.
    if (records.empty())
        file.bytes.append("\r\n", 2);
}

} // namespace zd::zoltlink

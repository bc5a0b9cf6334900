#pragma once
// The records of every PLU that the lines of one scale list name, read in
// one query for all of its scales and kept as the bytes their exchange files
// hold. A hundred scales that each list thousands of PLUs of their own then
// cost one pass over the PLU table and one encoding of each record, instead
// of one of each per scale, which cost several times the driver's own run.
#include "platform/db.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zd::zoltlink {

class ListedPluRecords {
public:
    // A scale's exchange file for the PLUs it lists.
    struct File {
        QByteArray bytes;            // as ExchangeFiles::EncodeRecords gives them
        QList<qint64> sent;          // the PLUs whose records it holds, ascending
        QList<qint64> withoutRecord; // listed PLUs that have no record, ascending
    };

    // Reads the records of these PLUs (numbers of no PLU are passed over);
    // nullopt when the query fails.
    static std::optional<ListedPluRecords> Read(db::Database& db, const QList<qint64>& plus);

    // The file of the PLUs that `keys` names, in PLU number order, each once
    // however often it is named; a number of no PLU adds nothing.
    File fileFor(const QList<qint64>& keys) const;
    // The same into `file`, whose bytes keep their room from one file to the
    // next: a fresh buffer of megabytes per scale costs the kernel a page
    // fault per page.
    void fileFor(const QList<qint64>& keys, File& file) const;

private:
    ListedPluRecords() = default;

    QHash<qint64, QByteArray> m_records;
    QSet<qint64> m_withoutRecord;
};

} // namespace zd::zoltlink

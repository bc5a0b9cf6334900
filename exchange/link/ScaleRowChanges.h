#pragma once
// What each scale was last found or made to hold, told without reading its
// rows one by one: per scale the digest (LineSetDigest) of the set it holds
// every line of, beside the number of changes of its rows, which triggers
// count. A change clears the digest, and a digest is recorded only while the
// count is still the one read together with the lines. As long as the
// recorded digest of a scale is the digest of what it must hold now, it
// lacks none of it.
#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zd::zoltlink {

class ScaleRowChanges {
public:
    // The sets kept per scale: the PLU lines of its section (in
    // SCALE_SYNCSTATE, its rows SCALE_PLUDATA), and the traceability
    // records with their digests (in SCALE_TRACESTATE, its rows SCALE_TRDATA).
    enum class Kind { PluLines, TraceRecords };

    // Makes the kind's table and the triggers on the scales' rows that
    // count the changes of each scale's rows, wherever they are missing;
    // when the triggers were, it forgets every recorded digest of the kind.
    // False when they are not there (nothing is then recorded).
    static bool Prepare(db::Database& db, Kind kind = Kind::PluLines);
    // The change count of the scale's rows (0 before the first change), for
    // a statement to read together with its lines.
    static QString ChangesSql(const QString& addressParameter, Kind kind = Kind::PluLines);
    // For a writer that changes many of the scales' PLU rows in its write
    // transaction: the triggers that count each inserted and updated row are
    // set aside (their SQL returned), and put back as they were, while the
    // writer raises the change count of each scale it wrote for once
    // itself. Inside the transaction no other writer's change can go
    // uncounted, and a rollback puts the triggers back on its own.
    static std::optional<QStringList> SetCountingAside(db::Database& db);
    static bool PutCountingBack(db::Database& db, const QStringList& triggers);
    static bool CountChange(db::Database& db, const QString& address);

    // Records the digest of what the scale holds while its rows' change
    // count is still `changes`; true when it was recorded.
    static bool RecordDigest(db::Database& db, const QString& address, const QString& digest, qint64 changes,
                             Kind kind = Kind::PluLines);
};

} // namespace zd::zoltlink

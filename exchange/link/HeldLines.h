#pragma once
// What a scale holds of the PLU lines that the driver synchronisation sends,
// told without reading the scale's rows one by one.
//
// The digest of a set of PLU lines (each PLU's number and line) is the sum,
// modulo 2^128, of the MD5 of each: it does not depend on the order the
// lines are read in, so one pass over the PLU table gives the digest of
// every section's set. SCALE_SYNCSTATE keeps per scale the digest of the set
// it was last found or made to hold every line of, beside the number of
// changes of its rows in SCALE_PLUDATA, which triggers count: a change clears
// the digest, and a digest is recorded only while the count is still the one
// read together with the lines. As long as the recorded digest of a scale
// is the digest of the lines its PLUs have now, it lacks none of them.
#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zd::zoltlink {

class HeldLines {
public:
    // The sets kept per scale: the PLU lines of its section (in
    // SCALE_SYNCSTATE, its rows SCALE_PLUDATA), and the traceability
    // records with their digests (in SCALE_TRACESTATE, its rows SCALE_TRDATA).
    enum class Kind { PluLines, TraceRecords };

    // The line of the PLU row `p` as the synchronisation sends it, in SQL:
    // the deletion line of a deleted PLU, the record of one that has one,
    // else NULL.
    static QString LineSql(const QString& p);

    // One PLU's line, its kind and bytes as the database gives them.
    void add(qint64 pluNo, const db::Statement::Value& line);
    void add(const HeldLines& other);
    // What one line adds, so that it can be kept and added again unread.
    struct LineDigest {
        quint64 low = 0;
        quint64 high = 0;
    };
    static LineDigest digestOf(qint64 pluNo, const db::Statement::Value& line);
    void add(const LineDigest& line);
    bool isEmpty() const { return m_count == 0; }
    // 32 hexadecimal digits.
    QString digest() const;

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

    // Records the digest for the scale while its rows' change count is still
    // `changes`; true when it was recorded.
    static bool Record(db::Database& db, const QString& address, const QString& digest, qint64 changes,
                       Kind kind = Kind::PluLines);

private:
    quint64 m_low = 0;
    quint64 m_high = 0;
    qint64 m_count = 0;
};

} // namespace zd::zoltlink

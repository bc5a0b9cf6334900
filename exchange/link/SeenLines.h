#pragma once
// What the PLU synchronisation last saw of every PLU, so that a scale is
// looked at only for the PLUs that changed since it last held all of its
// lines, whoever changed them: the main window, a host import, the batch
// price tool or another program writing the same file.
//
// PLU_SEENLINE keeps per PLU its main group and the line the
// synchronisation sends for it (LineSql) with the line's digest,
// and the number of the pass that first saw them so. A pass compares every
// PLU row with the table in one SQLite scan and writes only the rows that
// differ, each write under a number above every number seen and every number
// a scale is marked at. Everything a pass reads afterwards (digests, marks,
// differences) it reads in one snapshot in which no PLU differs from the
// table, so that what it reads agrees with what the table says was seen.
//
// A scale marked at a pass (in SCALE_SYNCSTATE: the pass, the main groups of
// its section then, the change count of its rows then) holds the line of
// every PLU of those groups that was not seen to change after that pass. As
// long as its rows have not changed, its difference lies among the PLUs of
// its groups seen after the pass; once they changed, or its section gained
// a group, its PLUs are looked at whole.
#include "exchange/link/LineSetDigest.h"
#include "platform/db.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zd::zoltlink {

class SeenLines {
public:
    explicit SeenLines(db::Database& db);
    ~SeenLines();
    SeenLines(const SeenLines&) = delete;
    SeenLines& operator=(const SeenLines&) = delete;

    // Makes the table, the scales' mark columns and the triggers that count
    // the changes of the scales' rows (ScaleRowChanges::Prepare) wherever they are
    // missing (a root of an earlier suite). False when they are not there.
    static bool Prepare(db::Database& db);

    // The line of the PLU row `p` as the synchronisation sends it, in SQL:
    // the deletion line of a deleted PLU, the record of one that has one,
    // else NULL.
    static QString LineSql(const QString& p);

    // Writes what changed into the table and begins the snapshot that the
    // calls below read in; false (the database's error) when a statement
    // fails. yield is called now and then while the PLU rows are read, never
    // while the table is written.
    bool open(const std::function<void()>& yield = {});
    // Ends the snapshot: the connection may write again.
    void close();

    // No PLU differed from the table in the snapshot. False only when
    // another program kept changing PLUs while they were written: marks and
    // differences by the table then do not hold for this snapshot.
    bool current() const { return m_current; }
    // The last pass of the snapshot: every PLU line in it was seen at this
    // pass or before.
    qint64 pass() const { return m_pass; }

    struct Lines {
        LineSetDigest digest;        // of every line of those groups
        qint64 rows = 0;         // PLU rows of those groups
        qint64 withoutLine = 0;  // of them, without a line to send (no record, not deleted)
        bool known = true;       // every PLU number of them an integer, which the digest stands for
    };
    // The PLUs of those main groups in the snapshot.
    Lines linesOf(const QList<qint64>& mainGroups) const;

    // The groups as a mark keeps them: ascending, each once, joined by ",".
    static QString GroupsText(const QList<qint64>& mainGroups);

    // The scale's mark, while it holds: its rows have not changed since it
    // was made, and each of those groups was among its groups then. Its
    // difference lies among the PLUs seen after the pass. nullopt when all
    // of its PLUs must be looked at.
    struct Marked {
        qint64 pass = 0;
        QString groups;
    };
    std::optional<Marked> markOf(const QString& address, const QList<qint64>& mainGroups);
    // How many PLUs were seen to change after the pass.
    qint64 changedSince(qint64 pass);
    // The change count of the scale's rows in the snapshot.
    qint64 rowChanges(const QString& address);

    // Marks the scale at the pass for those groups (GroupsText), while the
    // change count of its rows is still `changes`; true when marked.
    static bool Mark(db::Database& db, const QString& address, qint64 pass, const QString& groups,
                     qint64 changes);

    // In SQL, for the FROM clause: the PLU rows `p` seen to change after the
    // pass given as the parameter, found through the table's pass index.
    static QString ChangedPlus(const QString& p, const QString& passParameter);

private:
    struct Group {
        LineSetDigest digest;
        qint64 rows = 0;
        qint64 withoutLine = 0;
        bool known = true;
    };
    // One pass over the PLU rows in a new snapshot: the groups, and the PLU
    // numbers (as stored) whose row differs from the table.
    bool scan(QVariantList* changed, const std::function<void()>& yield);
    // Writes the current rows of those PLUs, a transaction at a time;
    // *alone stays true while no other connection committed since the
    // database was at `version`.
    bool write(const QVariantList& plus, qint64 version, bool* alone, const std::function<void()>& yield);
    bool beginSnapshot();

    db::Database& m_db;
    std::optional<db::ReadTransaction> m_snapshot;
    bool m_current = false;
    qint64 m_pass = 0;
    QHash<qint64, Group> m_groups;
};

} // namespace zd::zoltlink

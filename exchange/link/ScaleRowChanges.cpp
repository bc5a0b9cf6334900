/*
 * Keeps a digest and a change counter per scale address, so that a digest stands only while the
 * scale's rows stay as they were. The triggers made by Prepare raise the counter and clear the
 * digest when rows change. A caller reads the counter through ChangesSql, and RecordDigest stores
 * the digest only if the counter has not moved since. SetCountingAside and PutCountingBack bracket
 * PLU writes that the insert and update triggers do not count; CountChange takes the same step by
 * hand.
 */
#include "exchange/link/ScaleRowChanges.h"

#include "common/Schema.h"

namespace zd::zoltlink {
namespace {

// Where each kind of set is kept: per scale, its digest and change count,
// and the rows of the scales whose changes the triggers count.
struct Store {
    const char* table;
    const char* digest;
    const char* changes;
    const char* rows;
    const char* rowColumns; // the columns whose update is a change
};

// Table and column names come from these literals alone, which is why they can be pasted into SQL
// text while values are bound.
const Store& storeOf(ScaleRowChanges::Kind kind)
{
    static const Store plu {"SCALE_SYNCSTATE", "PLU_DIGEST", "PLU_CHANGES", "SCALE_PLUDATA",
                            "SC_IP, PLU_No, KVZBinData"};
    static const Store trace {"SCALE_TRACESTATE", "TRACE_DIGEST", "TRACE_CHANGES", "SCALE_TRDATA",
                              "SC_IP, TRACEABILITY_No, MD5DATA"};
    return kind == ScaleRowChanges::Kind::TraceRecords ? trace : plu;
}

} // namespace

bool ScaleRowChanges::Prepare(db::Database& db, Kind kind)
{
    const Store& store = storeOf(kind);
    const QString table = QString::fromLatin1(store.table);
    const QString rows = QString::fromLatin1(store.rows);
    if (!schema::ensureTable(db, table))
        return false;
    const QStringList names = {rows + QStringLiteral("_INSERTED"), rows + QStringLiteral("_UPDATED"),
                               rows + QStringLiteral("_DELETED")};
    // If only two of the three triggers exist, the whole set is run through again and IF NOT
    // EXISTS passes over those two.
    const qint64 present =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? "
                                 "AND name IN (?, ?, ?)"),
                  {rows, names[0], names[1], names[2]}, -1)
            .toLongLong();
    if (present == names.size())
        return true;
    // Without its triggers (a root of an earlier suite, or the scales' rows
    // made anew after their loss, which takes the triggers with them)
    // changes of the scales' rows went uncounted: no recorded digest holds
    // any more. No OR IGNORE in the triggers: an upsert that fires one
    // overrides it.
    const QString forScale = QStringLiteral("INSERT INTO %1 (SC_IP) SELECT %2.SC_IP "
                                            "WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE SC_IP = %2.SC_IP); ");
    // The three-argument arg fills %1 to %3 and leaves %4 open for the WHERE clause of each
    // trigger.
    const QString changed = QStringLiteral("UPDATE %1 SET %2 = %2 + 1, %3 = NULL WHERE %4; END")
                                .arg(table, QString::fromLatin1(store.changes), QString::fromLatin1(store.digest));
    // Triggers and the clearing of all digests must commit together. With the triggers alone
    // committed, the next call would find all three, return early and leave outdated digests
    // standing.
    db::Transaction tx(db);
    // An update can move a row to another address, which changes the sets of both scales, so OLD
    // and NEW are both counted. The single UPDATE with OR raises the counter by one, not two, when
    // the address stays the same.
    return tx.isActive() &&
           db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN ").arg(names[0], rows) +
                   forScale.arg(table, QStringLiteral("NEW")) + changed.arg(QStringLiteral("SC_IP = NEW.SC_IP"))) &&
           db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 BEGIN ")
                       .arg(names[1], QString::fromLatin1(store.rowColumns), rows) +
                   forScale.arg(table, QStringLiteral("NEW")) + forScale.arg(table, QStringLiteral("OLD")) +
                   changed.arg(QStringLiteral("SC_IP = NEW.SC_IP OR SC_IP = OLD.SC_IP"))) &&
           db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN ").arg(names[2], rows) +
                   forScale.arg(table, QStringLiteral("OLD")) + changed.arg(QStringLiteral("SC_IP = OLD.SC_IP"))) &&
           db.exec(QStringLiteral("UPDATE %1 SET %2 = %2 + 1, %3 = NULL")
                       .arg(table, QString::fromLatin1(store.changes), QString::fromLatin1(store.digest))) &&
           tx.commit();
}

// The delete trigger is not in the query, so deletes go on being counted. The returned SQL is what
// PutCountingBack needs, so the caller must keep it. No transaction is opened here: undoing a drop
// after a later failure is up to the caller's own.
std::optional<QStringList> ScaleRowChanges::SetCountingAside(db::Database& db)
{
    auto rows = db.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? "
                                        "AND name IN (?, ?)"),
                         {QStringLiteral("SCALE_PLUDATA"), QStringLiteral("SCALE_PLUDATA_INSERTED"),
                          QStringLiteral("SCALE_PLUDATA_UPDATED")});
    if (!rows)
        return std::nullopt;
    QStringList triggers;
    for (const QVariantList& row : rows->rows()) {
        // The names are the two above, the SQL the schema's own.
        if (!db.exec(QStringLiteral("DROP TRIGGER %1").arg(row.value(0).toString())))
            return std::nullopt;
        triggers << row.value(1).toString();
    }
    return triggers;
}

bool ScaleRowChanges::PutCountingBack(db::Database& db, const QStringList& triggers)
{
    // SQLite stores the text without IF NOT EXISTS, so a trigger that is still there makes this
    // fail. Changes made in between are not counted afterwards.
    for (const QString& sql : triggers) {
        if (!db.exec(sql))
            return false;
    }
    return true;
}

bool ScaleRowChanges::CountChange(db::Database& db, const QString& address)
{
    // The state row is made first, as the UPDATE would otherwise touch nothing. One call adds one
    // however many rows were written, which is enough to make a pending RecordDigest fail.
    return db.exec(QStringLiteral("INSERT OR IGNORE INTO SCALE_SYNCSTATE (SC_IP) VALUES (?)"), {address}) &&
           db.exec(QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_CHANGES = PLU_CHANGES + 1, PLU_DIGEST = NULL "
                                  "WHERE SC_IP = ?"),
                   {address});
}

QString ScaleRowChanges::ChangesSql(const QString& addressParameter, Kind kind)
{
    // The address parameter goes in as SQL text, so it has to be a placeholder or column, not a
    // bare address. A scale with no state row counts as 0.
    const Store& store = storeOf(kind);
    return QStringLiteral("COALESCE((SELECT %2 FROM %3 WHERE SC_IP = %1), 0)")
        .arg(addressParameter, QString::fromLatin1(store.changes), QString::fromLatin1(store.table));
}

bool ScaleRowChanges::RecordDigest(db::Database& db, const QString& address, const QString& digest, qint64 changes,
                                   Kind kind)
{
    const Store& store = storeOf(kind);
    const QString table = QString::fromLatin1(store.table);
    db::Transaction tx(db);
    // With a counter read as 4 and a row changed since, the row holds 5, the WHERE matches
    // nothing, changes() is 0 and no commit follows. False can thus mean that the digest was
    // already outdated, not only that the database failed.
    return tx.isActive() &&
           db.exec(QStringLiteral("INSERT OR IGNORE INTO %1 (SC_IP) VALUES (?)").arg(table), {address}) &&
           db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE SC_IP = ? AND %3 = ?")
                       .arg(table, QString::fromLatin1(store.digest), QString::fromLatin1(store.changes)),
                   {digest, address, changes}) &&
           db.changes() == 1 && tx.commit();
}

} // namespace zd::zoltlink

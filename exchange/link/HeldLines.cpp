/*
 * Adds up the hashes of PLU lines into one digest and keeps a recorded digest per scale in
 * SCALE_SYNCSTATE. Triggers on SCALE_PLUDATA raise a scale's change count and clear its digest.
 * Prepare has to come first, for the table and triggers; then the lines are read in one statement
 * with ChangesSql, and Record gets that count and refuses the digest if the rows changed in
 * between.
 */
#include "exchange/link/HeldLines.h"

#include "common/Schema.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace zd::zoltlink {
namespace {
const QString kTable = QStringLiteral("SCALE_SYNCSTATE");
}

QString HeldLines::LineSql(const QString& p)
{
    // A deleted PLU gives its number padded to eight digits, 123 as 00000123, even if it still has
    // a record.
    return QStringLiteral("CASE WHEN COALESCE(%1.PLU_DELETE, 0) <> 0 THEN printf('%08d', %1.PLU_No) "
                          "WHEN COALESCE(%1.KVZBinData, '') <> '' THEN %1.KVZBinData END")
        .arg(p);
}

void HeldLines::add(qint64 pluNo, const db::Statement::Value& line)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    char head[9];
    // The kind byte keeps an integer 5 and the text "5" apart, and the fixed little-endian form
    // makes the digest independent of the machine's byte order.
    qToLittleEndian(pluNo, head);
    head[8] = static_cast<char>(line.kind);
    hash.addData(QByteArrayView(head, sizeof head));
    if (line.kind == db::Statement::Kind::Integer || line.kind == db::Statement::Kind::Real) {
        char number[8];
        if (line.kind == db::Statement::Kind::Integer)
            qToLittleEndian(line.integer, number);
        else
            qToLittleEndian(line.real, number);
        hash.addData(QByteArrayView(number, sizeof number));
    } else {
        hash.addData(line.utf8);
    }
    const QByteArrayView sum = hash.resultView();
    const quint64 low = qFromLittleEndian<quint64>(sum.data());
    const quint64 high = qFromLittleEndian<quint64>(sum.data() + 8);
    m_low += low;
    // Unsigned overflow shows as a sum below what was added: 2^64 - 1 plus 2 leaves 1 in m_low,
    // less than 2, so one is carried into m_high.
    m_high += high + (m_low < low ? 1 : 0);
    ++m_count;
}

void HeldLines::add(const HeldLines& other)
{
    m_low += other.m_low;
    m_high += other.m_high + (m_low < other.m_low ? 1 : 0);
    m_count += other.m_count;
}

QString HeldLines::digest() const
{
    // High half first, each padded to 16 digits, so that two texts are equal exactly when the sums
    // are.
    return QStringLiteral("%1%2").arg(m_high, 16, 16, QLatin1Char('0')).arg(m_low, 16, 16, QLatin1Char('0'));
}

bool HeldLines::Prepare(db::Database& db)
{
    if (!schema::ensureTable(db, kTable))
        return false;
    const QStringList names = {QStringLiteral("SCALE_PLUDATA_INSERTED"), QStringLiteral("SCALE_PLUDATA_UPDATED"),
                               QStringLiteral("SCALE_PLUDATA_DELETED")};
    const qint64 present =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = "
                                 "'SCALE_PLUDATA' AND name IN ('%1')")
                      .arg(names.join(QStringLiteral("', '"))),
                  {}, -1)
            .toLongLong();
    // A failed query gives -1 and so goes on to the creation below.
    if (present == names.size())
        return true;
    // Without its triggers (a root of an earlier suite, or SCALE_PLUDATA
    // made anew after its loss, which takes its triggers with it) changes of
    // the scales' rows went uncounted: no recorded digest holds any more.
    // No OR IGNORE in the triggers: an upsert that fires one overrides it.
    const QString forScale = QStringLiteral(
        "INSERT INTO SCALE_SYNCSTATE (SC_IP) SELECT %1.SC_IP "
        "WHERE NOT EXISTS (SELECT 1 FROM SCALE_SYNCSTATE WHERE SC_IP = %1.SC_IP); ");
    // The update trigger applies this to both the old and the new address, since a row moved
    // between scales changes what each of them holds.
    const QString changed =
        QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_CHANGES = PLU_CHANGES + 1, PLU_DIGEST = NULL WHERE %1; END");
    // The triggers and the reset of the digests share one transaction, so new triggers are not
    // committed beside digests from the uncounted time.
    db::Transaction tx(db);
    return tx.isActive() &&
           db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON SCALE_PLUDATA BEGIN ")
                       .arg(names[0]) +
                   forScale.arg(QStringLiteral("NEW")) + changed.arg(QStringLiteral("SC_IP = NEW.SC_IP"))) &&
           db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF SC_IP, PLU_No, KVZBinData "
                                  "ON SCALE_PLUDATA BEGIN ")
                       .arg(names[1]) +
                   forScale.arg(QStringLiteral("NEW")) + forScale.arg(QStringLiteral("OLD")) +
                   changed.arg(QStringLiteral("SC_IP = NEW.SC_IP OR SC_IP = OLD.SC_IP"))) &&
           db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON SCALE_PLUDATA BEGIN ")
                       .arg(names[2]) +
                   forScale.arg(QStringLiteral("OLD")) + changed.arg(QStringLiteral("SC_IP = OLD.SC_IP"))) &&
           db.exec(QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_CHANGES = PLU_CHANGES + 1, PLU_DIGEST = NULL")) &&
           tx.commit();
}

QString HeldLines::ChangesSql(const QString& addressParameter)
{
    return QStringLiteral("COALESCE((SELECT PLU_CHANGES FROM SCALE_SYNCSTATE WHERE SC_IP = %1), 0)")
        .arg(addressParameter);
}

bool HeldLines::Record(db::Database& db, const QString& address, const QString& digest, qint64 changes)
{
    db::Transaction tx(db);
    // If the count was read as 7 and a trigger has since made it 8, the UPDATE matches no row,
    // changes() is 0 and commit is not reached.
    return tx.isActive() &&
           db.exec(QStringLiteral("INSERT OR IGNORE INTO SCALE_SYNCSTATE (SC_IP) VALUES (?)"), {address}) &&
           db.exec(QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_DIGEST = ? WHERE SC_IP = ? AND PLU_CHANGES = ?"),
                   {digest, address, changes}) &&
           db.changes() == 1 && tx.commit();
}

} // namespace zd::zoltlink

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
    return QStringLiteral("CASE WHEN COALESCE(%1.PLU_DELETE, 0) <> 0 THEN printf('%08d', %1.PLU_No) "
                          "WHEN COALESCE(%1.KVZBinData, '') <> '' THEN %1.KVZBinData END")
        .arg(p);
}

void HeldLines::add(qint64 pluNo, const db::Statement::Value& line)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    char head[9];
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
    return QStringLiteral("%1%2").arg(m_high, 16, 16, QLatin1Char('0')).arg(m_low, 16, 16, QLatin1Char('0'));
}

bool HeldLines::Prepare(db::Database& db)
{
    return schema::ensureTable(db, kTable);
}

QString HeldLines::ChangesSql(const QString& addressParameter)
{
    return QStringLiteral("COALESCE((SELECT PLU_CHANGES FROM SCALE_SYNCSTATE WHERE SC_IP = %1), 0)")
        .arg(addressParameter);
}

bool HeldLines::Record(db::Database& db, const QString& address, const QString& digest, qint64 changes)
{
    db::Transaction tx(db);
    return tx.isActive() &&
           db.exec(QStringLiteral("INSERT OR IGNORE INTO SCALE_SYNCSTATE (SC_IP) VALUES (?)"), {address}) &&
           db.exec(QStringLiteral("UPDATE SCALE_SYNCSTATE SET PLU_DIGEST = ? WHERE SC_IP = ? AND PLU_CHANGES = ?"),
                   {digest, address, changes}) &&
           db.changes() == 1 && tx.commit();
}

} // namespace zd::zoltlink

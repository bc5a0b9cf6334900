/*
 * Hashes each numbered line to two 64-bit halves and adds them into a running 128-bit total,
 * through which single lines, kept digests and whole sets all pass.
 */
#include "exchange/link/LineSetDigest.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace zd::zoltlink {

LineSetDigest::LineDigest LineSetDigest::digestOf(qint64 number, const db::Statement::Value& line)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    char head[9];
    qToLittleEndian(number, head);
    // The kind is hashed too, since an integer 0 and a real 0.0 are the same eight zero bytes.
    head[8] = static_cast<char>(line.kind);
    hash.addData(QByteArrayView(head, sizeof head));
    if (line.kind == db::Statement::Kind::Integer || line.kind == db::Statement::Kind::Real) {
        char value[8];
        if (line.kind == db::Statement::Kind::Integer)
            qToLittleEndian(line.integer, value);
        else
            qToLittleEndian(line.real, value);
        hash.addData(QByteArrayView(value, sizeof value));
    } else {
        hash.addData(line.utf8);
    }
    const QByteArrayView sum = hash.resultView();
    return {qFromLittleEndian<quint64>(sum.data()), qFromLittleEndian<quint64>(sum.data() + 8)};
}

void LineSetDigest::add(qint64 number, const db::Statement::Value& line)
{
    add(digestOf(number, line));
}

void LineSetDigest::add(const LineDigest& line)
{
    addSum(line.low, line.high, 1);
}

void LineSetDigest::add(const LineSetDigest& other)
{
    addSum(other.m_low, other.m_high, other.m_count);
}

void LineSetDigest::addSum(quint64 low, quint64 high, qint64 count)
{
    m_low += low;
    // Unsigned addition wraps: a low half of 2^64-1 plus 2 gives 1, which is below 2, so one is
    // carried into the high half.
    m_high += high + (m_low < low ? 1 : 0);
    m_count += count;
}

QString LineSetDigest::digest() const
{
    // Zero padding keeps the width fixed: a low half of 255 becomes 00000000000000ff.
    return QStringLiteral("%1%2").arg(m_high, 16, 16, QLatin1Char('0')).arg(m_low, 16, 16, QLatin1Char('0'));
}

} // namespace zd::zoltlink

#pragma once
// The digest of a set of numbered lines (a PLU's number and the line the
// synchronisation sends for it, a traceability record's number and digest),
// told without reading the lines in any order.
//
// It is the sum, modulo 2^128, of the MD5 of each number and line: it does
// not depend on the order the lines are read in, so one pass over a table
// gives the digest of every section's set, and the digests of two sets add
// up to the digest of both.
#include "platform/db.h"

#include <QString>

namespace zd::zoltlink {

class LineSetDigest {
public:
    // One line, its kind and bytes as the database gives them.
    void add(qint64 number, const db::Statement::Value& line);
    void add(const LineSetDigest& other);
    // What one line adds, so that it can be kept and added again unread.
    struct LineDigest {
        quint64 low = 0;
        quint64 high = 0;
    };
    static LineDigest digestOf(qint64 number, const db::Statement::Value& line);
    void add(const LineDigest& line);
    bool isEmpty() const { return m_count == 0; }
    // 32 hexadecimal digits.
    QString digest() const;

private:
    void addSum(quint64 low, quint64 high, qint64 count);

    quint64 m_low = 0;
    quint64 m_high = 0;
    qint64 m_count = 0;
};

} // namespace zd::zoltlink

#pragma once
// The digest of a traceability record, by which the suite tells whether a
// scale still holds the record as the table has it: the host-file import
// stores it with every record, and the data-exchange library takes it for
// records that carry none. MD5 over the record's ANSI bytes of
// "number,code,date": the number with at least four figures, a code that
// reads as a number with at least 20 figures, the date as yyyy-MM-dd.
#include <QDate>
#include <QString>

namespace zd {

class TraceDigest {
public:
    static QString digestText(qint64 number, const QString& code, const QDate& date);
    // MD5 over the text's ANSI bytes, in upper-case hexadecimal.
    static QString MD5(const QString& text);
    static QString of(qint64 number, const QString& code, const QDate& date)
    {
        return MD5(digestText(number, code, date));
    }
};

} // namespace zd

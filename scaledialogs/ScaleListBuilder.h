#pragma once
// The scale list that the data-exchange object takes: one line per scale,
// "address,port" followed by the line's items (PLU or department numbers),
// each line ended by CR LF, the last one included. The port is 2000 plus the
// last number of the address.
//
// Addresses come from the scale picker and from SCALE rows, both typed by
// hand at some point; only a dotted IPv4 address reaches the list (in its
// plain form), anything else is left out and named in skipped(), so that a
// stray text never becomes part of the driver's command line.
#include <QList>
#include <QString>
#include <QStringList>

namespace zd {
class DailyLog;
}

namespace zd::kitlib {

class ScaleListBuilder {
public:
    // 2000 plus the number after the last "." of the address.
    static int ScalePort(const QString& address);
    // "," before every number: ",1,2,10"; empty for no numbers.
    static QString ItemsPart(const QList<qint64>& items);

    // Appends "address,port" + itemsPart + CR LF. False (nothing appended)
    // when the address is not a dotted IPv4 address.
    bool AddLine(const QString& address, const QString& itemsPart = QString());
    // A line for every address, all with the same items.
    void AddLines(const QStringList& addresses, const QString& itemsPart = QString());

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    int lineCount() const { return m_lines; }
    const QStringList& skipped() const { return m_skipped; }
    // One daily-log line per address left out, so that a scale that got
    // nothing can be traced to its stored address.
    void LogSkipped(const DailyLog& log) const;

private:
    QString m_text;
    int m_lines = 0;
    QStringList m_skipped;
};

} // namespace zd::kitlib

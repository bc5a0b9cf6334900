/*
 * Reads traceability lines from a text, turns them into checked records and stores them in a table
 * of limited size. Parse splits the text into rows of fields, record validates one row and adds
 * its digest, and SaveTraceDataToDB updates or inserts the result. The store can also drop records
 * by age. Failures come back as a reason or error text, while removals made for lack of room go to
 * the log callback.
 */
#include "conversion/morph/TraceImport.h"

#include "common/TextBlanks.h"
#include "common/TraceDigest.h"
#include "conversion/morph/HostPluFile.h"
#include "conversion/morph/HostValues.h"
#include "platform/db.h"

#include <cmath>

namespace zd::morph {

QString TraceImport::digestText(const TraceRecord& record)
{
    // Only the day enters the digest: two records that differ just in their time of day get the
    // same one.
    return TraceDigest::digestText(record.number, record.code, record.date.date());
}

TraceFile TraceImport::parse(const QString& text, QChar separator)
{
    TraceFile out;
    for (const QString& line : HostPluFile::rawLines(text)) {
        if (TextBlanks::trim(line).isEmpty())
            continue;
        // Counted before the separator test, so keptLines can exceed the number of rows: a line
        // without a separator counts but gives no row.
        ++out.keptLines;
        if (!line.contains(separator))
            continue;
        QStringList fields = line.split(separator);
        for (QString& f : fields)
            f.remove(u'\t');
        out.rows.push_back(std::move(fields));
    }
    return out;
}

std::optional<TraceRecord> TraceImport::record(const QStringList& fields, QString* reason)
{
    if (fields.size() < 3) {
        *reason = QStringLiteral("it has %1 fields, not the three of number, date and reference code").arg(fields.size());
        return std::nullopt;
    }
    const std::optional<double> number = HostValues::number(fields[0]);
    if (!number) {
        *reason = QStringLiteral("its number \"%1\" is not a number").arg(fields[0]);
        return std::nullopt;
    }
    // The range is tested after rounding: 32767.4 becomes 32767 and passes, 32767.6 becomes 32768
    // and is refused. Testing first would let the cast to qint16 overflow.
    const double rounded = std::nearbyint(*number);
    if (rounded < -32768 || rounded > 32767) {
        *reason = QStringLiteral("its number %1 is not from -32768 to 32767").arg(fields[0].trimmed());
        return std::nullopt;
    }
    const std::optional<QDateTime> date = HostValues::date(fields[1]);
    if (!date) {
        *reason = QStringLiteral("its date \"%1\" is not a date").arg(fields[1]);
        return std::nullopt;
    }
    TraceRecord r;
    r.number = static_cast<qint16>(rounded);
    r.code = fields[2];
    r.date = *date;
    // Comes last because the digest reads the number, code and date set above.
    r.digest = TraceDigest::MD5(digestText(r));
    return r;
}

bool TraceImport::withinDays(const QDateTime& date, const QDate& today, int days)
{
    // With days 7 and today the 10th, the 4th is 6 days back and passes, the 3rd is 7 back and
    // does not. A future date gives a negative distance and passes for any positive limit.
    // DeleteOutOfDateTraceNo draws the same border from the other side.
    return date.date().daysTo(today) < days;
}

QString TraceStore::removalLine(qint64 number, const QString& code, const QString& date)
{
    return QStringLiteral("删除了最旧的一个: 编号:%1\t编码:%2\t日期:%3").arg(number).arg(code, date);
}

// A known number is updated in place and needs no room; only a new one can push out old records.
// No transaction is opened here, so removals and the insert stand or fall together only inside one
// held by the caller.
bool TraceStore::SaveTraceDataToDB(const TraceRecord& record, QString* error)
{
    // A time of exactly midnight is taken as no time given, and the plain date is bound.
    const QVariant date = record.date.time() == QTime(0, 0) ? QVariant(record.date.date()) : QVariant(record.date);
    const QVariant exists = m_db.scalar(QStringLiteral("SELECT 1 FROM TRACEABILITY WHERE TRACEABILITY_NO = ?"),
                                        {record.number});
    if (exists.isValid()) {
        if (m_db.exec(QStringLiteral("UPDATE TRACEABILITY SET TRACEABILITY_REFERENCE_CODE = ?, "
                                     "TRACEABILITY_REFERENCE_CODE_PRINT = ?, EXTRA_DATE = ?, MD5DATA = ? "
                                     "WHERE TRACEABILITY_NO = ?"),
                      {record.code, record.code, date, record.digest, record.number}))
            return true;
        *error = m_db.lastError();
        return false;
    }
    // A loop, since the table may already hold more than the limit: it is brought down to kMaxRows
    // - 1 rows, so that the insert ends at kMaxRows at most.
    for (;;) {
        const QVariant count = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY"));
        if (!count.isValid()) {
            *error = m_db.lastError();
            return false;
        }
        if (count.toInt() < TraceImport::kMaxRows)
            break;
        // The oldest record makes room: oldest date, then lowest number.
        const auto oldest = m_db.query(QStringLiteral("SELECT TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, EXTRA_DATE "
                                                      "FROM TRACEABILITY ORDER BY EXTRA_DATE, TRACEABILITY_NO LIMIT 1"));
        if (!oldest || oldest->recordCount() == 0) {
            *error = m_db.lastError();
            return false;
        }
        const qint64 number = oldest->integer(QStringLiteral("TRACEABILITY_NO"));
        if (!m_db.exec(QStringLiteral("DELETE FROM TRACEABILITY WHERE TRACEABILITY_NO = ?"), {number})) {
            *error = m_db.lastError();
            return false;
        }
        // A stored date that cannot be read leaves the date in the log line empty; the removal
        // itself has already been done.
        const std::optional<QDateTime> day = HostValues::date(oldest->text(QStringLiteral("EXTRA_DATE")));
        if (m_log) {
            m_log(removalLine(number, oldest->text(QStringLiteral("TRACEABILITY_REFERENCE_CODE")),
                              day ? day->date().toString(QStringLiteral("yyyy-MM-dd")) : QString()));
        }
    }
    if (m_db.exec(QStringLiteral("INSERT INTO TRACEABILITY (TRACEABILITY_NO, TRACEABILITY_REFERENCE_CODE, "
                                 "TRACEABILITY_REFERENCE_CODE_PRINT, EXTRA_DATE, MD5DATA) VALUES (?, ?, ?, ?, ?)"),
                  {record.number, record.code, record.code, date, record.digest}))
        return true;
    *error = m_db.lastError();
    return false;
}

std::optional<qint32> TraceStore::DeleteOutOfDateTraceNo(int days, const QDate& today, QString* error)
{
    // Dated `days` or more whole days ago: on or before this day.
    const QString last = today.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
    // Count and delete share a transaction and a condition, so the number returned matches the
    // rows deleted. SQLite's date() cuts off the time of day and gives NULL for text it cannot
    // read, so such rows stay.
    db::Transaction tx(m_db);
    const QVariant count =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY WHERE date(EXTRA_DATE) <= ?"), {last});
    if (!count.isValid() ||
        !m_db.exec(QStringLiteral("DELETE FROM TRACEABILITY WHERE date(EXTRA_DATE) <= ?"), {last}) || !tx.commit()) {
        *error = m_db.lastError();
        return std::nullopt;
    }
    return count.toInt();
}

} // namespace zd::morph

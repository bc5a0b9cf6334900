/*
 * Reads and writes the task's schedule as a single row of REAL_TIME_TASK. Load and Save both take
 * the row with the lowest ID, so they meet on the same one and leave others alone. Save stores
 * times as text, and Load turns them back through TimeOf, which also accepts date-and-time values.
 */
#include "task/core/ScheduleStore.h"

#include "platform/db.h"

namespace zd::zoltbot {

QTime ScheduleStore::TimeOf(const QVariant& stored)
{
    if (stored.userType() == QMetaType::QTime)
        return stored.toTime();
    if (stored.userType() == QMetaType::QDateTime)
        return stored.toDateTime().time();
    QString text = stored.toString().trimmed();
    // Drops a leading date: "2024-01-05 08:30:00" leaves "08:30:00".
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    if (blank >= 0)
        text = text.mid(blank + 1);
    if (text.contains(QLatin1Char('T')))
        text = text.section(QLatin1Char('T'), 1);
    // The whole text must fit a format, so "8:05" fails the first and is taken by the second.
    for (const char* format : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"}) {
        const QTime t = QTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    // Null, empty or unreadable values become midnight, indistinguishable from a stored 00:00.
    return QTime(0, 0);
}

std::optional<ScheduleRow> ScheduleStore::Load(db::Database& db, QString* error)
{
    auto rows = db.query(QStringLiteral("SELECT ID, FulldataTime, StartTime, EndTime, IntervalTime, AutoRun "
                                        "FROM REAL_TIME_TASK ORDER BY ID LIMIT 1"));
    if (!rows) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    // An empty table also gives nullopt but leaves error untouched, which sets it apart from a
    // failed read.
    if (rows->recordCount() == 0)
        return std::nullopt;
    ScheduleRow row;
    row.id = static_cast<qint32>(rows->integer(QStringLiteral("ID")));
    row.fullDataTime = TimeOf(rows->value(QStringLiteral("FulldataTime")));
    row.startTime = TimeOf(rows->value(QStringLiteral("StartTime")));
    row.endTime = TimeOf(rows->value(QStringLiteral("EndTime")));
    row.interval = CycleSchedule::IntervalFromText(rows->text(QStringLiteral("IntervalTime")));
    row.autoRun = rows->flag(QStringLiteral("AutoRun"));
    return row;
}

bool ScheduleStore::Save(db::Database& db, ScheduleRow& row, QString* error)
{
    db::Transaction transaction(db);
    const QVariant existing = db.scalar(QStringLiteral("SELECT ID FROM REAL_TIME_TASK ORDER BY ID LIMIT 1"));
    // The order must match the placeholders of both statements; the UPDATE appends the ID as its
    // sixth value.
    const QVariantList values = {TimeText(row.fullDataTime), TimeText(row.startTime), TimeText(row.endTime),
                                 row.interval, row.autoRun ? 1 : 0};
    bool ok = false;
    if (existing.isValid() && !existing.isNull()) {
        ok = db.exec(QStringLiteral("UPDATE REAL_TIME_TASK SET FulldataTime = ?, StartTime = ?, EndTime = ?, "
                                    "IntervalTime = ?, AutoRun = ? WHERE ID = ?"),
                     values + QVariantList{existing});
        if (ok)
            row.id = existing.toInt();
    } else {
        ok = db.exec(QStringLiteral("INSERT INTO REAL_TIME_TASK (FulldataTime, StartTime, EndTime, IntervalTime, "
                                    "AutoRun) VALUES (?, ?, ?, ?, ?)"),
                     values);
        if (ok)
            row.id = static_cast<qint32>(db.lastInsertRowId());
    }
    // Commit is tried only after a successful write; otherwise the transaction goes out of scope
    // uncommitted.
    if (!ok || !transaction.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace zd::zoltbot

#pragma once
// The schedule row of REAL_TIME_TASK in the main database: its first row is
// read, and a save updates that row or, in an empty table, inserts one.
#include "task/core/CycleSchedule.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace zd::db {
class Database;
}

namespace zd::zoltbot {

class ScheduleStore {
public:
    // The first row; nullopt when the table has none or cannot be read
    // (then *error says why).
    static std::optional<ScheduleRow> Load(db::Database& db, QString* error);
    // One transaction: the first row is updated, or a row is inserted when
    // there is none; row.id becomes the stored row's key.
    static bool Save(db::Database& db, ScheduleRow& row, QString* error);

    // The time of day of a stored value: "08:00:00", or the time part of a
    // date and time ("1899-12-30 08:00:00").
    static QTime TimeOf(const QVariant& stored);
    static QString TimeText(const QTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); }
};

} // namespace zd::zoltbot

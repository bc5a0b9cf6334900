#pragma once
// What the settings dialog shows and saves: the schedule row, the update
// file's limits and the retrieve times. The dialog only shows and collects;
// loading, the editing rules of the retrieve-time list and saving are here.
#include "task/core/CycleSchedule.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace zd::db {
class Database;
}

namespace zd::zoltbot {

struct TaskFolders;

struct SettingsValues {
    QTime fullDataTime;
    QTime startTime;
    QTime endTime;
    qint32 interval = 5;
    bool autoRun = false;
    qint64 updateFileMaxKB = 0;       // 0 to kMaxUpdateFileKB
    QTime clearUpdateFileTime;
    QStringList retrieveTimes;        // "HH:mm", in list order
    // The transfer mode leaves the transaction upload out: the list is
    // neither loaded nor saved, and the times stored stay as they are.
    bool retrieveEditable = true;
    // [Setting] EnableTraceability is 1: the retrieve-time group shows.
    bool retrieveVisible = false;
};

class SettingsForm {
public:
    static constexpr qint64 kMaxUpdateFileKB = 999;

    // The values of the stored schedule row, or the defaults of a first
    // opening (start time now, end 23:00:00, full data 08:00:00, interval
    // 5, no automatic start) when the table has no row. *problem says why a
    // stored value could not be read; the defaults then stand.
    static SettingsValues Load(db::Database& db, const TaskFolders& folders, qint16 transferMode,
                               const QDateTime& now, QString* problem);

    // Whether the interval can be saved: 1 to CycleSchedule::kMaxInterval
    // minutes (the dialog lets 0 be typed so that it can refuse it out loud).
    static bool IntervalAccepted(qint32 interval)
    {
        return interval >= 1 && interval <= CycleSchedule::kMaxInterval;
    }

    // Appends a retrieve time; the same time may stand twice.
    static void AddRetrieveTime(SettingsValues& values, const QTime& time);
    static void RemoveRetrieveTime(SettingsValues& values, int index);

    // Saves everything; false, with what failed in *error, when a part could
    // not be written (the parts before it stay written). On success *row is
    // the schedule the task now runs by.
    static bool Save(db::Database& db, const TaskFolders& folders, const SettingsValues& values, ScheduleRow* row,
                     QString* error);
};

} // namespace zd::zoltbot

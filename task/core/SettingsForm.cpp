/*
 * Fills the settings dialog's values from the schedule row and two settings files, and writes them
 * back. Load starts from defaults, so a missing row still gives a complete set of values. Save
 * goes through the database, the main settings file and the conversion file in that order and
 * stops at the first failure. Both functions leave the retrieve times alone when the transfer mode
 * has no trace work.
 */
#include "task/core/SettingsForm.h"

#include "platform/inifile.h"
#include "task/core/ScheduleStore.h"
#include "task/core/TaskFolders.h"
#include "task/core/TaskSettings.h"

#include <algorithm>

namespace zd::zoltbot {

SettingsValues SettingsForm::Load(db::Database& db, const TaskFolders& folders, qint16 transferMode,
                                  const QDateTime& now, QString* problem)
{
    SettingsValues v;
    // Rebuilt from its parts to drop the milliseconds: 14:05:09.730 becomes 14:05:09.
    v.startTime = QTime(now.time().hour(), now.time().minute(), now.time().second());
    v.endTime = QTime(23, 0, 0);
    v.fullDataTime = QTime(8, 0, 0);
    QString error;
    // An empty table is no problem: the defaults stand and *problem is not touched.
    if (const auto row = ScheduleStore::Load(db, &error)) {
        v.fullDataTime = row->fullDataTime;
        v.startTime = row->startTime;
        v.endTime = row->endTime;
        v.interval = row->interval;
        v.autoRun = row->autoRun;
    } else if (!error.isEmpty() && problem) {
        *problem = error;
    }
    // A stored 1500 is shown as 999, a stored -3 as 0.
    v.updateFileMaxKB = std::clamp<qint64>(TaskSettings::ReadUpdateFileMaxKB(folders.convertIni), 0, kMaxUpdateFileKB);
    v.clearUpdateFileTime = ScheduleStore::TimeOf(TaskSettings::ReadClearUpdateFileTime(folders.convertIni));
    // The caller's transfer mode decides here, not the one in the settings file.
    TaskSettings mode;
    mode.transferMode = transferMode;
    v.retrieveEditable = mode.traceWork();
    if (v.retrieveEditable) {
        for (const QString& text : TaskSettings::ReadRetrieveTimes(folders.convertIni)) {
            // Text that is no time of day stays in the list as it was written, so that saving the
            // list does not lose it.
            const auto time = RetrieveTimes::Parse(text);
            v.retrieveTimes << (time ? RetrieveTimes::Format(*time) : text);
        }
    }
    v.retrieveVisible = TaskSettings::read(folders.mainIni).enableTraceability;
    return v;
}

void SettingsForm::AddRetrieveTime(SettingsValues& values, const QTime& time)
{
    if (values.retrieveEditable && time.isValid())
        values.retrieveTimes << RetrieveTimes::Format(time);
}

void SettingsForm::RemoveRetrieveTime(SettingsValues& values, int index)
{
    if (values.retrieveEditable && index >= 0 && index < values.retrieveTimes.size())
        values.retrieveTimes.removeAt(index);
}

bool SettingsForm::Save(db::Database& db, const TaskFolders& folders, const SettingsValues& values, ScheduleRow* row,
                        QString* error)
{
    ScheduleRow saved;
    saved.fullDataTime = values.fullDataTime;
    saved.startTime = values.startTime;
    saved.endTime = values.endTime;
    // An interval of 0 is saved as 1. The same limited value goes to the row and to
    // AutoRunIntervalTime, which keeps the two alike.
    saved.interval = std::clamp(values.interval, 1, CycleSchedule::kMaxInterval);
    saved.autoRun = values.autoRun;

    QString why;
    // Holds why by reference, so it adds the reason of whichever write failed last.
    const auto fail = [&](const QString& what) {
        if (error)
            *error = why.isEmpty() ? what : what + QStringLiteral(": ") + why;
        return false;
    };
    if (!ScheduleStore::Save(db, saved, &why))
        return fail(QStringLiteral("REAL_TIME_TASK"));
    if (!ini::writeString(folders.mainIni, QStringLiteral("Setting"), QStringLiteral("AutoRunIntervalTime"),
                          QString::number(saved.interval), &why))
        return fail(folders.mainIni);
    const QString global = QStringLiteral("Global");
    if (!ini::writeString(folders.convertIni, global, QStringLiteral("UdpFileMaxValue"),
                          QString::number(std::clamp<qint64>(values.updateFileMaxKB, 0, kMaxUpdateFileKB)), &why) ||
        !ini::writeString(folders.convertIni, global, QStringLiteral("ClearUPDFileTime"),
                          ScheduleStore::TimeText(values.clearUpdateFileTime), &why))
        return fail(folders.convertIni);
    if (values.retrieveEditable && !TaskSettings::WriteRetrieveTimes(folders.convertIni, values.retrieveTimes, &why))
        return fail(folders.convertIni);
    // Reached only when every write succeeded; after a failure the caller's row is unchanged.
    if (row)
        *row = saved;
    return true;
}

} // namespace zd::zoltbot

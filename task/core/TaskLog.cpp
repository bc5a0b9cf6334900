#include "task/core/TaskLog.h"

#include "platform/clock.h"
#include "task/core/FileTimes.h"

#include <QDirIterator>
#include <QFile>

namespace zd::zoltbot {
namespace {

ErrorReporter::Options errorOptions(const QString& folder)
{
    ErrorReporter::Options options;
    options.log = DailyLog::keptOpen(folder, QStringLiteral("Zoltbot_Error"), QString());
    options.programTitle = QStringLiteral("Zoltbot");
    options.showBox = false;
    return options;
}

} // namespace

TaskLog::TaskLog(const QString& logFolder)
    : m_folder(logFolder),
      m_daily(DailyLog::keptOpen(logFolder, QStringLiteral("Zoltbot"))),
      m_reporter(errorOptions(logFolder))
{
}

void TaskLog::Do_Log(const QString& text) const
{
    m_daily.Do_Log(text);
}

void TaskLog::ShowError(const QString& source, const QString& description)
{
    m_reporter.report(source, description);
    // Nobody may be watching the error log: the window shows the failure
    // too, without making it the current message of the popup.
    Show_Log(source + QStringLiteral(":    ") + description);
}

void TaskLog::Show_Log(const QString& text)
{
    const QString line = DailyLog::formatLine(Clock::now(), text);
    if (m_status.size() >= kMaxStatusLines)
        m_status.removeFirst();
    m_status << line;
    if (m_sink)
        m_sink(line);
}

void TaskLog::ClearStatus()
{
    m_status.clear();
    if (m_sink)
        m_sink(QString());
}

void TaskLog::Report(const QString& text)
{
    m_current = text;
    Show_Log(text);
    Do_Log(text);
}

int TaskLog::DeleteOldLogs(const QDateTime& now, const FileTimes& times, const QString& deletedLine)
{
    int deleted = 0;
    QStringList paths;
    QDirIterator it(m_folder, {QStringLiteral("*.log")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        const FileStamp stamp = times.stamp(path);
        if (!stamp.exists)
            continue;
        // Where the file system keeps no creation time, the last change counts.
        const QDateTime made = stamp.created.isValid() ? stamp.created : stamp.modified;
        if (!made.isValid() || std::abs(made.date().daysTo(now.date())) < kKeepDays)
            continue;
        if (QFile::remove(path)) {
            ++deleted;
            Do_Log(QString(deletedLine).replace(QStringLiteral("%1"), path));
        } else {
            ShowError(QStringLiteral("DeleteOldLogs(%1)").arg(path), QStringLiteral("the file cannot be deleted"));
        }
    }
    return deleted;
}

int TaskLog::PruneOnceADay(const QDateTime& now, const FileTimes& times, const QString& deletedLine)
{
    if (m_lastPrune == now.date())
        return 0;
    m_lastPrune = now.date();
    return DeleteOldLogs(now, times, deletedLine);
}

} // namespace zd::zoltbot

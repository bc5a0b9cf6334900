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
    options.boxTitle = options.programTitle;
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
    std::lock_guard guard(m_lock);
    m_reporter.report(source, description);
    // Nobody may be watching the error log: the window shows the failure
    // too, without making it the current message of the popup.
    showLocked(source + QStringLiteral(":    ") + description);
}

void TaskLog::setStatusSink(StatusSink sink)
{
    std::lock_guard guard(m_lock);
    m_sink = std::move(sink);
}

void TaskLog::Show_Log(const QString& text)
{
    std::lock_guard guard(m_lock);
    showLocked(text);
}

// The sink is called under the lock, so that the window receives the lines
// in the order of statusLines().
void TaskLog::showLocked(const QString& text)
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
    std::lock_guard guard(m_lock);
    m_status.clear();
    if (m_sink)
        m_sink(QString());
}

QStringList TaskLog::statusLines() const
{
    std::lock_guard guard(m_lock);
    return m_status;
}

QString TaskLog::currentMessage() const
{
    std::lock_guard guard(m_lock);
    return m_current;
}

void TaskLog::clearCurrentMessage()
{
    std::lock_guard guard(m_lock);
    m_current.clear();
}

void TaskLog::Report(const QString& text)
{
    std::lock_guard guard(m_lock);
    m_current = text;
    showLocked(text);
    m_daily.Do_Log(text);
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
    {
        std::lock_guard guard(m_lock);
        if (m_lastPrune == now.date())
            return 0;
        m_lastPrune = now.date();
    }
    return DeleteOldLogs(now, times, deletedLine);
}

} // namespace zd::zoltbot

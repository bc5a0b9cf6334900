/*
 * Collects the task's messages for the day's log, the error log, the status box and the popup.
 * Writers add to the shared state under m_lock; the window polls with TakeStatus and remembers in
 * its own StatusRead how far it has come. Counters for clears, dropped lines and popups let it
 * tell what is new without the log knowing its readers.
 */
#include "task/core/TaskLog.h"

#include "platform/clock.h"
#include "task/core/FileTimes.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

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

void TaskLog::Show_Log(const QString& text)
{
    std::lock_guard guard(m_lock);
    showLocked(text);
}

void TaskLog::showLocked(const QString& text)
{
    const QString line = DailyLog::formatLine(Clock::now(), text);
    // Dropping a line raises m_dropped, so m_dropped plus the list's size stays the number of
    // lines since the last clear. Readers' positions count on that sum.
    if (m_status.size() >= kMaxStatusLines) {
        m_status.removeFirst();
        ++m_dropped;
    }
    m_status << line;
}

void TaskLog::ClearStatus()
{
    std::lock_guard guard(m_lock);
    m_status.clear();
    m_dropped = 0;
    // The new generation tells a reader that its line position belongs to the old contents and
    // starts again at 0.
    ++m_generation;
}

void TaskLog::OfferPopup(const QString& message)
{
    std::lock_guard guard(m_lock);
    m_popup = message;
    ++m_popups;
}

std::optional<TaskLog::StatusNews> TaskLog::TakeStatus(StatusRead& read) const
{
    // When the lock is taken, read stays as it is, so the next call delivers what this one could
    // not.
    std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return std::nullopt;
    // Copies made by the window's thread: the texts stay the reporter's.
    const auto copy = [](const QString& text) { return QString(text.constData(), text.size()); };
    StatusNews news;
    if (read.generation != m_generation) {
        news.cleared = true;
        read.generation = m_generation;
        read.lines = 0;
    }
    // With 120 lines read and 100 dropped, reading goes on at index 20. With 50 read and 100
    // dropped it starts at 0, and the 50 lines between are passed over.
    for (qint64 i = std::max<qint64>(0, read.lines - m_dropped); i < m_status.size(); ++i)
        news.lines << copy(m_status.at(i));
    read.lines = m_dropped + m_status.size();
    // Only the last popup is kept: of three offered between two reads, the window gets the third.
    if (read.popups != m_popups) {
        news.popup = copy(m_popup);
        read.popups = m_popups;
    }
    return news;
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
    // The paths are gathered before the first deletion, so the folder does not change under the
    // iterator.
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
        // Whole calendar days count: on the 15th a file made on the 8th goes and one made on the
        // 9th stays. A file without a usable date is kept.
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
        // The day is marked before the work, so a file that could not be deleted waits until the
        // next day. The lock is released first because ShowError takes the same mutex, which must
        // not be locked twice by one thread.
        std::lock_guard guard(m_lock);
        if (m_lastPrune == now.date())
            return 0;
        m_lastPrune = now.date();
    }
    return DeleteOldLogs(now, times, deletedLine);
}

} // namespace zd::zoltbot

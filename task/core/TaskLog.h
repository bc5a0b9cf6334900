#pragma once
// How the unattended task tells what it does: the day's log
// "<program folder>/log/Zoltbot_<date>.log", the error log
// "Zoltbot_Error<date>.log" beside it (both kept open while the task runs),
// the status box of the window and the current message, which the work
// cycle shows in a popup at the end of an interval block. Nothing here ever
// shows a message box.
//
// The work cycle reports from a thread of its own while the window reports
// its Start and Stop: every member may be called from any thread, and the
// status sink is called on the thread that reports (the window passes the
// line on to its own thread).
#include "common/DailyLog.h"
#include "common/ErrorReporter.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <mutex>

namespace zd::zoltbot {

class FileTimes;

class TaskLog {
public:
    explicit TaskLog(const QString& logFolder);

    const DailyLog& daily() const { return m_daily; }
    ErrorReporter& reporter() { return m_reporter; }

    // One line in the day's log.
    void Do_Log(const QString& text) const;
    // One line "source:    description" in the error log and in the
    // status box.
    void ShowError(const QString& source, const QString& description);

    // The status box: each line stamped as in the log. The window shows
    // what the sink is given; the lines since the last business-day change
    // are kept here as well.
    using StatusSink = std::function<void(const QString& stampedLine)>;
    void setStatusSink(StatusSink sink);
    void Show_Log(const QString& text);
    void ClearStatus();
    QStringList statusLines() const;

    // Reporting a message: it becomes the current message and goes to the
    // status box and the day's log.
    void Report(const QString& text);
    QString currentMessage() const;
    void clearCurrentMessage();

    // Deletes the "*.log" files of the log folder and its subfolders made
    // seven or more calendar days away from now (either way), each deletion
    // logged with the line the text gives (%1 the path). Their number.
    int DeleteOldLogs(const QDateTime& now, const FileTimes& times, const QString& deletedLine);
    // The same, at most once a calendar day.
    int PruneOnceADay(const QDateTime& now, const FileTimes& times, const QString& deletedLine);

    static constexpr int kKeepDays = 7;
    // The status box keeps at most this many lines.
    static constexpr int kMaxStatusLines = 20000;

private:
    void showLocked(const QString& text);

    mutable std::mutex m_lock;
    QString m_folder;
    DailyLog m_daily;
    ErrorReporter m_reporter;
    StatusSink m_sink;
    QStringList m_status;
    QString m_current;
    QDate m_lastPrune;
};

} // namespace zd::zoltbot

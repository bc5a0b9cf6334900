#pragma once
// How the unattended task tells what it does: the day's log
// "<program folder>/log/Zoltbot_<date>.log", the error log
// "Zoltbot_Error<date>.log" beside it (both kept open while the task runs),
// the status box of the window and the current message, which the work
// cycle shows in a popup at the end of an interval block. Nothing here ever
// shows a message box.
//
// The work cycle reports from a thread of its own while the window reports
// its Start and Stop: every member may be called from any thread. The window
// takes what came for its status box and popup itself (TakeStatus), in
// copies of its own and without ever waiting for the lock: the cycle holds
// it while it writes to the day's log, which a busy disk can stall, and
// nothing the cycle made is handed to the window's thread to free, which
// would wait for the cycle's allocator.
#include "common/DailyLog.h"
#include "common/ErrorReporter.h"

#include <QDate>
#include <QStringList>

#include <mutex>
#include <optional>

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

    // The status box: each line stamped as in the log; the lines since the
    // last business-day change are kept here.
    void Show_Log(const QString& text);
    void ClearStatus();
    QStringList statusLines() const;

    // The popup of an interval block's current message, for the window.
    void OfferPopup(const QString& message);

    // How far the window has taken the status box and the popups.
    struct StatusRead {
        quint64 generation = 0;
        qint64 lines = 0;
        quint64 popups = 0;
    };
    // What came since: whether the box was cleared first, the lines after,
    // and the last popup offered. nullopt while another thread holds the log.
    struct StatusNews {
        bool cleared = false;
        QStringList lines;
        std::optional<QString> popup;
    };
    std::optional<StatusNews> TakeStatus(StatusRead& read) const;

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
    QStringList m_status;
    // Lines dropped from the front since the box was last cleared, and the
    // number of clears.
    qint64 m_dropped = 0;
    quint64 m_generation = 0;
    QString m_popup;
    quint64 m_popups = 0;
    QString m_current;
    QDate m_lastPrune;
};

} // namespace zd::zoltbot

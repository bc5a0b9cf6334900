#pragma once
// The background task without its window: what it loads, the Start and Stop
// actions and the work cycle of each timer tick. The window owns one
// session, drives its timer and shows what the session reports.
//
// The window's ticks run the cycle on a thread of the session's own, so
// that the window answers while the cycle reads the database, waits for the
// driver and the FTP server or records what the scales took. The cycle has
// connections, texts and library objects of its own for that; the window's
// Start, Stop and settings touch only what they share with it under a lock.
// A tick that comes while a cycle still runs does nothing: one cycle at a
// time, and every way out of a cycle leaves the session idle again.
#include "platform/db.h"
#include "platform/ftp.h"
#include "task/core/CycleSchedule.h"
#include "task/core/FileTimes.h"
#include "task/core/HostImports.h"
#include "task/core/ScaleSync.h"
#include "task/core/TaskFolders.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskSettings.h"

#include "common/ErrorReporter.h"

#include <QDateTime>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

namespace zd::zoltbot {

class FtpExchange;
class TaskTexts;

class TaskSession {
public:
    // The lock of the one running task of a user session.
    static constexpr const char* kInstanceLock = "Zoltbot.lock";

    struct Parts {
        std::unique_ptr<HostConverter> converter;
        std::unique_ptr<ScaleExchange> exchange;
        std::unique_ptr<FileTimes> times;
        ftp::Options ftpOptions;
    };
    // The library objects, the file system's times and FTP on port 21.
    static Parts LibraryParts();

    TaskSession(TaskFolders folders, Parts parts);
    ~TaskSession();

    // Opens the language and the main database, reads the settings, the FTP
    // settings, the retrieve times and the schedule row. False when the
    // schedule table has no row (the settings dialog should open).
    bool Load();
    // Closes the databases.
    void Unload();

    // The Start and Stop actions.
    void Start();
    void Stop();
    bool started() const { return m_started; }

    // One timer tick on the calling thread: the whole work cycle, unless
    // one is running.
    void Tick();
    // One timer tick on the session's own thread; the calling thread goes
    // on at once. False, and nothing is started, while a cycle runs. When
    // the cycle has ended, the session becomes idle and cycleEnded is
    // called on the thread that made the session.
    bool TickInBackground();
    // Returns once no cycle runs on the session's own thread.
    void WaitForCycle();
    bool busy() const { return m_busy.load(); }

    // What the caller gives: a yield to its event loop while a cycle runs
    // on its thread, and the popup of the current message at the end of an
    // interval block (called on the cycle's thread).
    std::function<void()> yield;
    std::function<void(const QString& message)> popup;
    // Called when a cycle has ended (and the session is idle again).
    std::function<void()> cycleEnded;

    // The settings dialog's OK.
    void ApplySettings(const ScheduleRow& row, const QStringList& retrieveTimes, bool retrieveEditable);

    // The compaction at the change of the business day; reported.
    bool CompactJetDatabase();

    const TaskFolders& folders() const { return m_folders; }
    TaskLog& log() { return m_log; }
    // The window's texts and connections; the cycle has its own.
    const TaskTexts& texts() const { return *m_texts; }
    const TaskSettings& settings() const { return m_settings; }
    const ScheduleRow& schedule() const { return m_row; }
    const QStringList& retrieveTimes() const { return m_retrieveTimes; }
    bool scheduleLoaded() const { return m_row.id != 0; }
    db::Database& mainDb() { return m_main; }
    db::Database& languageDb() { return m_language; }
    // The cycle's connection to the main database.
    db::Database& cycleDb() { return m_cycleMain; }
    CycleSchedule& cycle() { return m_cycle; }
    HostImports& imports() { return *m_imports; }
    ScaleSync& sync() { return *m_sync; }
    FtpExchange& ftp() { return *m_ftp; }
    const FileTimes& fileTimes() const { return *m_parts.times; }

    // A failed compaction waits this long before it is tried again.
    static constexpr int kCompactRetryMinutes = 15;

private:
    void runCycle();
    void cycle(const QDateTime& now);
    void intervalBlock(const QDateTime& now);
    void doYield();
    void startWorker();
    void stopWorker();

    TaskFolders m_folders;
    Parts m_parts;
    TaskLog m_log;
    // Each side reports its missing texts through a reporter of its own.
    ErrorReporter m_textsReporter;
    ErrorReporter m_cycleTextsReporter;
    db::Database m_language;
    db::Database m_main;
    std::unique_ptr<TaskTexts> m_texts;
    db::Database m_cycleLanguage;
    db::Database m_cycleMain;
    std::unique_ptr<TaskTexts> m_cycleTexts;
    TaskSettings m_settings;
    // The schedule, the retrieve times and the cycle's clock, which the
    // window's Start and settings change while a cycle reads them.
    mutable std::mutex m_stateLock;
    ScheduleRow m_row;
    QStringList m_retrieveTimes;
    CycleSchedule m_cycle;
    std::unique_ptr<HostImports> m_imports;
    std::unique_ptr<ScaleSync> m_sync;
    std::unique_ptr<FtpExchange> m_ftp;
    bool m_started = false;
    std::atomic<bool> m_busy {false};
    QDateTime m_startedAt;
    bool m_compactPending = false;
    QDateTime m_compactRetryAt;
    // A clear of SCALE_TRDATA failed: until one works, the scales keep
    // records the table no longer holds, so it is tried at every interval.
    bool m_traceClearPending = false;

    // The thread that made the session receives the end of each cycle; the
    // cycles run on the worker thread.
    std::unique_ptr<QObject> m_home;
    std::unique_ptr<QThread> m_worker;
    std::unique_ptr<QObject> m_workerContext;
    std::mutex m_runLock;
    std::condition_variable m_runDone;
    bool m_running = false;
};

} // namespace zd::zoltbot

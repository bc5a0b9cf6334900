/*
 * Runs the unattended task's work cycle. Load must come first: it opens both databases twice, for
 * the session's own thread and for the cycle, and builds the import, sync and FTP parts. Tick runs
 * a cycle on the calling thread, TickInBackground on a worker thread kept for later cycles, and
 * m_busy admits one at a time. A cycle handles the day change and compaction, then the retrieve
 * times, then the interval block. The schedule row, retrieve times and cycle state are shared
 * under m_stateLock, since settings may change while a cycle runs.
 */
#include "task/core/TaskSession.h"

#include "common/ErrorTexts.h"
#include "common/MainSettings.h"
#include "platform/clock.h"
#include "task/core/Compaction.h"
#include "task/core/FtpExchange.h"
#include "task/core/HostImports.h"
#include "task/core/LibraryObjects.h"
#include "task/core/ScheduleStore.h"
#include "task/core/ScaleSync.h"
#include "task/core/TaskTexts.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <exception>

namespace zd::zoltbot {
namespace {

// The session that became busy is idle again at the end of the scope,
// whichever way the scope is left.
class IdleAtEnd {
public:
    explicit IdleAtEnd(std::atomic<bool>& busy) : m_busy(busy) {}
    ~IdleAtEnd() { m_busy = false; }
    IdleAtEnd(const IdleAtEnd&) = delete;
    IdleAtEnd& operator=(const IdleAtEnd&) = delete;

private:
    std::atomic<bool>& m_busy;
};

} // namespace

TaskSession::Parts TaskSession::LibraryParts()
{
    Parts parts;
    parts.converter = std::make_unique<LibraryConverter>();
    parts.exchange = std::make_unique<LibraryExchange>();
    parts.times = std::make_unique<FileTimes>();
    return parts;
}

TaskSession::TaskSession(TaskFolders folders, Parts parts)
    : m_folders(std::move(folders)),
      m_parts(std::move(parts)),
      m_log(m_folders.logFolder),
      m_textsReporter(m_log.reporter().options()),
      m_cycleTextsReporter(m_log.reporter().options()),
      m_home(std::make_unique<QObject>())
{
    // The file times may be left out; the converter and the exchange are used without a check and
    // must be given.
    if (!m_parts.times)
        m_parts.times = std::make_unique<FileTimes>();
}

TaskSession::~TaskSession()
{
    // The worker ends before Unload closes the connections that its cycle uses.
    stopWorker();
    Unload();
}

// True only when a schedule row was read. A database that cannot be opened is logged and loading
// goes on, so the cycle's parts are there in any case.
bool TaskSession::Load()
{
    // Settings and host files are read in the shop's code page from the first.
    MainSettings::read(m_folders.mainIni).applyAnsiCodePage(m_log.reporter());
    // Only this task compacts; a copy from a compaction cut short is of no use.
    Compaction::RemoveLeftovers(m_folders.mainDb);
    // The resume pointer of an import cut short after its commit.
    m_parts.converter->SettleKeptPointer();
    // The cycle's connection is tried only when the first one opened, so a missing file is
    // reported once, not twice.
    if (!m_language.open(m_folders.languageDb))
        m_log.ShowError(QStringLiteral("OpenLngDBConn(True)"), m_language.lastError());
    else if (!m_cycleLanguage.open(m_folders.languageDb))
        m_log.ShowError(QStringLiteral("OpenLngDBConn(True)"), m_cycleLanguage.lastError());
    if (!m_main.open(m_folders.mainDb))
        m_log.ShowError(QStringLiteral("OpenDBConn(True)"), m_main.lastError());
    else if (!m_cycleMain.open(m_folders.mainDb))
        m_log.ShowError(QStringLiteral("OpenDBConn(True)"), m_cycleMain.lastError());
    m_settings = TaskSettings::read(m_folders.mainIni);
    m_texts = std::make_unique<TaskTexts>(m_language, m_settings.language, &m_textsReporter);
    // The cycle has its own texts, on its own connection and reporter, so that it shares neither
    // with the window's thread.
    m_cycleTexts = std::make_unique<TaskTexts>(m_cycleLanguage, m_settings.language, &m_cycleTextsReporter);
    ErrorTexts::installFrom(m_language, m_settings.language);

    m_imports =
        std::make_unique<HostImports>(m_folders.convertIni, *m_parts.converter, *m_parts.times, m_log, *m_cycleTexts);
    m_sync = std::make_unique<ScaleSync>(m_cycleMain, *m_parts.exchange, m_folders.programFolder, m_log, *m_cycleTexts);
    m_ftp = std::make_unique<FtpExchange>(m_folders, FtpSettings::Read(m_folders.ftpIni, &m_log), m_log,
                                          *m_cycleTexts, m_parts.ftpOptions);

    std::lock_guard guard(m_stateLock);
    m_retrieveTimes = TaskSettings::ReadRetrieveTimes(m_folders.convertIni);
    QString error;
    if (const auto row = ScheduleStore::Load(m_main, &error)) {
        m_row = *row;
        return true;
    }
    if (!error.isEmpty())
        m_log.ShowError(QStringLiteral("LoadRealTimeTask()"), error);
    return false;
}

void TaskSession::Unload()
{
    // A background cycle may still be using the cycle's connections, so it has to finish before
    // they close.
    WaitForCycle();
    m_cycleMain.close();
    m_cycleLanguage.close();
    m_main.close();
    m_language.close();
}

void TaskSession::Start()
{
    m_log.clearCurrentMessage();
    const QDateTime now = Clock::now();
    m_started = true;
    m_startedAt = now;
    {
        // The lock covers only the cycle state and is released before the message is reported,
        // which may have to wait for the disk.
        std::lock_guard guard(m_stateLock);
        m_cycle.Started(now);
    }
    m_log.Report(m_texts->global(QStringLiteral("msgStarted")));
}

void TaskSession::Stop()
{
    m_log.clearCurrentMessage();
    // Remembered before the flag is cleared: a stop without a start reports the stop but no hours.
    const bool wasStarted = m_started;
    m_started = false;
    m_log.Report(m_texts->global(QStringLiteral("msgStopped")));
    if (wasStarted)
        m_log.Report(m_texts->global(QStringLiteral("msgHoursRun"))
                         .replace(QStringLiteral("%1"),
                                  QString::number(CycleSchedule::HoursRun(m_startedAt, Clock::now()))));
}

void TaskSession::ApplySettings(const ScheduleRow& row, const QStringList& retrieveTimes, bool retrieveEditable)
{
    std::lock_guard guard(m_stateLock);
    m_row = row;
    // When the list could not be edited, the dialog's list was never loaded; taking it would wipe
    // the times read by Load.
    if (retrieveEditable)
        m_retrieveTimes = retrieveTimes;
}

void TaskSession::doYield()
{
    // A cycle on the session's own thread keeps no window waiting.
    if (yield && QThread::currentThread() == m_home->thread())
        yield();
}

void TaskSession::Tick()
{
    // The exchange tests and claims the session in one step, so two callers cannot both find it
    // idle. Before Load there are no texts, and nothing runs.
    if (!m_texts || m_busy.exchange(true))
        return;
    {
        // The inner scope makes the session idle before cycleEnded is called, so the callback may
        // start the next cycle.
        IdleAtEnd idle(m_busy);
        runCycle();
    }
    if (cycleEnded)
        cycleEnded();
}

// False when nothing was loaded or a cycle is still under way; true means that one was queued, not
// that it has finished.
bool TaskSession::TickInBackground()
{
    if (!m_texts || m_busy.exchange(true))
        return false;
    startWorker();
    {
        // Set before the work is posted, so that a WaitForCycle called right afterwards already
        // waits for it.
        std::lock_guard guard(m_runLock);
        m_running = true;
    }
    QMetaObject::invokeMethod(
        m_workerContext.get(),
        [this] {
            runCycle();
            // Posted before the cycle counts as ended, so that the session
            // is still whole when it is posted; dropped if the session ends
            // first.
            QMetaObject::invokeMethod(
                m_home.get(),
                [this] {
                    // m_busy is cleared here, on the session's own thread, while m_running ends on
                    // the worker. Between the two WaitForCycle may return, yet a new tick is still
                    // refused until this call has run.
                    m_busy = false;
                    if (cycleEnded)
                        cycleEnded();
                },
                Qt::QueuedConnection);
            {
                std::lock_guard guard(m_runLock);
                m_running = false;
            }
            m_runDone.notify_all();
        },
        Qt::QueuedConnection);
    return true;
}

void TaskSession::WaitForCycle()
{
    // The condition is checked under the lock, so a cycle that ended earlier returns at once and a
    // notification cannot be missed.
    std::unique_lock lock(m_runLock);
    m_runDone.wait(lock, [this] { return !m_running; });
}

void TaskSession::startWorker()
{
    if (m_worker)
        return;
    m_worker = std::make_unique<QThread>();
    m_worker->setObjectName(QStringLiteral("Zoltbot cycle"));
    m_workerContext = std::make_unique<QObject>();
    // Calls queued to this object run on the thread it lives in; without the move the cycle would
    // run on the thread that made it.
    m_workerContext->moveToThread(m_worker.get());
    m_worker->start();
}

void TaskSession::stopWorker()
{
    if (!m_worker)
        return;
    // The order matters: the cycle ends, then the event loop, then the thread. Only then is the
    // context object deleted, as no event can reach it any more.
    WaitForCycle();
    m_worker->quit();
    m_worker->wait();
    m_workerContext.reset();
    m_worker.reset();
}

void TaskSession::runCycle()
{
    // A standard exception ends this cycle only. It is logged instead of leaving the worker's
    // event loop, and the log files are still pruned.
    try {
        cycle(Clock::now());
    } catch (const std::exception& e) {
        m_log.ShowError(QStringLiteral("timEvents()"), QString::fromLocal8Bit(e.what()));
    }
    // The log folder is looked at once a day, not at every tick.
    m_log.PruneOnceADay(Clock::now(), *m_parts.times, m_cycleTexts->global(QStringLiteral("msgOldLogDeleted")));
}

bool TaskSession::CompactJetDatabase()
{
    // The cycle holds no handle on the file meanwhile; the libraries open
    // theirs for one call at a time, and the window's idle connection does
    // not keep the compaction from its work.
    m_cycleMain.close();
    const Compaction::Outcome outcome = Compaction::CompactDatabase(m_folders.mainDb, true);
    // Reopened before the outcome is looked at, because the rest of the cycle needs the connection
    // after a failure too.
    if (!m_cycleMain.open(m_folders.mainDb))
        m_log.ShowError(QStringLiteral("OpenDBConn(True)"), m_cycleMain.lastError());
    if (!outcome.ok) {
        m_log.Do_Log(QStringLiteral("CompactJetDatabase\u3000(%1,True)").arg(m_folders.mainDb));
        m_log.ShowError(QStringLiteral("CompactJetDatabase(%1,True)").arg(m_folders.mainDb), outcome.error);
        return false;
    }
    return true;
}

void TaskSession::cycle(const QDateTime& now)
{
    m_log.clearCurrentMessage();
    const TaskSettings mode = m_settings;

    bool dayChanged = false;
    {
        std::lock_guard guard(m_stateLock);
        // The change is asked for before the date moves on to today, and both happen under one
        // lock so that Start cannot come between them.
        dayChanged = m_cycle.DayChanged(now);
        m_cycle.SetBusinessDate(now.date());
    }
    if (dayChanged) {
        m_log.ClearStatus();
        m_log.Report(m_cycleTexts->global(QStringLiteral("msgBusinessDayChanged")));
        // With the retry time set to now, the test below passes in this same cycle and compaction
        // starts at once.
        m_compactPending = true;
        m_compactRetryAt = now;
    }
    if (m_compactPending && now >= m_compactRetryAt) {
        if (CompactJetDatabase()) {
            m_compactPending = false;
            m_log.Report(m_cycleTexts->global(QStringLiteral("msgCompactDone")));
        } else {
            // Tried again later the same day, until it works.
            m_compactRetryAt = now.addSecs(kCompactRetryMinutes * 60);
            m_log.Report(m_cycleTexts->global(QStringLiteral("msgCompactFailed")));
        }
    }

    std::optional<CycleSchedule::MinuteWindow> window;
    QStringList retrieveTimes;
    {
        std::lock_guard guard(m_stateLock);
        // The step is taken in every transfer mode, not just with trace work. The list is copied
        // so that the upload can run without the lock while ApplySettings replaces the original.
        window = m_cycle.TakeMinuteStep(now);
        retrieveTimes = m_retrieveTimes;
    }
    if (window && mode.traceWork()) {
        QStringList bad;
        const int due = RetrieveTimes::FirstDue(retrieveTimes, *window, &bad);
        if (!bad.isEmpty())
            m_log.ShowError(QStringLiteral("UploadTransactionFiles()"),
                            QStringLiteral("not a time of day: %1").arg(bad.join(QStringLiteral(", "))));
        // One upload serves the whole window, however many retrieve times fall into it.
        if (due > 0)
            m_ftp->UploadTransactionFiles([this] { m_sync->RetrieveTraceabilityRecordData(); },
                                          [this] { doYield(); });
    }

    bool intervalDue = false;
    {
        std::lock_guard guard(m_stateLock);
        // The interval is read at each cycle, so one changed through ApplySettings counts from the
        // next cycle on.
        intervalDue = m_cycle.TakeInterval(now, m_row.interval);
    }
    if (intervalDue)
        intervalBlock(now);
}

void TaskSession::intervalBlock(const QDateTime& now)
{
    const TaskSettings mode = m_settings;
    if (mode.hostWork()) {
        m_imports->ImportUpdateData();
        m_imports->ImportFulldata();
        doYield();
    }
    if (mode.traceWork()) {
        // A clear that failed in an earlier block is tried again first. The flag drops only on
        // success, so the clear is repeated in each block with trace work until it works.
        if (m_traceClearPending && m_sync->ClearSuccessfulScale())
            m_traceClearPending = false;
        // Out-of-date trace rows go once a calendar day.
        if (!HostImports::IsSameDayAsNow(m_imports->GetTraceDelLegacyTime(), now)) {
            const qint32 removed = m_parts.converter->DelLegacyTrace();
            doYield();
            if (removed > 0) {
                const bool cleared = m_sync->ClearSuccessfulScale();
                // Success here also settles a clear left over from before; failure leaves it for
                // the next block.
                m_traceClearPending = !cleared;
                m_log.Report(m_cycleTexts->global(cleared ? QStringLiteral("msgLegacyTraceRemoved")
                                                          : QStringLiteral("msgLegacyTraceClearFailed")));
            }
            // Stamped even when no row was removed; otherwise the removal would run again in every
            // block of the day.
            m_imports->SetTraceDelLegacyTime(HostImports::StampText(now));
        }
        // The download comes before the import, which runs whether or not a file was fetched.
        if (m_ftp->DownloadTraceDataFileFromFTPServer())
            m_log.Report(m_cycleTexts->global(QStringLiteral("msgTraceFileFetched")));
        const qint16 imported = m_imports->ImportTraceData();
        doYield();
        if (imported > 0) {
            // Every scale takes all traceability data again.
            if (!m_sync->ClearSuccessfulScale())
                m_traceClearPending = true;
            doYield();
            const qint32 exported = m_parts.exchange->ExportTraceDataToCSV();
            m_log.Report(m_cycleTexts->global(exported > 0 ? QStringLiteral("msgTraceExported")
                                                           : QStringLiteral("msgTraceNotExported")));
        }
    }
    if (mode.hostWork()) {
        if (m_sync->AnyPlu())
            m_sync->SyncPLUDataToScale();
        // The update file is checked even when there is no PLU to send, and after the sending when
        // there is.
        m_imports->CheckUpdateFile(now);
        doYield();
    }
    if (mode.traceWork()) {
        m_sync->SyncTraceDataToScale();
        doYield();
    }
    // Each Report replaces the current message, so the popup shows the last one since the cycle
    // began; failures sent to ShowError do not count. The callback runs on the cycle's thread,
    // which is the worker for a background tick.
    if (const QString message = m_log.currentMessage(); !message.isEmpty() && popup)
        popup(message);
}

} // namespace zd::zoltbot

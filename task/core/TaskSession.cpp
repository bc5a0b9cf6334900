#include "task/core/TaskSession.h"

#include "platform/clock.h"
#include "task/core/Compaction.h"
#include "task/core/FtpExchange.h"
#include "task/core/HostImports.h"
#include "task/core/LibraryObjects.h"
#include "task/core/ScheduleStore.h"
#include "task/core/ScaleSync.h"
#include "task/core/TaskTexts.h"

#include <exception>

namespace zd::zoltbot {
namespace {

// The session is busy from here to the end of the scope, whichever way the
// scope is left.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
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
    : m_folders(std::move(folders)), m_parts(std::move(parts)), m_log(m_folders.logFolder)
{
    if (!m_parts.times)
        m_parts.times = std::make_unique<FileTimes>();
}

TaskSession::~TaskSession()
{
    Unload();
}

bool TaskSession::Load()
{
    if (!m_language.open(m_folders.languageDb))
        m_log.ShowError(QStringLiteral("OpenLngDBConn(True)"), m_language.lastError());
    if (!m_main.open(m_folders.mainDb))
        m_log.ShowError(QStringLiteral("OpenDBConn(True)"), m_main.lastError());
    m_settings = TaskSettings::read(m_folders.mainIni);
    m_texts = std::make_unique<TaskTexts>(m_language, m_settings.language, &m_log.reporter());

    m_imports = std::make_unique<HostImports>(m_folders.convertIni, *m_parts.converter, *m_parts.times, m_log, *m_texts);
    m_sync = std::make_unique<ScaleSync>(m_main, *m_parts.exchange, m_folders.programFolder, m_log, *m_texts);
    m_ftp = std::make_unique<FtpExchange>(m_folders, FtpSettings::Read(m_folders.ftpIni, &m_log), m_log, *m_texts,
                                          m_parts.ftpOptions);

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
    m_main.close();
    m_language.close();
}

void TaskSession::Start()
{
    m_log.clearCurrentMessage();
    const QDateTime now = Clock::now();
    m_started = true;
    m_startedAt = now;
    m_cycle.Started(now);
    m_log.Report(m_texts->global(QStringLiteral("msgStarted")));
}

void TaskSession::Stop()
{
    m_log.clearCurrentMessage();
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
    m_row = row;
    if (retrieveEditable)
        m_retrieveTimes = retrieveTimes;
}

void TaskSession::doYield()
{
    if (yield)
        yield();
}

void TaskSession::Tick()
{
    if (m_busy || !m_texts)
        return;
    {
        BusyScope scope(m_busy);
        try {
            cycle(Clock::now());
        } catch (const std::exception& e) {
            m_log.ShowError(QStringLiteral("timEvents()"), QString::fromLocal8Bit(e.what()));
        }
    }
    // The log folder is looked at once a day, not at every tick.
    m_log.PruneOnceADay(Clock::now(), *m_parts.times, m_texts->global(QStringLiteral("msgOldLogDeleted")));
    if (cycleEnded)
        cycleEnded();
}

bool TaskSession::CompactJetDatabase()
{
    // The task holds no handle on the file meanwhile; the libraries open
    // theirs for one call at a time.
    m_main.close();
    const Compaction::Outcome outcome = Compaction::CompactDatabase(m_folders.mainDb, true);
    if (!m_main.open(m_folders.mainDb))
        m_log.ShowError(QStringLiteral("OpenDBConn(True)"), m_main.lastError());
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

    if (m_cycle.DayChanged(now)) {
        m_log.ClearStatus();
        m_log.Report(m_texts->global(QStringLiteral("msgBusinessDayChanged")));
        m_compactPending = true;
        m_compactRetryAt = now;
    }
    m_cycle.SetBusinessDate(now.date());
    if (m_compactPending && now >= m_compactRetryAt) {
        if (CompactJetDatabase()) {
            m_compactPending = false;
            m_log.Report(m_texts->global(QStringLiteral("msgCompactDone")));
        } else {
            // Tried again later the same day, until it works.
            m_compactRetryAt = now.addSecs(kCompactRetryMinutes * 60);
            m_log.Report(m_texts->global(QStringLiteral("msgCompactFailed")));
        }
    }

    if (const auto window = m_cycle.TakeMinuteStep(now); window && mode.traceWork()) {
        QStringList bad;
        const int due = RetrieveTimes::FirstDue(m_retrieveTimes, *window, &bad);
        if (!bad.isEmpty())
            m_log.ShowError(QStringLiteral("UploadTransactionFiles()"),
                            QStringLiteral("not a time of day: %1").arg(bad.join(QStringLiteral(", "))));
        if (due > 0)
            m_ftp->UploadTransactionFiles([this] { m_sync->RetrieveTraceabilityRecordData(); },
                                          [this] { doYield(); });
    }

    if (m_cycle.TakeInterval(now, m_row.interval))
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
        // Out-of-date trace rows go once a calendar day.
        if (!HostImports::IsSameDayAsNow(m_imports->GetTraceDelLegacyTime(), now)) {
            const qint32 removed = m_parts.converter->DelLegacyTrace();
            doYield();
            if (removed > 0) {
                m_sync->ClearSuccessfulScale();
                m_log.Report(m_texts->global(QStringLiteral("msgLegacyTraceRemoved")));
            }
            m_imports->SetTraceDelLegacyTime(HostImports::StampText(now));
        }
        if (m_ftp->DownloadTraceDataFileFromFTPServer())
            m_log.Report(m_texts->global(QStringLiteral("msgTraceFileFetched")));
        const qint16 imported = m_imports->ImportTraceData();
        doYield();
        if (imported > 0) {
            // Every scale takes all traceability data again.
            m_sync->ClearSuccessfulScale();
            doYield();
            const qint32 exported = m_parts.exchange->ExportTraceDataToCSV();
            m_log.Report(m_texts->global(exported > 0 ? QStringLiteral("msgTraceExported")
                                                      : QStringLiteral("msgTraceNotExported")));
        }
    }
    if (mode.hostWork()) {
        if (m_sync->AnyPlu())
            m_sync->SyncPLUDataToScale();
        m_imports->CheckUpdateFile(now);
        doYield();
    }
    if (mode.traceWork()) {
        m_sync->SyncTraceDataToScale();
        doYield();
    }
    if (!m_log.currentMessage().isEmpty() && popup)
        popup(m_log.currentMessage());
}

} // namespace zd::zoltbot

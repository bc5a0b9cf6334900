#pragma once
// Running the console scale driver KVZ for one exchange: its argument list
// over the scale table, the run itself (hidden, in the library's folder,
// waited for while the host's event loop keeps running) and the reading of
// its "result" file back into the scale table.
//
// The wait ends when the driver process ends, or when the run is stopped or
// has taken longer than the time-out and the driver is ended; a scale that
// "result" does not name keeps the exit code -1 (or, in a run that was
// ended, kStoppedExitCode), so it counts as failed.
#include "exchange/link/ScaleTargets.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

namespace zd {
class DailyLog;
class ErrorReporter;
}

namespace zd::zoltlink {

// One line of the driver's "result" file.
struct ResultEntry {
    QString IP;
    qint16 FileNo = 0;      // the second field read as hexadecimal
    qint32 ExitCode = 0;
    qint32 Port = 0;        // 0 when the line has no port field
    qint32 Records = 0;     // the fifth field; 0 when missing
};

struct ResultFileContent {
    std::vector<ResultEntry> entries;
    // Set when a line could not be read; the lines before it are kept.
    std::optional<QString> error;
};

class DriverRun {
public:
    // The driver's arguments (command word first, "L" appended when the
    // driver should log) over the targets still in the run; empty when no
    // target gives an argument group.
    //   RDF, DELF: file number, address, port per target
    //   WT:        "<address>.<file number>.DAT", port per target
    //   DELR:      file number, key, address, port per non-zero key
    static QStringList MultiParameter(const QString& command, const QString& fileNo,
                                      const std::vector<ScaleTarget>& targets, bool doLog);

    // "KVZ " and the arguments, as the daily log shows the run.
    static QString CommandLineText(const QStringList& arguments);

    // The lines of a result file: fields split at ":", empty lines skipped,
    // a line for the same address as the line before it skipped.
    static ResultFileContent ParseResultText(const QString& text);

    // Sets each target's exit code from the entry of its address and port;
    // an entry without port matches the first target of its address.
    static void ApplyResults(const std::vector<ResultEntry>& entries, ScaleTargetTable& targets);

    // Exit status of the driver process as the driver meant it (a status
    // above 127 is a negative code).
    static int DriverExitCode(int status);
};

// The driver's exit code of a scale it had not finished when its run was
// stopped.
constexpr qint16 kStoppedExitCode = -16;

// The driver of the current exchange. One per thread, owned by the library's
// module state; the result window ends the driver through it.
class DriverRunner {
public:
    struct Options {
        QString folder;            // the library's folder: working folder, exchange files
        QString program;           // absolute path of KVZ
        QString fileNo;            // the file number of the run, as the driver takes it
        int timeoutSeconds = 0;    // bound of the whole run; 0 for none
        const DailyLog* log = nullptr;
        ErrorReporter* reporter = nullptr;
    };

    enum class Outcome {
        NotStarted,     // fewer than two arguments, or the program could not start
        Completed,      // the driver ended and "result" was read
        NoResult,       // the driver ended without a complete "result"
        TimedOut,       // the run took too long and the driver was ended
        Stopped,        // the user stopped the run
    };

    // Deletes "status" and "result", starts the driver, writes its command
    // line to the daily log, sets every target's exit code to -1, waits
    // (polling every 100 ms and yielding to the event loop) and reads
    // "result" into the targets. True when "result" was read (Completed, or
    // Stopped with the driver's "result"). A run stopped or ended at its
    // time bound gives every scale the driver had not finished
    // kStoppedExitCode.
    bool ShellKVZCommandWait(const QStringList& arguments, ScaleTargetTable& targets, quint64 exchangeId,
                             const Options& options);

    Outcome lastOutcome() const { return m_outcome; }
    bool DriverDone() const { return m_driverDone; }
    const std::vector<ResultEntry>& DriverResults() const { return m_results; }
    bool isRunning() const;
    // How long the last driver process ran, from its start to its end.
    qint64 lastRunNanoseconds() const { return m_lastRunNs; }
    // The exchange whose driver runs or ran last.
    quint64 exchangeId() const { return m_exchangeId; }
    // The file number of the run that runs or ran last.
    const QString& fileNo() const { return m_fileNo; }

    // Stops the running driver when it belongs to that exchange: it is asked
    // to end (it then writes "result" with the scales it has finished and
    // every other one as stopped) and ended when it does not within a few
    // seconds. The wait for it returns as soon as it has ended. True when a
    // run of that exchange was running.
    bool StopRun(quint64 exchangeId);
    // True once the running driver was asked to stop.
    bool stopAsked() const { return m_stopAsked; }
    // Stops every driver run of the program, on any thread: for the runs
    // without a result window, which the program's own window stops.
    static void StopEveryRun();

    // Ends the running driver when it belongs to that exchange: 1 when it
    // was ended, 0 when there was nothing of that exchange to end, -1 when
    // ending it failed.
    int KillProcess(quint64 exchangeId);

private:
    // Reads "result" into the results and the targets' exit codes; a line
    // that cannot be read is reported. True.
    bool readResult(const QString& resultPath, const QString& commandLine, ScaleTargetTable& targets,
                    const Options& options);

    static std::atomic<quint64> s_stopEvery;

    QPointer<QProcess> m_process;
    quint64 m_exchangeId = 0;
    QString m_fileNo;
    bool m_stopAsked = false;
    bool m_driverDone = false;
    qint64 m_lastRunNs = 0;
    Outcome m_outcome = Outcome::NotStarted;
    std::vector<ResultEntry> m_results;
};

} // namespace zd::zoltlink

/*
 * Turns the scale table into a KVZ command line, runs KVZ as a child process and puts the exit
 * codes it wrote to "result" back into the table. MultiParameter builds the arguments that
 * ShellKVZCommandWait runs; after the wait, readResult passes the text through ParseResultText and
 * ApplyResults. During the wait m_process points at the child and m_exchangeId names its exchange,
 * which lets StopRun and KillProcess, called meanwhile, reach the right run. StopEveryRun reaches
 * runs on other threads through a shared counter.
 */
#include "exchange/link/DriverRun.h"

#include "common/ChildWait.h"
#include "common/DailyLog.h"
#include "common/ErrorReporter.h"
#include "exchange/link/ExchangeFiles.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>

namespace zd::zoltlink {
namespace {
constexpr int kStartWaitMs = 10000;
constexpr int kKillWaitMs = 5000;

QString text(const char* s)
{
    return QString::fromLatin1(s);
}
} // namespace

// The word is compared in upper case, but the first argument keeps the caller's spelling. For DELR
// with keys 5, 0 and 7 a target gives two groups, one for 5 and one for 7. A word outside the four
// known ones gives no group and so an empty list, which ShellKVZCommandWait does not run.
QStringList DriverRun::MultiParameter(const QString& command, const QString& fileNo,
                                      const std::vector<ScaleTarget>& targets, bool doLog)
{
    QStringList groups;
    const QString word = command.toUpper();
    for (const ScaleTarget& target : targets) {
        if (!target.InRun || target.SC_IP.isEmpty())
            continue;
        const QString port = QString::number(target.Port);
        if (word == text("RDF") || word == text("DELF")) {
            groups << fileNo << target.SC_IP << port;
        } else if (word == text("WT")) {
            groups << ExchangeFiles::ExchangeFileName(target.SC_IP, fileNo) << port;
        } else if (word == text("DELR")) {
            for (qint64 key : target.KeyValues) {
                if (key != 0)
                    groups << fileNo << QString::number(key) << target.SC_IP << port;
            }
        }
    }
    if (groups.isEmpty())
        return {};
    return QStringList{command + (doLog ? text("L") : QString())} + groups;
}

QString DriverRun::CommandLineText(const QStringList& arguments)
{
    QStringList words{text("KVZ")};
    words += arguments;
    return words.join(QLatin1Char(' '));
}

ResultFileContent DriverRun::ParseResultText(const QString& content)
{
    ResultFileContent out;
    QString normalized = content;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString previous;
    int lineNumber = 0;
    for (const QString& line : normalized.split(QLatin1Char('\n'))) {
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(':'));
        // Checked before the other fields are read, so a repeated address cannot raise an error.
        // Two lines in a row for one address with the codes 0 and -6 keep the 0.
        if (fields.size() > 0 && !previous.isNull() && fields.at(0) == previous)
            continue;
        bool fileOk = false;
        bool codeOk = false;
        ResultEntry entry;
        if (fields.size() >= 3) {
            entry.IP = fields.at(0);
            entry.FileNo = static_cast<qint16>(fields.at(1).trimmed().toInt(&fileOk, 16));
            entry.ExitCode = fields.at(2).trimmed().toInt(&codeOk);
        }
        // With fewer than three fields both flags are still false, so a short line ends the
        // reading in the same way as a bad number. A file number of 1F is read as 31.
        if (!fileOk || !codeOk) {
            out.error = QStringLiteral("line %1 of the result file cannot be read: %2").arg(lineNumber).arg(line);
            return out;
        }
        if (fields.size() >= 4)
            entry.Port = fields.at(3).trimmed().toInt();
        if (fields.size() >= 5)
            entry.Records = fields.at(4).trimmed().toInt();
        previous = entry.IP;
        out.entries.push_back(entry);
    }
    return out;
}

void DriverRun::ApplyResults(const std::vector<ResultEntry>& entries, ScaleTargetTable& targets)
{
    for (const ResultEntry& entry : entries) {
        ScaleTarget* target = nullptr;
        // Port 0 means the line had no usable port field, so the address alone decides. The
        // const_cast gives back write access to a row of a table that was passed in as writable.
        if (entry.Port != 0) {
            target = targets.find(entry.IP, entry.Port);
        } else if (const ScaleTarget* first = targets.findByAddress(entry.IP)) {
            target = const_cast<ScaleTarget*>(first);
        }
        if (target && target->InRun)
            target->ExitCode = static_cast<qint16>(entry.ExitCode);
    }
}

// An exit status of eight bits turns -13 into 243, and 243 - 256 gives -13 again. Values up to 127
// pass unchanged.
int DriverRun::DriverExitCode(int status)
{
    return status > 127 ? status - 256 : status;
}

// A counter and not a flag, so it needs no reset: a run compares it with the value it had at its
// own start.
std::atomic<quint64> DriverRunner::s_stopEvery{0};

bool DriverRunner::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

int DriverRunner::KillProcess(quint64 exchangeId)
{
    if (!isRunning() || exchangeId != m_exchangeId)
        return 0;
    m_process->kill();
    return m_process->waitForFinished(kKillWaitMs) ? 1 : -1;
}

// Sets the flag and returns at once; the wait in ShellKVZCommandWait reads it through
// wait.stopAsked.
bool DriverRunner::StopRun(quint64 exchangeId)
{
    if (!isRunning() || exchangeId != m_exchangeId)
        return false;
    m_stopAsked = true;
    return true;
}

void DriverRunner::StopEveryRun()
{
    ++s_stopEvery;
}

bool DriverRunner::ShellKVZCommandWait(const QStringList& arguments, ScaleTargetTable& targets,
                                       quint64 exchangeId, const Options& options)
{
    m_driverDone = false;
    m_lastRunNs = 0;
    m_outcome = Outcome::NotStarted;
    m_stopAsked = false;
    m_fileNo = options.fileNo;
    // Taken before the process is started, so a StopEveryRun that comes during the start still
    // stops this run.
    const quint64 stopEveryAtStart = s_stopEvery.load();
    // A word and at least one argument group, or nothing is run.
    if (arguments.size() < 2)
        return false;

    const QString commandLine = DriverRun::CommandLineText(arguments);
    const QString statusPath = paths::join(options.folder, text("status"));
    const QString resultPath = paths::join(options.folder, text("result"));
    // A "result" left over from an earlier run could be taken for the outcome of this one if the
    // driver wrote none.
    QFile::remove(statusPath);
    QFile::remove(resultPath);

    QProcess process;
    process.setProgram(options.program);
    process.setArguments(arguments);
    process.setWorkingDirectory(options.folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (options.log)
        options.log->Do_Log(commandLine);
    if (!process.waitForStarted(kStartWaitMs)) {
        if (options.reporter)
            options.reporter->report(QStringLiteral("ShellKVZCommandWait(%1)").arg(commandLine),
                                     QStringLiteral("the driver %1 could not be started: %2")
                                         .arg(options.program, process.errorString()));
        return false;
    }
    // process is a local object, so the pointer is set just for the wait and cleared right after
    // it; isRunning, StopRun and KillProcess depend on it.
    m_process = &process;
    m_exchangeId = exchangeId;
    for (ScaleTarget& target : targets.rows())
        target.ExitCode = -1;

    ChildWaitOptions wait;
    // Widened before the multiplication, so a large number of seconds does not overflow an int.
    wait.boundMs = qint64(options.timeoutSeconds) * 1000;
    wait.stopAsked = [this, stopEveryAtStart] { return m_stopAsked || s_stopEvery.load() != stopEveryAtStart; };
    const ChildEnd end = WaitForChild(process, clock, wait);
    m_lastRunNs = clock.nsecsElapsed();
    m_process = nullptr;
    m_driverDone = true;
    m_results.clear();

    if (end != ChildEnd::Finished) {
        // The driver, asked to end, names the scales it had finished in
        // "result" and every other one as stopped.
        const bool read =
            ExchangeFiles::ChResultFile(resultPath) && readResult(resultPath, commandLine, targets, options);
        const bool timedOut = end == ChildEnd::TimedOut;
        m_outcome = timedOut ? Outcome::TimedOut : Outcome::Stopped;
        // Scales in the run that still have -1 after the reading are marked as stopped; rows out
        // of the run keep their -1.
        for (ScaleTarget& target : targets.rows()) {
            if (target.InRun && target.ExitCode == -1)
                target.ExitCode = kStoppedExitCode;
        }
        if (options.log)
            options.log->Do_Log(timedOut ? QStringLiteral("The driver took longer than %1 s and was ended; the scales "
                                                          "it had not finished count as not served.")
                                               .arg(options.timeoutSeconds)
                                         : QStringLiteral("The driver run was stopped; the scales it had not "
                                                          "finished count as not served."));
        // A run ended at its time bound is no completed run.
        return read && !timedOut;
    }
    // The exit code of the process is logged and nothing more; whether the run counts is decided
    // by "result".
    if (options.log && process.exitStatus() == QProcess::NormalExit && process.exitCode() != 0)
        options.log->Do_Log(QStringLiteral("The driver ended with exit code %1.")
                                .arg(DriverRun::DriverExitCode(process.exitCode())));
    if (!ExchangeFiles::ChResultFile(resultPath)) {
        m_outcome = Outcome::NoResult;
        if (options.log)
            options.log->Do_Log(text("The driver ended without a result file; no scale of this run counts as "
                                     "served."));
        return false;
    }

    m_outcome = Outcome::Completed;
    return readResult(resultPath, commandLine, targets, options);
}

// Entries before an unreadable line are applied even though the error is reported. A file that
// cannot be opened is read as empty text: no entries, no error, and the targets keep -1.
bool DriverRunner::readResult(const QString& resultPath, const QString& commandLine, ScaleTargetTable& targets,
                              const Options& options)
{
    QFile file(resultPath);
    QString content;
    if (file.open(QIODevice::ReadOnly))
        content = codepage::fromAnsi(file.readAll());
    const ResultFileContent parsed = DriverRun::ParseResultText(content);
    m_results = parsed.entries;
    DriverRun::ApplyResults(m_results, targets);
    if (parsed.error && options.reporter)
        options.reporter->report(QStringLiteral("ShellKVZCommandWait(%1)").arg(commandLine), *parsed.error);
    return true;
}

} // namespace zd::zoltlink

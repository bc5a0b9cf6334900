/*
 * Runs a Python FTP server as a child process on a temporary home folder, so tests can transfer
 * files over a real connection and then inspect them on disk. start() turns the options into
 * command line arguments and returns true only once the child has printed READY. stop() ends the
 * process but keeps the folder, so files(), read() and log() still work afterwards, until the next
 * start() replaces it.
 */
#include "tests/support/FtpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace zd::test {
namespace {

constexpr int kStartWaitMs = 15000;
constexpr int kStopWaitMs = 5000;

// Debian's own interpreter carries python3-pyftpdlib; one earlier in PATH
// (a virtual environment) may not. ZD_PYTHON overrides both.
QString python()
{
    // A variable that is set but empty counts as unset.
    const QString chosen = qEnvironmentVariable("ZD_PYTHON");
    if (!chosen.isEmpty())
        return chosen;
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
}

QString script()
{
    // ZD_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
    return QStringLiteral(ZD_SOURCE_DIR "/tests/support/ftpserver.py");
}

} // namespace

FtpServer::FtpServer() = default;

FtpServer::~FtpServer()
{
    stop();
}

// Starting again stops the running server first and gives it a new, empty home; files from the
// earlier run are gone.
bool FtpServer::start(const Options& options, QString* error)
{
    stop();
    // error may be null, so the reason is stored only when the caller asked for it.
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return fail(QStringLiteral("no temporary folder for the FTP server"));
    m_home = m_dir->filePath(QStringLiteral("home"));
    m_logPath = m_dir->filePath(QStringLiteral("server.log"));
    if (!QDir().mkpath(m_home) || (options.csvFolder && !QDir(m_home).mkdir(QStringLiteral("CSV"))))
        return fail(QStringLiteral("cannot make the FTP server's home %1").arg(m_home));

    QStringList arguments{script(), QStringLiteral("--address"), options.address, QStringLiteral("--port"),
                          QString::number(options.port), QStringLiteral("--home"), m_home};
    if (!options.user.isEmpty())
        arguments << QStringLiteral("--user") << options.user << QStringLiteral("--password") << options.password;
    if (options.readOnly)
        arguments << QStringLiteral("--read-only");
    if (options.loginDelayMs > 0)
        arguments << QStringLiteral("--login-delay-ms") << QString::number(options.loginDelayMs);
    if (options.dripBytesPerSecond > 0)
        arguments << QStringLiteral("--drip-bytes-per-second") << QString::number(options.dripBytesPerSecond);
    // Zero is a size a test may want announced, so here a negative value means "not set", unlike
    // the delay and speed above, where zero does.
    if (options.announceSize >= 0)
        arguments << QStringLiteral("--announce-size") << QString::number(options.announceSize);
    // Sent as hex because a command line argument cannot carry every byte value, a zero byte for
    // one.
    if (!options.appendAfterSend.isEmpty())
        arguments << QStringLiteral("--append-after-send-hex") << QString::fromLatin1(options.appendAfterSend.toHex());
    if (options.understateSize >= 0)
        arguments << QStringLiteral("--understate-size") << QString::number(options.understateSize);
    if (options.appendAfterSize > 0)
        arguments << QStringLiteral("--append-after-size") << QString::number(options.appendAfterSize)
                  << QStringLiteral("--append-hex") << QString::fromLatin1(options.appendBytes.toHex());

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(python());
    m_process->setArguments(arguments);
    // Errors go to a file, which keeps them apart from the READY line and lets log() read them
    // even after the process has ended.
    m_process->setStandardErrorFile(m_logPath);
    m_process->start();
    if (!m_process->waitForStarted(kStartWaitMs))
        return fail(QStringLiteral("%1 could not be started: %2").arg(python(), m_process->errorString()));

    QByteArray out;
    const QDeadlineTimer deadline(kStartWaitMs);
    // Output is gathered across reads because READY may arrive split, as "REA" and then "DY\n".
    // The loop also ends when the child exits early or 15 seconds have passed, and the log then
    // supplies the reason.
    while (!out.contains("READY\n")) {
        if (m_process->state() == QProcess::NotRunning || deadline.hasExpired()) {
            const QString why = log();
            stop();
            return fail(QStringLiteral("the FTP server on %1:%2 did not start: %3")
                            .arg(options.address)
                            .arg(options.port)
                            .arg(why.trimmed().isEmpty() ? QStringLiteral("no answer") : why.trimmed()));
        }
        // Returns early on new output or on exit; the minimum of 1 ms covers a deadline that ran
        // out since the check above.
        m_process->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        out += m_process->readAllStandardOutput();
    }
    return true;
}

void FtpServer::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // Kills outright, so the server gets no chance to finish a transfer. The wait, at most 5
        // seconds, lets the child end before its QProcess is destroyed.
        m_process->kill();
        m_process->waitForFinished(kStopWaitMs);
    }
    m_process.reset();
}

bool FtpServer::running() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString FtpServer::home() const
{
    return m_home;
}

// Names only, sorted, without subfolders; a missing folder gives an empty list.
QStringList FtpServer::files(const QString& folder) const
{
    return QDir(QDir(m_home).filePath(folder)).entryList(QDir::Files, QDir::Name);
}

// A missing file and an empty one both give an empty array; use files() to tell them apart.
QByteArray FtpServer::read(const QString& relative) const
{
    QFile file(QDir(m_home).filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString FtpServer::log() const
{
    QFile file(m_logPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace zd::test

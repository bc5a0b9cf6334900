/*
 * Finds the configured script, starts it and logs how it ends. Resolve only reads settings and
 * checks the file; Start takes the command it gives. The end arrives later through the process's
 * finished signal, which is passed on as finished(int).
 */
#include "task/core/StartupScript.h"

#include "common/IniValues.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "task/core/TaskLog.h"

#include <QDir>
#include <QFileInfo>

namespace zd::zoltbot {

std::optional<StartupScript::Command> StartupScript::Resolve(const QString& mainIni, const QString& programFolder,
                                                             QString* why)
{
    const QString section = QStringLiteral("Zoltbot");
    // Trimmed, so that a value of blanks counts as no script.
    const QString name =
        ini::readString(mainIni, section, QStringLiteral("StartupScript"), QStringLiteral("MappingDriver.sh"), 1024)
            .trimmed();
    if (name.isEmpty())
        return std::nullopt;
    const QString path = QDir::isAbsolutePath(name) ? name : paths::join(programFolder, name);
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (why)
            *why = QStringLiteral("%1 is not there").arg(path);
        return std::nullopt;
    }
    Command command;
    command.program = info.absoluteFilePath();
    // Quotes keep an argument together: -a "b c" gives the two arguments -a and b c.
    command.arguments = QProcess::splitCommand(
        ini::readString(mainIni, section, QStringLiteral("StartupScriptArguments"), QString(), 4096));
    return command;
}

StartupScript::StartupScript(TaskLog& log, QObject* parent) : QObject(parent), m_log(log)
{
    // After a crash the exit code has no meaning, so -1 is emitted instead.
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit)
            m_log.Do_Log(QStringLiteral("%1 ended abnormally.").arg(m_name));
        else
            m_log.Do_Log(QStringLiteral("%1 ended with exit status %2.").arg(m_name).arg(code));
        emit finished(status == QProcess::CrashExit ? -1 : code);
    });
}

StartupScript::~StartupScript()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_log.Do_Log(QStringLiteral("%1 was still running when the task ended; it was ended.").arg(m_name));
    // Disconnected before the kill; otherwise the handler would log a crash and emit finished from
    // an object that is being destroyed.
    m_process.disconnect(this);
    m_process.kill();
    m_process.waitForFinished(3000);
}

bool StartupScript::Start(const Command& command)
{
    m_name = command.program;
    m_process.setProgram(command.program);
    m_process.setArguments(command.arguments);
    m_process.setWorkingDirectory(QFileInfo(command.program).absolutePath());
    // All three streams go to the null device: the script reads end of file at once, and no output
    // gathers in this process.
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    // Blocks the caller for up to five seconds, but only until the program is running, not until
    // it ends.
    if (!m_process.waitForStarted(5000)) {
        m_log.Do_Log(QStringLiteral("%1 cannot be started: %2").arg(command.program, m_process.errorString()));
        return false;
    }
    m_log.Do_Log(QStringLiteral("%1 started.").arg(command.program));
    return true;
}

} // namespace zd::zoltbot

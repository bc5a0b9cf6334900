#include "ScaleProbes.h"

#include "platform/paths.h"

#include <QProcess>

namespace zd::kitlib {

ScaleProbes::ScaleProbes(QObject* parent)
    : QObject(parent), m_program(defaultProgram()), m_workingFolder(defaultWorkingFolder())
{
}

ScaleProbes::~ScaleProbes()
{
    // Closing the picker neither waits for nor ends its probes: each one is
    // handed over to clean up after itself when it ends.
    for (QProcess* process : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
        if (process->state() == QProcess::NotRunning) {
            delete process;
            continue;
        }
        process->setParent(nullptr);
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    }
}

QString ScaleProbes::defaultProgram()
{
    return paths::join({paths::rootDir(), QString::fromLatin1(paths::kBinDir), QStringLiteral("Echoprobe")});
}

QString ScaleProbes::defaultWorkingFolder()
{
    return paths::join(paths::rootDir(), QString::fromLatin1(paths::kBinDir));
}

void ScaleProbes::start(int index, const QString& address)
{
    auto* process = new QProcess(this);
    process->setProgram(m_program);
    // The address is one argument of its own: nothing in it reaches a shell.
    process->setArguments({address, QStringLiteral("1"), QStringLiteral("1500"), QStringLiteral("0")});
    process->setWorkingDirectory(m_workingFolder);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this,
            [this, process, index](int exitCode, QProcess::ExitStatus status) {
                --m_running;
                process->deleteLater();
                emit probeEnded(index, status == QProcess::NormalExit && exitCode == 0);
            });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            --m_running;
            process->deleteLater();
        }
    });
    ++m_running;
    process->start();
}

} // namespace zd::kitlib

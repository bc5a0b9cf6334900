/*
 * Starts a program while another copy's lock is held and gathers what it did wrong into one text,
 * empty when it behaved. The outer check takes the lock in this process inside a fresh runtime
 * folder, then hands that folder to the inner one, which passes it to the program through its
 * environment.
 */
#include "tests/support/SecondStart.h"

#include "common/SingleInstance.h"
#include "tests/support/RuntimeFolder.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace zd::test {

QString SecondStartFaults(const QString& program, const QString& runtimeFolder)
{
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(program, {});
    if (!second.waitForStarted())
        return QStringLiteral("the program did not start: ") + second.errorString();
    if (!second.waitForFinished(60000)) {
        second.kill();
        // Waits for the killed process to be reaped, so that `second` is not destroyed while it
        // still runs.
        second.waitForFinished();
        return QStringLiteral("the second copy did not end");
    }
    // The faults add up, so one run can name several.
    QString faults;
    if (second.exitStatus() != QProcess::NormalExit)
        faults += QStringLiteral("it crashed; ");
    if (second.exitCode() != 0)
        faults += QStringLiteral("it ended with status %1; ").arg(second.exitCode());
    if (!second.readAllStandardOutput().isEmpty())
        faults += QStringLiteral("it wrote to its output; ");
    return faults;
}

QString SecondStartWhileHeldFaults(const QString& lockName, const QString& program)
{
    // Made before the lock, because the lock's place follows XDG_RUNTIME_DIR, and so destroyed
    // after it.
    RuntimeFolder runtime;
    if (!runtime.isValid())
        return QStringLiteral("no runtime folder could be made");
    SingleInstance running(lockName);
    if (running.tryAcquire() != SingleInstance::Result::Acquired)
        return QStringLiteral("this process could not take the lock ") + lockName;
    QString faults = SecondStartFaults(program, runtime.path());
    if (!running.isHeld())
        faults += QStringLiteral("the running copy lost its lock; ");
    return faults;
}

} // namespace zd::test

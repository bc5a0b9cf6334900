#include "tests/support/SecondStart.h"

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
        second.waitForFinished();
        return QStringLiteral("the second copy did not end");
    }
    QString faults;
    if (second.exitStatus() != QProcess::NormalExit)
        faults += QStringLiteral("it crashed; ");
    if (second.exitCode() != 0)
        faults += QStringLiteral("it ended with status %1; ").arg(second.exitCode());
    if (!second.readAllStandardOutput().isEmpty())
        faults += QStringLiteral("it wrote to its output; ");
    return faults;
}

} // namespace zd::test

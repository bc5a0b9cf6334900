// The task runs once per user session: a second start ends at once, without
// a window or a message, and leaves the running one alone.
#include "common/SingleInstance.h"
#include "task/core/TaskSession.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ZoltbotInstance, ASecondStartEndsAtOnceWithoutAWord)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    {
        // This process plays the running task.
        zd::SingleInstance running(QString::fromLatin1(zd::zoltbot::TaskSession::kInstanceLock));
        ASSERT_EQ(running.tryAcquire(), zd::SingleInstance::Result::Acquired);

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(ZOLTBOT_PROGRAM), {});
        ASSERT_TRUE(second.waitForStarted());
        // A copy that did not end would sit in its window; the wait only
        // keeps the test from hanging then.
        const bool ended = second.waitForFinished(60000);
        if (!ended) {
            second.kill();
            second.waitForFinished();
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(running.isHeld());
    }
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace

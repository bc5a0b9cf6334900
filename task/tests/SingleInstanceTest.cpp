// The task runs once per user session: a second start ends at once, without
// a window or a message, and leaves the running one alone.
#include "common/SingleInstance.h"
#include "task/core/TaskSession.h"
#include "tests/support/SecondStart.h"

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
        EXPECT_EQ(zd::test::SecondStartFaults(QStringLiteral(ZOLTBOT_PROGRAM), runtime.path()), QString());
        EXPECT_TRUE(running.isHeld());
    }
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace

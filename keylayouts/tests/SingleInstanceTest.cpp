// A second start of the editor while one runs ends at once, without a window.
#include "common/SingleInstance.h"
#include "keylayouts/model/PadmapSession.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PadmapSingleInstance, ASecondStartEndsAtOnce)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    {
        // This process plays the running copy.
        zd::SingleInstance running(QString::fromLatin1(zd::padmap::PadmapSession::kInstanceLock));
        ASSERT_EQ(running.tryAcquire(), zd::SingleInstance::Result::Acquired);
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(PADMAP_PROGRAM), {});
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
    }
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace

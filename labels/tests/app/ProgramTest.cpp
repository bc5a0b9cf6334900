// The program itself: one running copy per user, and a start on a root
// made by the suite that ends in the main window.
#include "common/SingleInstance.h"
#include "labels/app/TagcraftProgram.h"
#include "labels/app/frmMain.h"
#include "labels/model/DesignerServices.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zd;
using namespace zd::tagcraft;

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_runtime.isValid());
        m_saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    void TearDown() override
    {
        if (m_saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_saved);
    }

    QTemporaryDir m_runtime;
    QByteArray m_saved;
};

TEST_F(ProgramTest, ASecondStartEndsAtOnceWithoutAWord)
{
    // This process plays the running copy.
    SingleInstance running(QString::fromLatin1(TagcraftProgram::kInstanceLock));
    ASSERT_EQ(running.tryAcquire(), SingleInstance::Result::Acquired);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TAGCRAFT_PROGRAM), {});
    ASSERT_TRUE(second.waitForStarted());
    // A copy that did not end would sit in its main window; the wait only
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
}

TEST_F(ProgramTest, AStartOnARootShowsTheMainWindowAndHoldsTheLock)
{
    zd::test::TempRoot root;
    ASSERT_TRUE(root.ok());
    TagcraftProgram program(root.binDir());
    ASSERT_TRUE(program.Main());
    ASSERT_NE(program.mainWindow(), nullptr);
    EXPECT_TRUE(program.mainWindow()->isVisible());
    EXPECT_EQ(program.services()->fieldList().size(), 22);
    TagcraftProgram second(root.binDir());
    EXPECT_FALSE(second.Main());
    EXPECT_EQ(second.mainWindow(), nullptr);
}

} // namespace

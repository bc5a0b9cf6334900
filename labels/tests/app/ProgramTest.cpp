// The program itself: one running copy per user, and a start on a root
// made by the suite that ends in the main window.
#include "common/SingleInstance.h"
#include "labels/app/TagcraftProgram.h"
#include "labels/app/frmMain.h"
#include "labels/model/DesignerServices.h"
#include "tests/support/QtApp.h"
#include "tests/support/SecondStart.h"
#include "tests/support/TempRoot.h"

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
        // The locks of the test lie in a folder of its own.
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
    EXPECT_EQ(zd::test::SecondStartFaults(QStringLiteral(TAGCRAFT_PROGRAM), m_runtime.path()), "");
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

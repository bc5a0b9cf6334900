/*
 * Checks the lock that keeps a second copy of the program from running: who gets it, where its
 * file lies, and how a second start behaves while it is held. The fixture supplies a runtime
 * folder that the lock paths are built on.
 */
#include "common/SingleInstance.h"
#include "desk/Startup.h"
#include "tests/support/RuntimeFolder.h"
#include "tests/support/SecondStart.h"


#include <gtest/gtest.h>

using namespace zd::desk;
using zd::SingleInstance;

namespace {
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_runtime.isValid()); }

    zd::test::RuntimeFolder m_runtime;
};
} // namespace

TEST_F(SingleInstanceTest, OneHolderPerLock)
{
    // The lock is contended between objects even inside one process, which lets a single test play
    // two copies. Locks with different names do not disturb one another.
    SingleInstance first("test.lock");
    SingleInstance second("test.lock");
    SingleInstance other("other.lock");
    EXPECT_EQ(SingleInstance::runtimeDir(), m_runtime.path());
    ASSERT_EQ(first.tryAcquire(), SingleInstance::Result::Acquired);
    EXPECT_EQ(first.lockPath(), m_runtime.path() + "/test.lock");
    EXPECT_EQ(second.tryAcquire(), SingleInstance::Result::HeldElsewhere);
    EXPECT_EQ(other.tryAcquire(), SingleInstance::Result::Acquired);
    first.release();
    EXPECT_EQ(second.tryAcquire(), SingleInstance::Result::Acquired);
    EXPECT_TRUE(second.isHeld());
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheLockGoesToTmp)
{
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::runtimeDir(), QStringLiteral("/tmp/zoltdesk-%1").arg(::getuid()));
    // The variable is set here but names a folder that does not exist; this must lead to the same
    // fallback as an unset variable.
    qputenv("XDG_RUNTIME_DIR", (m_runtime.path() + "/missing").toLocal8Bit());
    EXPECT_EQ(SingleInstance::runtimeDir(), QStringLiteral("/tmp/zoltdesk-%1").arg(::getuid()));
}

TEST_F(SingleInstanceTest, ASecondStartEndsAtOnce)
{
    // This process plays the running copy.
    SingleInstance running(QString::fromLatin1(Startup::kInstanceLock));
    ASSERT_EQ(running.tryAcquire(), SingleInstance::Result::Acquired);

    EXPECT_EQ(zd::test::SecondStartFaults(QStringLiteral(ZOLTDESK_PROGRAM), m_runtime.path()), "");
}

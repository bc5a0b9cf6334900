// The tool runs once per user session: a second start ends at once,
// without a window or a message.
#include "common/SingleInstance.h"
#include "conversion/recaster/RecasterSession.h"
#include "tests/support/RuntimeFolder.h"
#include "tests/support/SecondStart.h"

#include <gtest/gtest.h>

namespace {

TEST(RecasterInstance, ASecondStartEndsAtOnceWithoutAWord)
{
    const zd::test::RuntimeFolder runtime;
    ASSERT_TRUE(runtime.isValid());
    // This process plays the running copy.
    zd::SingleInstance running(QString::fromLatin1(zd::recaster::RecasterSession::kInstanceLock));
    ASSERT_EQ(running.tryAcquire(), zd::SingleInstance::Result::Acquired);
    EXPECT_EQ(zd::test::SecondStartFaults(QStringLiteral(RECASTER_PROGRAM), runtime.path()), QString());
}

} // namespace

// The tool runs once per user session: a second start ends at once,
// without a window or a message.
#include "conversion/recaster/RecasterSession.h"
#include "tests/support/SecondStart.h"

#include <gtest/gtest.h>

namespace {

TEST(RecasterInstance, ASecondStartEndsAtOnceWithoutAWord)
{
    EXPECT_EQ(zd::test::SecondStartWhileHeldFaults(QString::fromLatin1(zd::recaster::RecasterSession::kInstanceLock), QStringLiteral(RECASTER_PROGRAM)), QString());
}

} // namespace

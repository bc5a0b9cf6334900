// The task runs once per user session: a second start ends at once, without
// a window or a message, and leaves the running one alone.
#include "task/core/TaskSession.h"
#include "tests/support/SecondStart.h"


#include <gtest/gtest.h>

namespace {

TEST(ZoltbotInstance, ASecondStartEndsAtOnceWithoutAWord)
{
    EXPECT_EQ(zd::test::SecondStartWhileHeldFaults(QString::fromLatin1(zd::zoltbot::TaskSession::kInstanceLock),
                                                  QStringLiteral(ZOLTBOT_PROGRAM)),
              QString());
}

} // namespace

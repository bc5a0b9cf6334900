// A second start of the editor while one runs ends at once, without a window.
#include "keylayouts/model/PadmapSession.h"
#include "tests/support/SecondStart.h"

#include <gtest/gtest.h>

namespace {

TEST(PadmapSingleInstance, ASecondStartEndsAtOnce)
{
    EXPECT_EQ(zd::test::SecondStartWhileHeldFaults(QString::fromLatin1(zd::padmap::PadmapSession::kInstanceLock), QStringLiteral(PADMAP_PROGRAM)), QString());
}

} // namespace

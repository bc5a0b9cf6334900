// A second start of the editor while one runs ends at once, without a window.
#include "common/SingleInstance.h"
#include "keylayouts/model/PadmapSession.h"
#include "tests/support/RuntimeFolder.h"
#include "tests/support/SecondStart.h"

#include <gtest/gtest.h>

namespace {

TEST(PadmapSingleInstance, ASecondStartEndsAtOnce)
{
    const zd::test::RuntimeFolder runtime;
    ASSERT_TRUE(runtime.isValid());
    // This process plays the running copy.
    zd::SingleInstance running(QString::fromLatin1(zd::padmap::PadmapSession::kInstanceLock));
    ASSERT_EQ(running.tryAcquire(), zd::SingleInstance::Result::Acquired);
    EXPECT_EQ(zd::test::SecondStartFaults(QStringLiteral(PADMAP_PROGRAM), runtime.path()), QString());
}

} // namespace

// No test of this program may ever wait on a modal box: every box is
// recorded and answered by the preset button instead.
#include "common/ErrorTexts.h"
#include "common/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {
class LogOnlyEnvironment : public ::testing::Environment {
public:
    void SetUp() override { zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new LogOnlyEnvironment);

// The plain words of the error boxes are installed by a program's start-up;
// each test starts without those an earlier test's program installed, so
// that a whole test program run sees the same boxes as each test alone.
class FreshErrorTexts : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { zd::ErrorTexts::install({}); }
};
struct Registration {
    Registration() { ::testing::UnitTest::GetInstance()->listeners().Append(new FreshErrorTexts); }
} g_registration;
} // namespace

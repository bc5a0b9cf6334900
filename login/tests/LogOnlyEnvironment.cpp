// No test of this program may wait on a message box: every box is recorded
// and answered by the preset button instead.
#include "common/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {
class LogOnlyEnvironment : public ::testing::Environment {
public:
    void SetUp() override { zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new LogOnlyEnvironment);
} // namespace

/*
 * Exercises CDoLog and CreateLog on real files: how the file name is formed, how a written line
 * looks, and what happens when logging is off or the file cannot be opened. The fixture moves the
 * current folder into a scratch folder, the log is created there by its bare name, and KvzFolder
 * reads it back. The current folder belongs to the whole process, so it has to be put back after
 * each test.
 */
#include "DoLog.h"

#include "KvzRunner.h"

#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

namespace kvz {
namespace {

// Logs are written into the current folder, so each test works in its own.
class DoLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(::chdir(folder_.path().c_str()), 0);
    }
    // Runs before folder_ is destroyed, so the process is not left standing in a folder that has
    // been removed.
    void TearDown() override { ASSERT_EQ(::chdir(previous_), 0); }

    kvztest::KvzFolder folder_;
    char previous_[4096] = {0};
};

struct NameCase {
    const char* given;
    const char* used;
};

// Test names show what a case is about, not its bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.given;
}

class LogNameTest : public DoLogTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LogNameTest, AppendsLogUnlessTheNameEndsInIt)
{
    CDoLog log(GetParam().given);
    EXPECT_EQ(log.FileName(), GetParam().used);
    EXPECT_TRUE(log.IsOpen());
    EXPECT_TRUE(folder_.exists(GetParam().used));
}

// The ending is compared without regard to case, and the dot belongs to it: "run.LOG" stays, but
// plain "log" becomes "log.log".
INSTANTIATE_TEST_SUITE_P(Cases, LogNameTest,
                         ::testing::Values(NameCase {"TCPDriver", "TCPDriver.log"},
                                           NameCase {"TCPDriver.log", "TCPDriver.log"},
                                           NameCase {"127.0.0.1.2001.25.Log", "127.0.0.1.2001.25.Log"},
                                           NameCase {"run.LOG", "run.LOG"}, NameCase {"run.txt", "run.txt.log"},
                                           NameCase {"log", "log.log"}));

TEST_F(DoLogTest, LinesCarryTheStampAndTheSourceLine)
{
    {
        // The log is destroyed at the end of this block, so the read below does not depend on when
        // Write flushes.
        CDoLog log("stamp");
        log.Write(7, "scale %s:%d", "127.0.0.1", 2001);
        log.Write(1234, "second");
    }
    const auto lines = kvztest::SplitLines(folder_.read("stamp.log"));
    ASSERT_EQ(lines.size(), 2u);
    // The line number is padded to four places: 7 gets three blanks, while 1234 fills the field.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Line:   7\] scale 127\.0\.0\.1:2001)")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\[[^\]]+ Line:1234\] second)"))) << lines[1];
}

TEST_F(DoLogTest, ALogMadeTwiceHoldsOnlyTheSecondRun)
{
    CDoLog("twice").Write(1, "first run");
    CDoLog("twice").Write(1, "second run");
    const std::string text = folder_.read("twice.log");
    EXPECT_EQ(text.find("first run"), std::string::npos);
    EXPECT_NE(text.find("second run"), std::string::npos);
}

TEST_F(DoLogTest, CreateLogMakesNothingWhenLoggingIsOff)
{
    EXPECT_EQ(CreateLog(false, "off"), nullptr);
    EXPECT_FALSE(folder_.exists("off.log"));
    EXPECT_NE(CreateLog(true, "on"), nullptr);
    EXPECT_TRUE(folder_.exists("on.log"));
}

TEST_F(DoLogTest, AnUnopenableLogReportsEachMessageOnStandardError)
{
    CDoLog log("missing-folder/x");
    EXPECT_FALSE(log.IsOpen());
    ::testing::internal::CaptureStderr();
    // Capturing starts after construction, so the expected text comes from Write alone.
    log.Write(1, "lost");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Open log file error: missing-folder/x.log\n");
}

} // namespace
} // namespace kvz

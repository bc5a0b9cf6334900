// The command line of KVZ as a caller sees it: texts, exit codes, and the
// "result" and "status" files it removes or writes.
#include "KvzRunner.h"

#include <gtest/gtest.h>
#include <regex>

namespace kvztest {
namespace {

// One command line with all it must leave behind; both output streams are compared whole, so a
// stray message fails the case.
struct LineCase {
    const char* what;
    std::vector<std::string> args;
    // Signed as the driver returned it: -13 reaches the caller as status 243, which the runner has
    // to turn back.
    int code;
    const char* out;
    const char* err;
    bool resultWritten;   // an (empty) result after a run over no scales
};

// Test names show what a case is about, not its bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.what;
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, AnswersWithTextAndExitCode)
{
    const LineCase& c = GetParam();
    KvzFolder folder;
    // Both files are planted first, because only an old file can show that the driver removed or
    // replaced it.
    folder.write("result", "old result\r\n");
    folder.write("status", "old status\r\n");

    const KvzRun run = folder.run(c.args);
    EXPECT_EQ(run.code, c.code) << c.what;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
    // A run over no scales writes an empty result, so the old text must be gone but the file be
    // there. Without any argument neither branch applies, and the test says nothing about the old
    // files.
    if (c.resultWritten) {
        ASSERT_TRUE(folder.exists("result")) << c.what;
        EXPECT_EQ(folder.read("result"), "") << c.what;
    } else if (!c.args.empty()) {
        // Removed before the dispatch, whatever the command word.
        EXPECT_FALSE(folder.exists("result")) << c.what;
        EXPECT_FALSE(folder.exists("status")) << c.what;
    }
}

// No arguments behind RDF, DELF or WT make a valid list of zero scales and end with 0, while an
// incomplete group is refused. L alone is taken as the logging letter and leaves an empty word.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(LineCase {"no argument", {}, -13, "", "parameters required\n", false},
                      LineCase {"version", {"VER"}, 0, "Version 1.2.1\n", "", false},
                      LineCase {"version ignores arguments", {"ver", "a", "b"}, 0, "Version 1.2.1\n", "", false},
                      LineCase {"unknown word", {"COPY"}, -13, "", "command error\n", false},
                      LineCase {"L alone is empty", {"L"}, -13, "", "command error\n", false},
                      LineCase {"RDF with one argument", {"RDF", "25"}, -13, "", "command error\n", false},
                      LineCase {"RDR with three arguments", {"RDR", "25", "1", "127.0.0.1"}, -13, "", "command error\n", false},
                      LineCase {"WT with an odd count", {"WT", "x"}, -13, "", "command error\n", false},
                      LineCase {"DELR with three arguments", {"DELR", "25", "1", "127.0.0.1"}, -13, "", "command error\n", false},
                      LineCase {"RDF over no scales", {"RDF"}, 0, "", "", true},
                      LineCase {"lower-case word", {"rdf"}, 0, "", "", true},
                      LineCase {"DELF over no scales", {"DelF"}, 0, "", "", true},
                      LineCase {"WT over no files", {"WT"}, 0, "", "", true}));

// The lower-case word with its l shows both rules at once: the log names the command VER, without
// the letter.
TEST(CommandLineLogTest, VerWithLoggingLeavesThreeStampedLines)
{
    KvzFolder folder;
    const KvzRun run = folder.run({"verl"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Version 1.2.1\n");
    const auto lines = SplitLines(folder.read("TCPDriver.log"));
    ASSERT_EQ(lines.size(), 3u);
    // regex_match must cover the whole line, so nothing may stand before the stamp or after the
    // text.
    const std::string stamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Line: *\d+\] )";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(stamp + "Command: VER"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(stamp + "Command Returned: 0"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(stamp + R"(took \d+\.\d\d seconds)"))) << lines[2];
}

TEST(CommandLineLogTest, NoLogWithoutTheLetter)
{
    KvzFolder folder;
    EXPECT_EQ(folder.run({"VER"}).code, 0);
    EXPECT_FALSE(folder.exists("TCPDriver.log"));
}

TEST(CommandLineLogTest, ARefusedWordIsLoggedWithItsCode)
{
    KvzFolder folder;
    const KvzRun run = folder.run({"RDRL", "1"});
    EXPECT_EQ(run.code, -13);
    const std::string log = folder.read("TCPDriver.log");
    // The bracket before and the line end after the text pin the logged word to RDR, without the L
    // of RDRL.
    EXPECT_NE(log.find("] Command: RDR\n"), std::string::npos);
    EXPECT_NE(log.find("] Command Returned: -13\n"), std::string::npos);
}

} // namespace
} // namespace kvztest

// The reachability test program run as the scale pickers run it: a child
// process in the root's bin folder, judged by its exit status and output.
#include "tests/support/child/ChildProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace zd::netutil {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

// Exit statuses as a caller reads them (a negative code is status - 256).
constexpr int kAnswered = 0;
// The fourth argument selects the failure code: with 1 a failed run exits with 1, with 0 it exits
// with -1. A parent sees only the low eight bits, so -1 arrives as 255.
constexpr int kFailedWithFlag = 1;
constexpr int kFailedWithoutFlag = 255; // -1
// The same value as a failure without the flag, so the status alone cannot tell the two apart; the
// tests also look at the error stream.
constexpr int kNoSocketLayer = 255;
constexpr int kUsage = 243; // -13

// 192.0.2.0/24 is documentation space: the one destination off this machine
// that tests may use, for ICMP only and with a short time-out.
const std::string kSilent = "192.0.2.199";
// The time and the TTL vary from run to run and are left open. The dots are escaped because this
// is a pattern, unlike kSilent, which is passed as an argument.
const std::string kReply = "Addr: 127\\.0\\.0\\.1, RTT: [0-9]+ms, TTL: [0-9]+\n";

std::string echoprobe() { return std::string(ZD_BIN_DIR) + "/Echoprobe"; }

// Both parameters are copies: the program path goes in front of the arguments, and the working
// folder replaces whatever the caller's options held.
test::ChildResult runEchoprobe(std::vector<std::string> args, test::ChildOptions options = {})
{
    args.insert(args.begin(), echoprobe());
    options.workingFolder = ZD_BIN_DIR;
    return test::RunProgram(options, args);
}

struct ProgramCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;     // a regular expression for the whole output
    std::string errPart; // empty: nothing on the error stream
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class EchoprobeTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(EchoprobeTest, ExitCodeAndOutput)
{
    const ProgramCase& c = GetParam();
    const test::ChildResult run = runEchoprobe(c.args);
    ASSERT_FALSE(run.timedOut);
    // A machine that grants no ICMP socket skips the case instead of failing it, but only if the
    // error text names ICMP. The usage cases are exempt: they expect 243 before any ping, so a 255
    // there is a real failure.
    if (run.status == kNoSocketLayer && run.err.find("ICMP") != std::string::npos &&
        c.status != kUsage) {
        GTEST_SKIP() << "no ICMP right here: " << run.err;
    }
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // The pattern must match the whole output, so an additional or missing line fails the case.
    EXPECT_THAT(run.out, MatchesRegex(c.out));
    if (c.errPart.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_THAT(run.err, HasSubstr(c.errPart));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EchoprobeTest,
    testing::Values(
        ProgramCase{"NoArgumentsIsUsage", {}, kUsage, "", "usage: Echoprobe"},
        ProgramCase{"ThreeArgumentsIsUsage", {"127.0.0.1", "1", "1500"}, kUsage, "",
                    "usage: Echoprobe"},
        ProgramCase{"LoopbackAnswers",
                    {"127.0.0.1", "1", "1500", "0"},
                    kAnswered,
                    kReply + "IPaddr:127\\.0\\.0\\.1\tretval:0\tGlobalValue:0\nResult:True",
                    ""},
        ProgramCase{"LeadingZerosPingThePlainAddress",
                    {"127.000.000.001", "1", "1500", "0"},
                    kAnswered,
                    kReply + "IPaddr:127\\.000\\.000\\.001\tretval:0\tGlobalValue:0\nResult:True",
                    ""},
        ProgramCase{"HostName",
                    {"localhost", "1", "1500", "0"},
                    kAnswered,
                    kReply + "IPaddr:localhost\tretval:0\tGlobalValue:0\nResult:True",
                    ""},
        ProgramCase{"EveryTryRunsAndExtraArgumentsAreIgnored",
                    {"127.0.0.1", "2", "1500", "1", "extra"},
                    kAnswered,
                    kReply + "IPaddr:127\\.0\\.0\\.1\tretval:0\tGlobalValue:0\n" + kReply +
                        "IPaddr:127\\.0\\.0\\.1\tretval:0\tGlobalValue:0\nResult:True",
                    ""},
        ProgramCase{"SilentAddressWithoutFlag",
                    {kSilent, "1", "200", "0"},
                    kFailedWithoutFlag,
                    "error code:6\nIPaddr:192\\.0\\.2\\.199\tretval:1\tGlobalValue:-1\nResult:False",
                    ""},
        ProgramCase{"SilentAddressWithFlag",
                    {kSilent, "1", "200", "1"},
                    kFailedWithFlag,
                    "error code:6\nIPaddr:192\\.0\\.2\\.199\tretval:1\tGlobalValue:1\nResult:False",
                    ""},
        ProgramCase{"NoAddress",
                    {"127.0.0.300", "1", "200", "0"},
                    kFailedWithoutFlag,
                    "error code:2\nIPaddr:127\\.0\\.0\\.300\tretval:1\tGlobalValue:-1\nResult:False",
                    ""},
        ProgramCase{"CountZeroWithoutFlagSendsNothing", {kSilent, "0", "200", "0"}, kAnswered,
                    "Result:True", ""},
        ProgramCase{"CountZeroWithFlag", {kSilent, "0", "200", "1"}, kFailedWithFlag,
                    "Result:False", ""},
        ProgramCase{"CountNotANumberIsZero", {kSilent, "abc", "200", "0"}, kAnswered,
                    "Result:True", ""},
        ProgramCase{"NumbersReadFromTheStart",
                    {"127.0.0.1", "1x", "1500ms", "0 "},
                    kAnswered,
                    kReply + "IPaddr:127\\.0\\.0\\.1\tretval:0\tGlobalValue:0\nResult:True",
                    ""}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// The rights cases run in a network namespace of the child's own, where the
// ping group range can be set without touching the machine, and as nobody,
// so that no capability allows a raw socket.
class EchoprobeRightsTest : public testing::Test {
protected:
    // The range has the form of the kernel's ping_group_range, the lowest and the highest group id
    // that may open a datagram ICMP socket.
    test::ChildResult runAsNobody(const std::string& pingGroupRange,
                                  std::vector<std::string> args)
    {
        test::ChildOptions options;
        options.ownNetworkNamespace = true;
        options.pingGroupRange = pingGroupRange;
        options.asNobody = true;
        return runEchoprobe(std::move(args), options);
    }
};

TEST_F(EchoprobeRightsTest, DatagramSocketWhenTheGroupMayPing)
{
    // This range takes in the group of nobody, so the datagram socket is allowed although a raw
    // one is not.
    const test::ChildResult run = runAsNobody("0 2147483647", {"127.0.0.1", "1", "1500", "0"});
    if (run.skipped)
        GTEST_SKIP() << run.out;
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, kAnswered) << run.out << run.err;
    EXPECT_THAT(run.out, MatchesRegex(kReply + "IPaddr:127\\.0\\.0\\.1\tretval:0\tGlobalValue:0\n"
                                               "Result:True"));
    // The refused raw kind must leave no message when the datagram kind works.
    EXPECT_EQ(run.err, "");
}

TEST_F(EchoprobeRightsTest, DatagramSocketUnreachableAddressFails)
{
    // The namespace has no route off the loopback, so the request cannot
    // even be sent.
    const test::ChildResult run = runAsNobody("0 2147483647", {kSilent, "1", "200", "0"});
    if (run.skipped)
        GTEST_SKIP() << run.out;
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, kFailedWithoutFlag) << run.out << run.err;
    // A plain comparison, so the dots stand unescaped here. Code 6 is also what the silent address
    // gives after its time-out, so a request that cannot be sent is reported like one without an
    // answer.
    EXPECT_EQ(run.out, "error code:6\nIPaddr:192.0.2.199\tretval:1\tGlobalValue:-1\nResult:False");
}

TEST_F(EchoprobeRightsTest, WithoutAnyRightOneLineAndTheFailureCode)
{
    // With count 0 and flag 0 a run that has a socket ends as True with status 0. Expecting 255
    // for both counts shows that the missing right is reported even when there is nothing to send.
    // A skip or a failed assertion leaves the whole test, not just this turn of the loop.
    for (const char* count : {"1", "0"}) {
        SCOPED_TRACE(count);
        // The lowest id lies above the highest, so the range is empty and no group may ping.
        const test::ChildResult run = runAsNobody("1 0", {"127.0.0.1", count, "200", "0"});
        if (run.skipped)
            GTEST_SKIP() << run.out;
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, kNoSocketLayer);
        EXPECT_EQ(run.out, "Result:False") << "no progress line, nothing sent";
        // The gaps in the pattern exclude line ends, so a match proves that the message is a
        // single line naming both remedies.
        EXPECT_THAT(run.err, MatchesRegex("cannot send ICMP echo requests: [^\n]*ping_group_range"
                                          "[^\n]*CAP_NET_RAW[^\n]*\n"));
    }
}

} // namespace
} // namespace zd::netutil

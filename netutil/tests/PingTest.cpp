/*
 * Tests pinging at three depths: folding single outcomes into one value, reading target addresses,
 * and whole pings through a socket. The first two run on tables of cases. The socket tests share a
 * fixture whose context sends the printed text into memory streams, so exact lines can be compared
 * as well as return values. Socket errors are produced at will by swapping the context's opener
 * for a lambda that sets errno and returns -1.
 */
#include "OutcomeCode.h"
#include "Ping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace zd::netutil {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

// The only address outside this machine that tests send to: documentation
// space, ICMP only, with a short time-out. Nothing there answers.
constexpr const char* kSilentAddress = "192.0.2.199";
constexpr unsigned kShortWaitMs = 200;
constexpr unsigned kLoopbackWaitMs = 2000;

// A FILE* whose text the test can read back.
class CapturedStream {
public:
    // open_memstream keeps the addresses of m_buffer and m_size, so the object has to stay where
    // it was built. Both are declared before m_file so that their initial values are stored before
    // the stream is opened, not after.
    CapturedStream() : m_file(open_memstream(&m_buffer, &m_size)) {}
    ~CapturedStream()
    {
        // fclose may still write and move the buffer, so the free comes after it and takes the
        // final pointer.
        std::fclose(m_file);
        std::free(m_buffer);
    }
    std::FILE* file() { return m_file; }
    std::string text()
    {
        // m_buffer and m_size are current only after a flush. Nothing is cleared, so a later call
        // returns the earlier text too.
        std::fflush(m_file);
        return std::string(m_buffer, m_size);
    }

private:
    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file;
};

class PingTest : public testing::Test {
protected:
    void SetUp() override
    {
        context.out = out.file();
        context.err = err.file();
    }
    void needIcmpRight()
    {
        if (!IcmpSocket::Open(SystemSocketOpener(), nullptr).valid())
            GTEST_SKIP() << "neither a datagram nor a raw ICMP socket may be opened here";
    }

    CapturedStream out;
    CapturedStream err;
    ProbeContext context;
};

// outcomes holds one entry for each try that has to run, 0 for an answer and 1 for none; value and
// lines are what has to come back.
struct FoldCase {
    const char* name;
    int flag;
    int count;
    std::vector<int> outcomes;
    int value;
    std::string lines;
};

void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

class FoldTriesTest : public testing::TestWithParam<FoldCase> {};

TEST_P(FoldTriesTest, FoldsEveryTry)
{
    const FoldCase& c = GetParam();
    CapturedStream out;
    std::size_t tries = 0;
    // at() throws when a try runs beyond the listed outcomes, so one try too many fails the test
    // instead of reading past the vector.
    const int value = FoldTries(
        "10.0.0.7", c.count, c.flag,
        [&] { return c.outcomes.at(tries++); }, out.file());
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(tries, c.outcomes.size()) << "every try runs, none after the count";
    EXPECT_EQ(out.text(), c.lines);
}

// With a flag other than 0 one answer is enough: outcomes 1, 0, 1 give the running values 1, 0, 0.
// Without it one miss spoils the whole: the same outcomes give -1 three times. When no try runs
// nothing is printed, and the value is 0 without the flag and 1 with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoldTriesTest,
    testing::Values(
        FoldCase{"NoTryWithoutFlag", 0, 0, {}, 0, ""},
        FoldCase{"NoTryWithFlag", 1, 0, {}, 1, ""},
        FoldCase{"NegativeCountIsNoTry", 1, -3, {}, 1, ""},
        FoldCase{"OneOfThreeAnsweredWithFlag", 1, 3, {1, 0, 1}, 0,
                 "IPaddr:10.0.0.7\tretval:1\tGlobalValue:1\n"
                 "IPaddr:10.0.0.7\tretval:0\tGlobalValue:0\n"
                 "IPaddr:10.0.0.7\tretval:1\tGlobalValue:0\n"},
        FoldCase{"OneOfThreeAnsweredWithoutFlag", 0, 3, {1, 0, 1}, -1,
                 "IPaddr:10.0.0.7\tretval:1\tGlobalValue:-1\n"
                 "IPaddr:10.0.0.7\tretval:0\tGlobalValue:-1\n"
                 "IPaddr:10.0.0.7\tretval:1\tGlobalValue:-1\n"},
        FoldCase{"AllAnsweredWithoutFlag", 0, 2, {0, 0}, 0,
                 "IPaddr:10.0.0.7\tretval:0\tGlobalValue:0\n"
                 "IPaddr:10.0.0.7\tretval:0\tGlobalValue:0\n"},
        FoldCase{"NoneAnsweredWithFlag", 7, 2, {1, 1}, 1,
                 "IPaddr:10.0.0.7\tretval:1\tGlobalValue:1\n"
                 "IPaddr:10.0.0.7\tretval:1\tGlobalValue:1\n"}),
    [](const testing::TestParamInfo<FoldCase>& info) { return info.param.name; });

struct ResolveCase {
    const char* name;
    const char* text;
    const char* expected; // nullptr: no address
};

void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.name; }

class ResolveTargetTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTargetTest, ChecksAndNormalises)
{
    const ResolveCase& c = GetParam();
    in_addr target{};
    const bool found = ResolveTarget(c.text, &target);
    ASSERT_EQ(found, c.expected != nullptr);
    if (found) {
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &target, text, sizeof text);
        EXPECT_STREQ(text, c.expected);
    }
}

// Only addresses and names this machine resolves by itself: nothing here
// asks a name server.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveTargetTest,
    testing::Values(ResolveCase{"Dotted", "192.168.1.10", "192.168.1.10"},
                    ResolveCase{"LeadingZerosAreDecimal", "192.168.001.010", "192.168.1.10"},
                    ResolveCase{"Blanks", " 127.0.0.05 ", "127.0.0.5"},
                    ResolveCase{"LocalHostName", "localhost", "127.0.0.1"},
                    ResolveCase{"PartAbove255", "127.0.0.300", nullptr},
                    ResolveCase{"ThreeParts", "127.0.1", nullptr},
                    ResolveCase{"OnePart", "2130706433", nullptr},
                    ResolveCase{"Empty", "", nullptr},
                    ResolveCase{"Null", nullptr, nullptr}),
    [](const testing::TestParamInfo<ResolveCase>& info) { return info.param.name; });

// MatchesRegex has to match the whole text, so an extra line fails. An RTT of 0 ms is accepted, a
// TTL of 0 is not.
TEST_F(PingTest, LoopbackAnswers)
{
    needIcmpRight();
    EXPECT_EQ(PingOnce("127.0.0.1", kLoopbackWaitMs, context), 0);
    EXPECT_THAT(out.text(), MatchesRegex("Addr: 127\\.0\\.0\\.1, RTT: [0-9]+ms, TTL: [1-9][0-9]*\n"));
}

TEST_F(PingTest, LeadingZerosArePingedAsPlainDecimal)
{
    needIcmpRight();
    EXPECT_EQ(PingOnce("127.000.000.001", kLoopbackWaitMs, context), 0);
    EXPECT_THAT(out.text(), HasSubstr("Addr: 127.0.0.1, "));
}

TEST_F(PingTest, HostNameIsResolved)
{
    needIcmpRight();
    EXPECT_EQ(PingOnce("localhost", kLoopbackWaitMs, context), 0);
    EXPECT_THAT(out.text(), HasSubstr("Addr: 127.0.0.1, "));
}

// PingOnce returns 1 for each failure tested here, and the printed code tells them apart: 2 for no
// address, 4 for no socket, 6 for no answer in time.
TEST_F(PingTest, NoAddressIsCodeTwo)
{
    needIcmpRight();
    EXPECT_EQ(PingOnce("127.0.0.300", kShortWaitMs, context), 1);
    EXPECT_EQ(out.text(), "error code:2\n");
}

TEST_F(PingTest, SilenceIsCodeSixAfterTheTimeOut)
{
    needIcmpRight();
    EXPECT_EQ(PingOnce(kSilentAddress, kShortWaitMs, context), 1);
    EXPECT_EQ(out.text(), "error code:6\n");
}

TEST_F(PingTest, SocketRefusedAtTheTryIsCodeFour)
{
    context.opener = [](int, int, int) {
        errno = EMFILE;
        return -1;
    };
    EXPECT_EQ(PingOnce("127.0.0.1", kShortWaitMs, context), 1);
    EXPECT_EQ(out.text(), "error code:4\n");
}

TEST_F(PingTest, WithoutAnyIcmpRightNothingIsSent)
{
    int opened = 0;
    context.opener = [&](int, int type, int) {
        ++opened;
        // SOCK_CLOEXEC may be or-ed into the type, so it is masked off before the comparison.
        errno = (type & ~SOCK_CLOEXEC) == SOCK_RAW ? EPERM : EACCES;
        return -1;
    };
    for (const int count : {0, 3}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(Probe("127.0.0.1", count, kShortWaitMs, 0, context), kNoSocketLayer);
    }
    // Two calls, each asking for a datagram and a raw socket, make 4; a try would have opened
    // more. The count of 0 shows that the check runs even when no try is due.
    EXPECT_EQ(opened, 4) << "only the start-up check, once per call, no try";
    EXPECT_EQ(out.text(), "");
    const std::string message = err.text();
    EXPECT_THAT(message, MatchesRegex("cannot send ICMP echo requests: [^\n]*CAP_NET_RAW[^\n]*\n"
                                      "cannot send ICMP echo requests: [^\n]*\n"));
}

TEST_F(PingTest, RawSocketServesWhenDatagramIsRefused)
{
    needIcmpRight();
    // Refusing just the datagram type leaves the raw one to the system, so success here proves the
    // fallback.
    context.opener = [](int domain, int type, int protocol) {
        if ((type & ~SOCK_CLOEXEC) == SOCK_DGRAM) {
            errno = EACCES;
            return -1;
        }
        return ::socket(domain, type, protocol);
    };
    if (!IcmpSocket::Open(context.opener, nullptr).valid())
        GTEST_SKIP() << "no raw ICMP right here";
    EXPECT_EQ(Probe("127.0.0.1", 2, kLoopbackWaitMs, 0, context), 0);
    EXPECT_THAT(out.text(), MatchesRegex("Addr: 127\\.0\\.0\\.1, RTT: [0-9]+ms, TTL: [0-9]+\n"
                                         "IPaddr:127\\.0\\.0\\.1\tretval:0\tGlobalValue:0\n"
                                         "Addr: 127\\.0\\.0\\.1, RTT: [0-9]+ms, TTL: [0-9]+\n"
                                         "IPaddr:127\\.0\\.0\\.1\tretval:0\tGlobalValue:0\n"));
}

} // namespace
} // namespace zd::netutil

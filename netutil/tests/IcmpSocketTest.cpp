/*
 * Tests which socket kind IcmpSocket::Open chooses, the text it gives when both are refused, and
 * the handover of the descriptor on a move. A scripted opener takes the place of the system call,
 * so each refusal can be produced on any machine whatever its rights, and the order of the
 * requests can be compared afterwards.
 */
#include "IcmpSocket.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace zd::netutil {
namespace {

// Stands for socket(2): refuses a kind with the given errno (0 lets it
// through, handing out an ordinary UDP socket so that the chosen socket owns
// a real descriptor), and records what was asked for.
struct ScriptedOpener {
    int datagramErrno = 0;
    int rawErrno = 0;
    std::vector<int> askedTypes;

    SocketOpener opener()
    {
        // The function refers to this object, so the script must outlive its use; the requests are
        // read from it after Open returns.
        return [this](int domain, int type, int protocol) {
            EXPECT_EQ(domain, AF_INET);
            EXPECT_EQ(protocol, IPPROTO_ICMP);
            // The close-on-exec flag is removed, so the recorded value equals SOCK_DGRAM or
            // SOCK_RAW whether or not the flag was asked for.
            const int kind = type & ~SOCK_CLOEXEC;
            askedTypes.push_back(kind);
            const int refusal = kind == SOCK_DGRAM ? datagramErrno : rawErrno;
            if (refusal != 0) {
                // Set right before the return, as after a failed system call, so that no other
                // call can change it.
                errno = refusal;
                return -1;
            }
            return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        };
    }
};

struct ChoiceCase {
    const char* name;
    int datagramErrno;
    int rawErrno;
    bool valid;
    // Compared only when valid is true; in the case without any right its value has no effect.
    IcmpSocketKind kind;
    std::vector<int> askedTypes;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class IcmpSocketChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(IcmpSocketChoiceTest, PrefersDatagramThenRaw)
{
    const ChoiceCase& c = GetParam();
    ScriptedOpener script{c.datagramErrno, c.rawErrno, {}};
    std::string error;
    const IcmpSocket socket = IcmpSocket::Open(script.opener(), &error);
    EXPECT_EQ(socket.valid(), c.valid);
    EXPECT_EQ(script.askedTypes, c.askedTypes);
    if (c.valid) {
        EXPECT_EQ(socket.kind(), c.kind);
        EXPECT_TRUE(error.empty());
        return;
    }
    // One line that names both refusals and what would allow each.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The words in brackets are the system's texts for EACCES and EPERM, the two errors of the one
    // case that gets here.
    EXPECT_NE(error.find("datagram ICMP socket refused (Permission denied"), std::string::npos)
        << error;
    EXPECT_NE(error.find("ping_group_range"), std::string::npos) << error;
    EXPECT_NE(error.find("raw ICMP socket refused (Operation not permitted"), std::string::npos)
        << error;
    EXPECT_NE(error.find("CAP_NET_RAW"), std::string::npos) << error;
}

// When the datagram socket opens, the list holds SOCK_DGRAM alone: the raw kind must not be tried.
// Any of the datagram refusals used here, EACCES or EPROTONOSUPPORT, must lead on to the raw kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, IcmpSocketChoiceTest,
    testing::Values(
        ChoiceCase{"DatagramAllowed", 0, 0, true, IcmpSocketKind::Datagram, {SOCK_DGRAM}},
        ChoiceCase{"GroupOutsidePingRange", EACCES, 0, true, IcmpSocketKind::Raw,
                   {SOCK_DGRAM, SOCK_RAW}},
        ChoiceCase{"DatagramUnsupported", EPROTONOSUPPORT, 0, true, IcmpSocketKind::Raw,
                   {SOCK_DGRAM, SOCK_RAW}},
        ChoiceCase{"NoRightAtAll", EACCES, EPERM, false, IcmpSocketKind::Datagram,
                   {SOCK_DGRAM, SOCK_RAW}}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST(IcmpSocketTest, MoveHandsOverTheDescriptor)
{
    ScriptedOpener script;
    IcmpSocket first = IcmpSocket::Open(script.opener(), nullptr);
    ASSERT_TRUE(first.valid());
    // Read before the move, because the first socket gives it up. If both kept it, the descriptor
    // would be closed twice.
    const int fd = first.fd();
    IcmpSocket second = std::move(first);
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(second.fd(), fd);
}

} // namespace
} // namespace zd::netutil

/*
 * Runs CWinSocket against real loopback connections. Each test that needs a peer starts a
 * RawServer on an address and port of its own, connects to it, and then plays the scale's side
 * through the descriptor that accept returns. The failure cases check both the returned value and
 * the errno kept in LastError. The fixture sets its environment variable before each test body, so
 * it is in place before a socket is created.
 */
#include "WinSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kvz {
namespace {

// Scales 110-119 belong to these tests.
std::string Address(int n)
{
    return "127.0.0." + std::to_string(n);
}

// A listening socket the test drives by hand.
class RawServer {
public:
    explicit RawServer(int n)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Lets a repeated run bind again while connections of the previous run are still in
        // TIME_WAIT.
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<std::uint16_t>(2000 + n));
        ::inet_pton(AF_INET, Address(n).c_str(), &where.sin_addr);
        // listen is tried only after a successful bind; the constructor cannot return a failure,
        // so tests must check ok() before they connect.
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 && ::listen(fd_, 4) == 0;
    }
    ~RawServer() { ::close(fd_); }
    bool ok() const { return ok_; }
    // Blocks until a connection is there. The caller owns the returned descriptor and closes it;
    // the destructor closes only the listening one.
    int accept() { return ::accept(fd_, nullptr, nullptr); }

private:
    int fd_ = -1;
    bool ok_ = false;
};

class WinSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("KVZ_TIMEOUT_SCALE_PERCENT", "2", 1); }
};

TEST_F(WinSocketTest, ConnectsSendsAndReceives)
{
    RawServer server(110);
    ASSERT_TRUE(server.ok());
    CWinSocket socket;
    ASSERT_TRUE(socket.Create(SOCK_STREAM));
    ASSERT_TRUE(socket.Connect("127.0.0.110", 2110));
    // The kernel completes the connection through the listen backlog, so Connect can return before
    // accept is called and one thread is enough.
    const int peer = server.accept();
    ASSERT_GE(peer, 0);

    const std::uint8_t frame[] = {0xF2, 0x25};
    EXPECT_EQ(socket.Send(frame, 2), 2);
    std::uint8_t got[2] = {0};
    // MSG_WAITALL waits for both bytes even if they arrive separately.
    ASSERT_EQ(::recv(peer, got, 2, MSG_WAITALL), 2);
    EXPECT_EQ(got[0], 0xF2);
    EXPECT_EQ(got[1], 0x25);

    const std::uint8_t answer = 0x06;
    ASSERT_EQ(::send(peer, &answer, 1, 0), 1);
    std::uint8_t byte = 0;
    EXPECT_EQ(socket.Receive(&byte, 1), 1);
    EXPECT_EQ(byte, 0x06);
    EXPECT_EQ(socket.Send(frame, 0), 0);
    ::close(peer);
}

TEST_F(WinSocketTest, LeadingZerosInTheAddressAreRead)
{
    RawServer server(111);
    ASSERT_TRUE(server.ok());
    CWinSocket socket;
    // The parts must be read as decimal: 0111 means 111 here, while an octal reading would give 73
    // and miss the server. Connect is also expected to work without a Create before it.
    EXPECT_TRUE(socket.Connect(" 127.000.000.0111 ", 2111));
}

struct BadTarget {
    const char* what;
    const char* address;
    int port;
    int error;
};

// Test names show what a case is about, not its bytes.
void PrintTo(const BadTarget& c, std::ostream* os)
{
    *os << c.what;
}

// Takes SetUp from the fixture and adds the parameter, which TEST_P needs.
class ConnectFailureTest : public WinSocketTest, public ::testing::WithParamInterface<BadTarget> {};

TEST_P(ConnectFailureTest, FailsWithTheReason)
{
    CWinSocket socket;
    ASSERT_TRUE(socket.Create(SOCK_STREAM));
    EXPECT_FALSE(socket.Connect(GetParam().address, GetParam().port)) << GetParam().what;
    EXPECT_EQ(socket.LastError(), GetParam().error) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectFailureTest,
                         ::testing::Values(BadTarget {"nothing listens", "127.0.0.112", 2112, ECONNREFUSED},
                                           BadTarget {"no address", "scale", 2112, EINVAL},
                                           BadTarget {"part above 255", "127.0.0.256", 2112, EINVAL}));

TEST_F(WinSocketTest, ReceiveFailsWhenTheScaleClosesOrStaysSilent)
{
    RawServer server(113);
    ASSERT_TRUE(server.ok());
    CWinSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.113", 2113));
    const int peer = server.accept();
    ASSERT_GE(peer, 0);

    std::uint8_t buffer[16];
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);  // silent until the time-out
    EXPECT_EQ(socket.LastError(), ETIMEDOUT);
    // A time-out leaves the connection open, so the same socket can go on to the next check.
    EXPECT_TRUE(socket.IsOpen());

    // Receive blocks this thread, so another one closes the peer; the delay gives Receive time to
    // start waiting.
    std::thread closer([peer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(peer);
    });
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);  // closed while waiting
    // A thread must be joined before its object is destroyed, or the program terminates.
    closer.join();
    EXPECT_FALSE(socket.IsOpen());
    const std::uint8_t frame[] = {0xF2, 0x25};
    EXPECT_EQ(socket.Send(frame, 2), -1);
}

} // namespace
} // namespace kvz

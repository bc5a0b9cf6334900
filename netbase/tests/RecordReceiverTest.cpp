// Answers framed by their length field, against a scripted peer on scales
// 114-118.
#include "RecordReceiver.h"
#include "TextUtil.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kvz {
namespace {

// One step of the peer: send bytes (hex), wait for one acknowledgement byte,
// pause before the next step, or close the connection at once.
struct Step {
    enum Kind { Send, ExpectAck, Pause, Close } kind;
    // Only Send steps read hex and only Pause steps read ms, so {Step::ExpectAck} can leave both
    // out.
    std::string hex;
    int ms = 0;
};

// Accepts one connection on 127.0.0.N, port 2000 + N, plays the steps and
// closes; every wait is bounded.
class ScriptedPeer {
public:
    // The socket is listening before the constructor returns, so a test can connect at once, even
    // if the thread has not reached accept yet. When bind or listen fails, no thread starts and
    // ok() is false, which the tests check before connecting.
    ScriptedPeer(int n, std::vector<Step> steps)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The test of broken answers binds the same address and port for each case, which could
        // fail while an earlier connection is still in TIME_WAIT.
        const int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<std::uint16_t>(2000 + n));
        ::inet_pton(AF_INET, ("127.0.0." + std::to_string(n)).c_str(), &where.sin_addr);
        ok_ = ::bind(listen_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0 && ::listen(listen_, 1) == 0;
        if (ok_)
            thread_ = std::thread([this, steps = std::move(steps)] { play(steps); });
    }
    // A failed assertion can leave a test before finish() is called, and destroying a joinable
    // std::thread ends the program. The join comes before the close because play still uses
    // listen_.
    ~ScriptedPeer()
    {
        if (thread_.joinable())
            thread_.join();
        ::close(listen_);
    }
    bool ok() const { return ok_; }
    // The peer's thread writes this plain int, so read it only after finish(), whose join orders
    // the two accesses.
    int acks() const { return acks_; }
    // Close the client socket first; otherwise play may sit in its last poll for up to two
    // seconds.
    void finish()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    void play(const std::vector<Step>& steps)
    {
        pollfd p {listen_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1)
            return;
        const int fd = ::accept(listen_, nullptr, nullptr);
        for (const Step& step : steps) {
            if (step.kind == Step::Send) {
                std::vector<std::uint8_t> bytes;
                HexToBytes(step.hex, bytes);
                ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            } else if (step.kind == Step::ExpectAck) {
                pollfd q {fd, POLLIN, 0};
                std::uint8_t byte = 0;
                // A missing or wrong byte ends the script but not the connection, which goes on to
                // the hold after the loop.
                if (::poll(&q, 1, 5000) != 1 || ::recv(fd, &byte, 1, 0) != 1 || byte != 0x06)
                    break;
                ++acks_;
            } else if (step.kind == Step::Pause) {
                std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
            } else {
                ::close(fd);
                // Returning here skips the hold, so the reader meets the end of the stream right
                // away, and fd is not closed twice.
                return;
            }
        }
        // Holds the connection until the reader has taken what it wants.
        pollfd q {fd, POLLIN, 0};
        ::poll(&q, 1, 2000);
        ::close(fd);
    }

    int listen_ = -1;
    bool ok_ = false;
    int acks_ = 0;
    std::thread thread_;
};

std::string Filler(std::size_t bytes)
{
    // Two hex characters make one byte, so each filler byte is 0xAA.
    return std::string(bytes * 2, 'A');
}

class RecordReceiverTest : public ::testing::Test {
protected:
    // 2 percent makes the time-out 600 ms and the record deadline 3 s. The value is read once per
    // process, so it has to be set before anything asks for the time-out.
    void SetUp() override { ::setenv("KVZ_TIMEOUT_SCALE_PERCENT", "2", 1); }
    bool Connect(int n) { return socket.Connect("127.0.0." + std::to_string(n), 2000 + n); }

    CWinSocket socket;
};

TEST_F(RecordReceiverTest, ARecordArrivingInScrapsIsWholeAndWhatFollowsWaitsForTheNextAnswer)
{
    // The length 000A is 10: six header bytes and AABBCCDD. The pauses split the stream inside the
    // key, after the header and inside the body. The last send also carries E2, the start of the
    // next answer.
    ScriptedPeer peer(114, {{Step::Send, "0000"}, {Step::Pause, "", 30}, {Step::Send, "0001000A"},
                            {Step::Pause, "", 30}, {Step::Send, "AABB"}, {Step::Pause, "", 30},
                            {Step::Send, "CCDDE2"}});
    ASSERT_TRUE(peer.ok());
    ASSERT_TRUE(Connect(114));
    RecordReceiver receiver(socket);
    std::uint8_t first = 0xFF;
    ASSERT_TRUE(receiver.PeekFirst(first));
    EXPECT_EQ(first, 0x00);
    std::vector<std::uint8_t> record;
    ASSERT_EQ(receiver.TakeRecord(record), RecordReceiver::Outcome::Complete);
    EXPECT_EQ(BytesToHex(record), "00000001000AAABBCCDD");
    ASSERT_TRUE(receiver.PeekFirst(first));
    EXPECT_EQ(first, 0xE2);
    std::vector<std::uint8_t> answer;
    // Six bytes are allowed but one is buffered, and that one is returned without waiting for
    // more.
    ASSERT_EQ(receiver.TakeSome(answer, 6), RecordReceiver::Outcome::Complete);
    EXPECT_EQ(BytesToHex(answer), "E2");
    socket.Close();
    peer.finish();
    EXPECT_EQ(peer.acks(), 0);
}

TEST_F(RecordReceiverTest, EveryFullPieceBeforeTheEndIsAcknowledged)
{
    // 3000 bytes: two full pieces of 1460, then 80.
    const std::string header = "000000420BB8";
    // 0BB8 is 3000. The offsets below count hex characters, so 2920 of them are one piece of 1460
    // bytes.
    const std::string record = header + Filler(3000 - 6);
    ScriptedPeer peer(115, {{Step::Send, record.substr(0, 2920)}, {Step::ExpectAck},
                            {Step::Send, record.substr(2920, 2920)}, {Step::ExpectAck},
                            {Step::Send, record.substr(5840)}});
    ASSERT_TRUE(peer.ok());
    ASSERT_TRUE(Connect(115));
    RecordReceiver receiver(socket);
    std::vector<std::uint8_t> got;
    ASSERT_EQ(receiver.TakeRecord(got), RecordReceiver::Outcome::Complete);
    EXPECT_EQ(BytesToHex(got), record);
    socket.Close();
    peer.finish();
    // The peer holds back each following piece until its acknowledgement arrives. The last 80
    // bytes complete the record and get none.
    EXPECT_EQ(peer.acks(), 2);
}

TEST_F(RecordReceiverTest, ARecordOfExactlyOnePieceNeedsNoAcknowledgement)
{
    // 05B4 is 1460, so the full piece is also the end of the record and TakeRecord returns before
    // it would acknowledge.
    const std::string record = "0000004205B4" + Filler(1460 - 6);
    ScriptedPeer peer(116, {{Step::Send, record}});
    ASSERT_TRUE(peer.ok());
    ASSERT_TRUE(Connect(116));
    RecordReceiver receiver(socket);
    std::vector<std::uint8_t> got;
    ASSERT_EQ(receiver.TakeRecord(got), RecordReceiver::Outcome::Complete);
    EXPECT_EQ(got.size(), 1460u);
    socket.Close();
    peer.finish();
    EXPECT_EQ(peer.acks(), 0);
}

TEST_F(RecordReceiverTest, BrokenAnswersEndWithTheirOutcome)
{
    struct Case {
        const char* name;
        std::string sent;
        RecordReceiver::Outcome outcome;
    };
    // A length of 4 is below the six header bytes. The two body cases send the same 8 of 10
    // announced bytes and differ only in what the peer does next.
    const std::vector<Case> cases = {
        {"length below the header", "000000010004", RecordReceiver::Outcome::BadLength},
        {"closed inside the header", "000000", RecordReceiver::Outcome::ReceiveFailed},
        {"closed inside the body", "00000001000AAABB", RecordReceiver::Outcome::ReceiveFailed},
        {"silent inside the body", "00000001000AAABB", RecordReceiver::Outcome::ReceiveFailed},
    };
    for (const Case& c : cases) {
        std::vector<Step> steps {{Step::Send, c.sent}};
        // The case's name steers the script: "closed" adds a Close step, while "silent" leaves the
        // connection open so that the reader runs into its time-out.
        if (std::string(c.name).find("closed") == 0)
            steps.push_back({Step::Close});
        ScriptedPeer peer(117, steps);
        ASSERT_TRUE(peer.ok()) << c.name;
        CWinSocket fresh;
        ASSERT_TRUE(fresh.Connect("127.0.0.117", 2117)) << c.name;
        RecordReceiver receiver(fresh);
        std::vector<std::uint8_t> got;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(receiver.TakeRecord(got), c.outcome) << c.name;
        // TakeRecord clears its output first and fills it only on success, so a partial record
        // does not reach the caller.
        EXPECT_TRUE(got.empty()) << c.name;
        // The silent case should take about one time-out of 600 ms; with the full 30 seconds in
        // force it would break this bound.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.name;
        fresh.Close();
        peer.finish();
    }
}

TEST_F(RecordReceiverTest, ARecordTrickledPastItsDeadlineIsOverdueThoughEveryPieceCameInTime)
{
    // Each pause is shorter than a receive's wait, the pauses together longer
    // than the record deadline.
    const auto pause = ScaleTimeout() / 3;
    // With a 600 ms time-out the pause is 200 ms and the deadline 3000 ms. That makes 15 pauses,
    // and two more carry the script past the deadline: 17 pieces over 3400 ms.
    const int pieces = static_cast<int>(RecordDeadline() / pause) + 2;
    const std::string header = "000000010000";
    std::string body;
    std::vector<Step> steps;
    for (int i = 0; i < pieces; ++i) {
        steps.push_back({Step::Send, "AB"});
        steps.push_back({Step::Pause, "", static_cast<int>(pause.count())});
        body += "AB";
    }
    char length[5];
    // For 17 pieces the length is 23, written as "0017"; the fifth char is for the terminating
    // zero. It goes behind the first eight characters of header, which are the key.
    std::snprintf(length, sizeof length, "%04X", 6 + pieces);
    steps.insert(steps.begin(), {Step::Send, header.substr(0, 8) + length});
    ScriptedPeer peer(118, steps);
    ASSERT_TRUE(peer.ok());
    ASSERT_TRUE(Connect(118));
    RecordReceiver receiver(socket);
    std::vector<std::uint8_t> got;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(receiver.TakeRecord(got), RecordReceiver::Outcome::Overdue);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(got.empty());
    // Waits are counted in whole milliseconds.
    EXPECT_GE(took, RecordDeadline() - std::chrono::milliseconds(5));
    // Each wait is cut to what is left of the deadline, so the overrun has to stay below one
    // further time-out.
    EXPECT_LT(took, RecordDeadline() + ScaleTimeout());
    socket.Close();
    peer.finish();
}

} // namespace
} // namespace kvz

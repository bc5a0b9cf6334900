// The simulator from a raw client's side, on scales 98-109 and 228-229.
#include "ScaleSimulator.h"

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace scalesim {
namespace {

// A bad literal marks the test as failed but does not stop it; the text is printed to show which
// one it was.
Bytes Hex(const std::string& text)
{
    Bytes bytes;
    EXPECT_TRUE(parseHex(text, bytes)) << text;
    return bytes;
}

// A blocking test client; every wait is bounded so a fault fails the test
// instead of hanging it.
class Client {
public:
    // Does not assert on the connection, because some tests expect it to be refused; they check
    // connected() and error() instead.
    explicit Client(int n)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<std::uint16_t>(ScaleSimulator::port(n)));
        ::inet_pton(AF_INET, ScaleSimulator::address(n).c_str(), &where.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
        // errno is saved at once, before another call can overwrite it.
        error_ = connected_ ? 0 : errno;
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }
    int error() const { return error_; }

    void send(const std::string& hex)
    {
        const Bytes bytes = Hex(hex);
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the whole test program.
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Exactly `count` bytes as hex, or what came before the connection ended.
    std::string receive(std::size_t count)
    {
        Bytes bytes;
        // TCP may hand over an answer in several chunks, so this reads on until count is reached.
        // The 10 second limit applies to each wait, not to the whole call, and running into it
        // returns the bytes gathered so far.
        while (bytes.size() < count) {
            pollfd p {fd_, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                break;
            std::uint8_t buffer[4096];
            // Never asks for more than is still missing, so bytes of a later piece or answer stay
            // queued for the next receive().
            const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return toHex(bytes);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    int error_ = 0;
};

class ScaleSimulatorTest : public ::testing::Test {
protected:
    // The assertion only returns from this helper; the test body carries on after a failed start.
    void Start(int n)
    {
        std::string error;
        ASSERT_TRUE(sim.start(n, &error)) << error;
    }
    ScaleSimulator sim;
};

TEST_F(ScaleSimulatorTest, KeepsWrittenRecordsAndServesThemBackInKeyOrder)
{
    Start(100);
    Client client(100);
    ASSERT_TRUE(client.connected());
    // Record 2 is written before record 1, so the order checked below can only come from the keys,
    // not from arrival. 000A is the whole length: 4 key bytes, 2 length bytes and 4 more.
    client.send("F12500000002000A01020304");
    EXPECT_EQ(client.receive(1), "06");
    client.send("F125000000010008AABB");
    EXPECT_EQ(client.receive(1), "06");
    EXPECT_EQ(sim.recordsHex(100, 0x25),
              (std::vector<std::string> {"000000010008AABB", "00000002000A01020304"}));

    // Walks the file as a reader does: cursor 0 gives the first record, and each record's key is
    // the next cursor, until nothing follows key 2.
    client.send("F72500000000");
    EXPECT_EQ(client.receive(8), "000000010008AABB");
    client.send("F72500000001");
    EXPECT_EQ(client.receive(10), "00000002000A01020304");
    client.send("F72500000002");
    EXPECT_EQ(client.receive(1), "E2");
    client.send("F02500000002");
    EXPECT_EQ(client.receive(10), "00000002000A01020304");
    client.send("F02500000009");
    EXPECT_EQ(client.receive(1), "E2");

    client.send("F32500000001");
    EXPECT_EQ(client.receive(1), "06");
    client.send("F32500000001");
    EXPECT_EQ(client.receive(1), "E2");
    client.send("F225");
    EXPECT_EQ(client.receive(1), "06");
    EXPECT_TRUE(sim.records(100, 0x25).empty());

    const auto commands = sim.commands(100);
    // Two writes, three cursor reads, two reads by key, two deletes of a record and one of the
    // file. Refused and missing-record frames are kept too, which is why index 8 is the second
    // delete with its E2.
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands[0].describe(), "127.0.0.100:2100 #1 write file 25 record 00000002 (10 bytes) -> 06");
    EXPECT_EQ(commands[2].describe(), "127.0.0.100:2100 #1 read file 25 after 00000000 -> record 00000001 (8 bytes)");
    EXPECT_EQ(commands[8].describe(), "127.0.0.100:2100 #1 delete file 25 record 00000001 -> E2");
    EXPECT_EQ(commands[9].describe(), "127.0.0.100:2100 #1 delete file 25 -> 06");
}

TEST_F(ScaleSimulatorTest, ALongRecordGoesOutInPiecesEachAcknowledged)
{
    Start(101);
    // 0BB8 is 3000, the record's whole length in bytes. The loop below counts hex digits, two a
    // byte, hence 6000. The record then goes out as 1460 + 1460 + 80.
    std::string record = "000000420BB8";
    while (record.size() < 6000)
        record += "5A";
    ASSERT_TRUE(sim.preloadHex(101, 0x25, {record}));
    Client client(101);
    client.send("F72500000000");
    std::string got = client.receive(1460);
    // 1460 bytes are 2920 hex digits.
    EXPECT_EQ(got.size(), 2920u);
    client.send("06");
    got += client.receive(1460);
    client.send("06");
    // The last piece is not a full one, so no 06 follows it and the next thing sent is a new
    // command.
    got += client.receive(80);
    EXPECT_EQ(got, record);
    client.send("F72500000042");
    EXPECT_EQ(client.receive(1), "E2");
}

TEST_F(ScaleSimulatorTest, ARepeatingScaleAnswersEveryFileReadWithItsFirstRecord)
{
    Start(228);
    ASSERT_TRUE(sim.preloadHex(228, 0x05, {"000000010008AABB", "000000020008CCDD"}));
    Misbehaviour m;
    m.repeatRecord = true;
    sim.setMisbehaviour(228, m);
    Client client(228);
    client.send("F70500000000");
    EXPECT_EQ(client.receive(8), "000000010008AABB");
    // Cursor 1 would normally lead to record 2; getting record 1 again shows that the cursor is
    // ignored.
    client.send("F70500000001");
    EXPECT_EQ(client.receive(8), "000000010008AABB");
}

TEST_F(ScaleSimulatorTest, ASplitAnswerComesInTwoParts)
{
    Start(229);
    ASSERT_TRUE(sim.preloadHex(229, 0x05, {"00000001000AAABBCCDD"}));
    Misbehaviour m;
    // Three bytes cut the answer inside its 4-byte key, so even the header arrives incomplete; the
    // other 7 of the 10 bytes follow.
    m.splitAnswer = 3;
    sim.setMisbehaviour(229, m);
    Client client(229);
    client.send("F70500000000");
    // The first part is there alone before the pause ends.
    EXPECT_EQ(client.receive(3), "000000");
    EXPECT_EQ(client.receive(7), "01000AAABBCCDD");
}

TEST_F(ScaleSimulatorTest, AFileWithoutLengthFieldsIsKeyedAndAnsweredByTheRule)
{
    // The key is bytes 1 and 2 counted from 0: 02AA in the first record below and FFAA in the
    // second, which gives their order.
    sim.setRecordRule(0x30, RecordRule {1, 2, false});
    Start(102);
    Client client(102);
    // Without a length field the frame ends when nothing more comes.
    client.send("F1300102AAAA03");
    EXPECT_EQ(client.receive(1), "06");
    client.send("F13001FFAAAA04");
    EXPECT_EQ(client.receive(1), "06");
    EXPECT_EQ(sim.recordsHex(102, 0x30), (std::vector<std::string> {"0102AAAA03", "01FFAAAA04"}));
    client.send("F73000000000");
    // The first four bytes, a length counting the six header bytes, the rest.
    EXPECT_EQ(client.receive(7), "0102AAAA000703");
    // The key ends at offset 1 + 2 = 3, and this record has only 2 bytes. The next two fail on an
    // odd digit count and on non-hex characters.
    EXPECT_FALSE(sim.preloadHex(102, 0x30, {"0102"}));  // too short for its key
    EXPECT_FALSE(sim.preloadHex(102, 0x30, {"0102AAAA0"}));
    EXPECT_FALSE(sim.preloadHex(102, 0x30, {"0102AAAAXY"}));
    EXPECT_EQ(sim.recordsHex(102, 0x30).size(), 2u);
}

TEST_F(ScaleSimulatorTest, RecordsPersistInTheStorageFolder)
{
    // The process id keeps test programs running at the same time out of each other's folder; the
    // removal clears what an earlier run with the same id left.
    const std::string folder = (std::filesystem::temp_directory_path() / ("scalesim-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(folder);
    {
        sim.setStorageFolder(folder);
        Start(103);
        Client client(103);
        client.send("F1250000000700070A");
        EXPECT_EQ(client.receive(1), "06");
        // The client is still connected here, so it is the stop that ends its connection and gets
        // the record to disk before the file is read.
        sim.stop(103);
    }
    std::ifstream saved(folder + "/127.0.0.103/25.hex");
    std::string line;
    ASSERT_TRUE(std::getline(saved, line));
    EXPECT_EQ(line, "0000000700070A");

    // A fresh simulator holds nothing in memory, so the record it reports must come from the
    // folder. It can bind the same address because scale 103 was stopped above.
    ScaleSimulator again;
    again.setStorageFolder(folder);
    ASSERT_TRUE(again.start(103));
    EXPECT_EQ(again.recordsHex(103, 0x25), (std::vector<std::string> {"0000000700070A"}));
    again.stopAll();
    std::filesystem::remove_all(folder);
}

TEST_F(ScaleSimulatorTest, RefusingConnectionsCanBeSwitchedOnAndOff)
{
    Misbehaviour refuse;
    refuse.refuseConnection = true;
    // Set before the start, so there is no moment in which the scale accepts a connection.
    sim.setMisbehaviour(104, refuse);
    Start(104);
    // A refusing scale still counts as running; only its listening is off.
    EXPECT_TRUE(sim.running(104));
    {
        Client client(104);
        EXPECT_FALSE(client.connected());
        EXPECT_EQ(client.error(), ECONNREFUSED);
    }
    sim.setMisbehaviour(104, Misbehaviour {});
    Client client(104);
    EXPECT_TRUE(client.connected());
    client.send("F225");
    EXPECT_EQ(client.receive(1), "06");
    sim.setMisbehaviour(104, refuse);
    EXPECT_FALSE(Client(104).connected());
    // Only the accepted client counts; the refused attempts before and after it do not.
    EXPECT_EQ(sim.connections(104), 1u);
}

// A driver that connects and ends at once may be gone before the scale's
// acceptor has taken its connection; it still counts.
TEST_F(ScaleSimulatorTest, ConnectionsThatEndedAtOnceAreCounted)
{
    Start(109);
    // Each Client is a temporary that closes at the end of its statement, often before the scale
    // has looked at it.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(Client(109).connected());
    EXPECT_EQ(sim.connections(109), 20u);
}

TEST_F(ScaleSimulatorTest, ScalesKeepTheirOwnRecords)
{
    ASSERT_TRUE(sim.start({105, 106, 107}));
    for (int n : {105, 106, 107}) {
        Client client(n);
        // The decimal text is used as hex digits: scale 105 gives "15", so the key is 00000015.
        // With length 0006 the record is nothing but its header.
        client.send("F125000000" + std::to_string(n - 100 + 10) + "0006");
        EXPECT_EQ(client.receive(1), "06");
    }
    EXPECT_EQ(sim.recordsHex(105, 0x25), (std::vector<std::string> {"000000150006"}));
    EXPECT_EQ(sim.recordsHex(106, 0x25), (std::vector<std::string> {"000000160006"}));
    EXPECT_EQ(sim.recordsHex(107, 0x25), (std::vector<std::string> {"000000170006"}));
    sim.stop(106);
    EXPECT_FALSE(sim.running(106));
    EXPECT_FALSE(Client(106).connected());
    // Stopping ends the connections but keeps the records in memory.
    EXPECT_EQ(sim.recordsHex(106, 0x25).size(), 1u);
    EXPECT_FALSE(sim.start(255));
}

TEST_F(ScaleSimulatorTest, MisbehavesAfterTheGivenNumberOfFrames)
{
    Misbehaviour m;
    m.answer = 0xE3;
    // The first frame is handled normally and the fault starts with the second.
    m.faultAfterFrames = 1;
    sim.setMisbehaviour(108, m);
    Start(108);
    Client client(108);
    client.send("F125000000010006");
    EXPECT_EQ(client.receive(1), "06");
    client.send("F125000000020006");
    EXPECT_EQ(client.receive(1), "E3");
    EXPECT_EQ(sim.records(108, 0x25).size(), 1u);  // the refused write is not applied

    m = Misbehaviour {};
    m.lengthField = 0x1234;
    m.answerAgain = 1;
    // Replaces the earlier fault entirely and restarts the frame count, so the new one applies
    // from the next frame.
    sim.setMisbehaviour(108, m);
    client.send("F72500000000");
    EXPECT_EQ(client.receive(1), "E0");
    // E0 used up the single answerAgain, so repeating the same request gets the record, with 1234
    // in place of its true length 0006.
    client.send("F72500000000");
    EXPECT_EQ(client.receive(6), "000000011234");

    // Limited to one frame, the fault passes and the scale behaves again.
    m = Misbehaviour {};
    m.answer = 0xE3;
    m.faultFrames = 1;
    sim.setMisbehaviour(108, m);
    client.send("F125000000030006");
    EXPECT_EQ(client.receive(1), "E3");
    client.send("F125000000040006");
    EXPECT_EQ(client.receive(1), "06");
    // Records 1 and 4 were stored; 2 and 3 were answered E3 and never applied.
    EXPECT_EQ(sim.records(108, 0x25).size(), 2u);
}

} // namespace
} // namespace scalesim

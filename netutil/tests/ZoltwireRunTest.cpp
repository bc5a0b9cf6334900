// Zoltwire's command line, texts and "result" file, and how it reaches its
// scales: names, refused and never accepted connections, a socket that cannot
// be made.
#include "ZoltwireFixture.h"

#include "SSConnection.h"
#include "WireCommands.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace zd::zoltwire::test {
namespace {

const std::string R1 = RecordHex(1, 10);
const std::string R2 = RecordHex(2, 8);
const std::string Usage = "Syntax: KVZWTCP command file_num machine_1 [machine_2 ... machine_n]\n";

sockaddr_in ScaleAddress(int n)
{
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(scalesim::ScaleSimulator::port(n)));
    ::inet_pton(AF_INET, scalesim::ScaleSimulator::address(n).c_str(), &where.sin_addr);
    return where;
}

// A scale that never accepts: its listening queue holds one connection,
// made by the test and never taken, so that further connects get no answer.
class FullListener {
public:
    explicit FullListener(int n)
    {
        const sockaddr_in where = ScaleAddress(n);
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(listen_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 || ::listen(listen_, 0) != 0)
            return;
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(filler_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0)
            return;
        // Full once a further connect gets nowhere.
        const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(probe, reinterpret_cast<const sockaddr*>(&where), sizeof where);
        pollfd p {probe, POLLOUT, 0};
        full_ = ::poll(&p, 1, 200) == 0;
        ::close(probe);
    }
    ~FullListener()
    {
        ::close(filler_);
        ::close(listen_);
    }
    bool full() const { return full_; }

private:
    int listen_ = -1;
    int filler_ = -1;
    bool full_ = false;
};

TEST_F(ZoltwireTest, TooFewArgumentsPrintTheUsageAndMakeNoResult)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"RD"}, {"RD", "5"}}) {
        const zd::test::ChildResult run = Run(args);
        EXPECT_EQ(run.err, Usage);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_FALSE(Exists("result"));
    }
}

TEST_F(ZoltwireTest, AnUnknownCommandLeavesResultEmpty)
{
    Write("result", "127.0.0.252:0");
    for (const std::string word : {"rd", "READ", "DELF"}) {
        const zd::test::ChildResult run = Run({word, "5", "127.0.0.252"});
        EXPECT_EQ(run.err, "Unknown command " + word);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(Exists("result"));
        EXPECT_EQ(Read("result"), "");
    }
}

TEST_F(ZoltwireTest, AResultThatCannotBeMadeEndsWithExitCode1)
{
    const std::string gone = Folder() + "/gone";
    const zd::test::ChildResult run = Run({"RD", "5", "127.0.0.252"}, "", [gone] {
        // A working folder that no longer exists takes no new file, even for root.
        return ::mkdir(gone.c_str(), 0700) == 0 && ::chdir(gone.c_str()) == 0 && ::rmdir(gone.c_str()) == 0 ? 0 : 1;
    });
    ASSERT_FALSE(run.skipped) << run.out;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Could not open file result\n");
}

TEST_F(ZoltwireTest, AConnectionNeverAcceptedGivesMinus5WithinTheConnectTimeOut)
{
    FullListener scale(248);
    ASSERT_TRUE(scale.full());
    const auto started = std::chrono::steady_clock::now();
    const zd::test::ChildResult run = Run({"DELFI", "5", "127.0.0.248"});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(Read("result"), "127.0.0.248:-5");
    EXPECT_FALSE(Exists("RZ127.0.0.248F5.DAT"));
}

TEST_F(ZoltwireTest, HostNamesConnectToTheirFirstAddressAndUnknownNamesGiveMinus3)
{
    ASSERT_TRUE(sim.preloadHex(249, 0x05, {R1}));
    ASSERT_TRUE(sim.preloadHex(250, 0x05, {R2}));
    Start({249, 250});
    Write("hosts", "# scales of the shop\n127.0.0.249 Scale-One counter\n127.0.0.250 scale-one\n");
    const zd::test::ChildResult run = Run({"RD", "5", "scale-one", "nowhere", "counter"}, Path("hosts"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Read("result"), "scale-one:0;nowhere:-3;counter:0");
    EXPECT_EQ(Read("RZ127.0.0.249F5.DAT"), R1 + "E2");
    EXPECT_EQ(sim.connections(249), 2u);
    EXPECT_EQ(sim.connections(250), 0u);
}

TEST_F(ZoltwireTest, NoSocketEndsTheRunWithTheEntriesWrittenSoFar)
{
    Write("hosts", "127.0.0.252 known\n");
    const std::string folder = Folder();
    const zd::test::ChildResult run = Run({"WR", "5", "nohost", "127.0.0.252", "127.0.0.253"}, Path("hosts"), [folder] {
        if (::chdir(folder.c_str()) != 0)
            return 1;
        // Room for the standard streams and the result file, none for a socket.
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
        const rlimit limit {4, 4};
        return ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    ASSERT_FALSE(run.skipped) << run.out;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Unable to create socket");
    EXPECT_EQ(Read("result"), "nohost:-3");
}

TEST_F(ZoltwireTest, ResultAppearsWholeAtTheEndOfTheRun)
{
    scalesim::Misbehaviour silent;
    silent.answerNothing = true;
    sim.setMisbehaviour(251, silent);
    Start({251});
    Write("result", "127.0.0.251:0");
    zd::test::ChildResult run;
    std::thread driver([&] { run = Run({"DELFI", "5", "127.0.0.251"}); });
    // While the scale keeps the driver waiting, no result is there to read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sim.commands(251).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(sim.commands(251).empty());
    EXPECT_FALSE(Exists("result"));
    driver.join();
    EXPECT_EQ(Read("result"), "127.0.0.251:-6");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"result"});
}

TEST_F(ZoltwireTest, AReadWhoseFileCannotTakeItGivesMinus1)
{
    ASSERT_TRUE(sim.preloadHex(252, 0x05, {R1}));
    Start({252});
    // Every write to this device fails as on a full disk.
    std::filesystem::create_symlink("/dev/full", Path("RZ127.0.0.252F5.DAT"));
    const zd::test::ChildResult run = Run({"RD", "5", "127.0.0.252"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Read("result"), "127.0.0.252:-1");
}

TEST_F(ZoltwireTest, AReadEndsWithMinus12AfterTheRecordLimit)
{
    ::setenv("KVZ_TIMEOUT_SCALE_PERCENT", "5", 1);
    ASSERT_TRUE(sim.preloadHex(253, 0x05, {R1, R2, RecordHex(3, 6), RecordHex(4, 7)}));
    Start({253});
    SystemResolver resolver;
    for (const auto& [limit, code, records] : {std::tuple{3, -12, 3}, std::tuple{4, 0, 4}}) {
        SSConnection connection(resolver);
        ASSERT_EQ(connection.Connect("127.0.0.253", 2253, 3), 0);
        EXPECT_EQ(ReadFile(connection, 0x05, Path("read.DAT"), false, static_cast<std::size_t>(limit)), code);
        connection.Close();
        const std::string expected = R1 + R2 + RecordHex(3, 6) + (records == 4 ? RecordHex(4, 7) + "E2" : "");
        EXPECT_EQ(Read("read.DAT"), expected) << limit;
    }
}

// A scale that serves records as long as their length field allows, key
// after rising key: the exchange file takes no more than a table holds, and
// the read ends with -12 before the record that would pass it.
TEST_F(ZoltwireTest, AReadEndsWithMinus12WhenItsRecordsPassWhatATableHolds)
{
    ::setenv("KVZ_TIMEOUT_SCALE_PERCENT", "20", 1);
    std::vector<std::string> huge;
    for (std::uint32_t key = 1; key <= 6; ++key)
        huge.push_back(RecordHex(key, 65535));
    ASSERT_TRUE(sim.preloadHex(254, 0x05, huge));
    Start({254});
    SystemResolver resolver;
    const std::uint64_t record = 65535;
    for (const auto& [bound, code, records] : {std::tuple{3 * record + 6, -12, 3}, std::tuple{6 * record, 0, 6}}) {
        SSConnection connection(resolver);
        ASSERT_EQ(connection.Connect("127.0.0.254", 2254, 3), 0);
        EXPECT_EQ(ReadFile(connection, 0x05, Path("read.DAT"), false, kMaxRecords, bound), code);
        connection.Close();
        std::string expected;
        for (int n = 0; n < records; ++n)
            expected += huge[static_cast<std::size_t>(n)];
        if (code == 0)
            expected += "E2";
        const std::string got = Read("read.DAT");
        EXPECT_LE(got.size(), 2 * bound + 2) << bound;
        EXPECT_TRUE(got == expected) << bound << ": " << got.size() << " characters, " << expected.size() << " expected";
    }
    // The program's own bound: a whole table of the longest records the
    // scale's answer carries.
    EXPECT_EQ(kMaxTableBytes, std::uint64_t{65536} * 6143);
}

} // namespace
} // namespace zd::zoltwire::test

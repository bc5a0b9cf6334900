// KVZ WT and WTDELR against simulated scales 120-149.
#include "ScaleFixture.h"

#include <atomic>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kvztest {
namespace {

class WriteCommandTest : public ScaleTest {};

TEST_F(WriteCommandTest, WritesEveryLineAsAFrameAndDeletesEightCharacterLines)
{
    Start({120});
    sim.preloadHex(120, 0x25, {RecordHex(0x123, 12)});
    const std::string first = RecordHex(0x1, 10);
    const std::string second = RecordHex(0x2, 7);
    // The line ends are mixed: the second record ends in a bare LF, so the CRLF after it forms an
    // empty third line and the eight characters become line four.
    folder.write(Ip(120) + ".25.DAT", first + "\r\n" + second + "\n\r\n00000123\r\n");

    const KvzRun run = folder.run({"WT", Ip(120) + ".25.DAT", Port(120)});
    EXPECT_EQ(run.code, 0) << run.err;

    // Three frames for four lines: F1, the file number and the record for the first two, F3, the
    // file number and the eight characters as they stand for the last, and none for the empty
    // line.
    EXPECT_EQ(Frames(sim.commands(120)),
              (std::vector<scalesim::Bytes> {Hex("F125" + first), Hex("F125" + second), Hex("F32500000123")}));
    // The preloaded record 0x123 is gone, which shows that the F3 frame deleted it.
    EXPECT_EQ(sim.recordsHex(120, 0x25), (std::vector<std::string> {first, second}));
    // The empty third line is numbered but never counted on its own.
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(120) + ":25:0:2120:4"}));
    // The raw text is compared as well, which pins the CRLF. The last field is 4 although three
    // frames were sent, because the deleting line is the fourth in the file.
    EXPECT_EQ(folder.read("result"), Ip(120) + ":25:0:2120:4\r\n");
}

TEST_F(WriteCommandTest, AnEmptyExchangeFileConnectsAndSendsNothing)
{
    Start({121});
    folder.write(Ip(121) + ".2.dat", "");
    // Lower case passes for both the command word and the extension, and the one-digit file number
    // 2 comes back as 02 in the result.
    const KvzRun run = folder.run({"wt", Ip(121) + ".2.dat", Port(121)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(sim.connections(121), 1u);
    EXPECT_TRUE(sim.commands(121).empty());
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(121) + ":02:0:2121:0"}));
}

TEST_F(WriteCommandTest, WriteDeleteSendsEveryLineAsARecordNumber)
{
    Start({122});
    sim.preloadHex(122, 0x25, {RecordHex(0x123, 8), RecordHex(0x12345678, 8)});
    // A WTDELR name has one more part between address and file number, here 7; the frames and the
    // result use 25. The second line has ten characters, and its first eight match the stored
    // 12345678.
    folder.write(Ip(122) + ".7.25.DAT", "00000123\r\n1234567890\r\n1234\r\n");
    const KvzRun run = folder.run({"WTDELR", Ip(122) + ".7.25.DAT", Port(122)});
    EXPECT_EQ(run.code, 0);
    // Only the first eight characters of a longer line are used; a shorter
    // line gives a shorter frame, which the scale cannot match (E2, taken as done).
    EXPECT_EQ(Frames(sim.commands(122)),
              (std::vector<scalesim::Bytes> {Hex("F32500000123"), Hex("F32512345678"), Hex("F3251234")}));
    EXPECT_TRUE(sim.records(122, 0x25).empty());
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(122) + ":25:0:2122:3"}));
}

struct AnswerCase {
    const char* what;
    int scale;
    const char* command;
    std::uint8_t answer;
    int code;
};

// Test names show what a case is about, not its bytes.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.what;
}

// WithParamInterface adds the parameter to a fixture that already is a ::testing::Test;
// TestWithParam would bring in that base a second time.
class WriteAnswerTest : public ScaleTest, public ::testing::WithParamInterface<AnswerCase> {};

// The first line is answered 06, the second with the answer under test.
TEST_P(WriteAnswerTest, MapsTheAnswerToTheJobCode)
{
    const AnswerCase& c = GetParam();
    scalesim::Misbehaviour m;
    m.answer = c.answer;
    m.faultAfterFrames = 1;
    sim.setMisbehaviour(c.scale, m);
    Start({c.scale});
    // The std::string makes this a comparison of text, not of pointers. WTDELR needs six dots in
    // the name, hence the extra .0 part.
    const bool deleteOnly = std::string(c.command) == "WTDELR";
    const std::string name = Ip(c.scale) + (deleteOnly ? ".0.25.DAT" : ".25.DAT");
    folder.write(name, RecordHex(1, 8) + "\r\n" + RecordHex(2, 8) + "\r\n" + RecordHex(3, 8) + "\r\n");

    const KvzRun run = folder.run({c.command, name, Port(c.scale)});
    EXPECT_EQ(run.code, 0);
    // A failing line is counted but ends the job, so the third line is not sent. With E1 on scale
    // 123 the result line ends in :-9:2123:2, with E2 on scale 124 in :0:2124:3.
    const std::string expectedCount = c.code == 0 ? "3" : "2";
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(c.scale) + ":25:" + std::to_string(c.code) + ":"
                                                  + Port(c.scale) + ":" + expectedCount}))
        << c.what;
    EXPECT_EQ(sim.commands(c.scale).size(), c.code == 0 ? 3u : 2u) << c.what;
}

// The same byte can mean different things to the two commands: E3 gives -11 under WT but -15, the
// code for an unknown answer, under WTDELR. E1 and E2 map alike in both.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteAnswerTest,
    ::testing::Values(AnswerCase {"WT E1 machine write error", 123, "WT", 0xE1, -9},
                      AnswerCase {"WT E2 is no failure", 124, "WT", 0xE2, 0},
                      AnswerCase {"WT E3 no memory", 125, "WT", 0xE3, -11},
                      AnswerCase {"WT unknown answer", 126, "WT", 0x42, -15},
                      AnswerCase {"WTDELR E1 delete error", 127, "WTDELR", 0xE1, -9},
                      AnswerCase {"WTDELR E2 taken as done", 128, "WTDELR", 0xE2, 0},
                      AnswerCase {"WTDELR E3 is unknown", 129, "WTDELR", 0xE3, -15},
                      AnswerCase {"WTDELR unknown answer", 130, "WTDELR", 0x42, -15}));

// Record text goes out as bytes of two hex digits, so three characters cannot form a frame. The
// job stops at ABC with -14; the count of 2 includes that line, while the scale saw one command.
TEST_F(WriteCommandTest, ALineOfOddLengthEndsTheJob)
{
    Start({131});
    folder.write(Ip(131) + ".25.DAT", RecordHex(1, 8) + "\r\nABC\r\n" + RecordHex(2, 8) + "\r\n");
    const KvzRun run = folder.run({"WT", Ip(131) + ".25.DAT", Port(131)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(131) + ":25:-14:2131:2"}));
    EXPECT_EQ(sim.commands(131).size(), 1u);
}

// One thread per job: each job's outcome is its own, and a scale that never
// answers ends at its time-out while the others finish.
TEST_F(WriteCommandTest, EachJobHasItsOwnOutcome)
{
    scalesim::Misbehaviour silent;
    silent.answerNothing = true;
    sim.setMisbehaviour(133, silent);
    Start({132, 133});
    const std::string lines = RecordHex(1, 8) + "\r\n" + RecordHex(2, 8) + "\r\n";
    folder.write(Ip(132) + ".25.DAT", lines);
    folder.write(Ip(133) + ".25.DAT", lines);
    folder.write(Ip(134) + ".25.DAT", lines);  // nothing listens there
    folder.write(Ip(135) + ".25.DAT", lines);  // its port argument is refused

    // A port of 70000 lies above 65535 and fails its own job with -13, whereas a bad file name, as
    // in WriteRefusedTest, stops the whole command.
    const KvzRun run = folder.run({"WT", Ip(132) + ".25.DAT", Port(132), Ip(133) + ".25.DAT", Port(133),
                                   Ip(134) + ".25.DAT", Port(134), "missing/" + Ip(132) + ".26.DAT", Port(132),
                                   Ip(135) + ".25.DAT", "70000"});
    EXPECT_EQ(run.code, 0);
    // Lines stand in the order of the arguments. The silent scale has a count of 1 for the line
    // that was waiting for its answer; the jobs that sent nothing have 0. The missing folder does
    // not appear in its line, and the refused port is shown as given.
    EXPECT_EQ(Result(), (std::vector<std::string> {
                            Ip(132) + ":25:0:2132:2",
                            Ip(133) + ":25:-6:2133:1",
                            Ip(134) + ":25:-5:2134:0",
                            Ip(132) + ":26:-1:2132:0",
                            Ip(135) + ":25:-13:70000:0",
                        }));
    EXPECT_EQ(sim.recordsHex(132, 0x25).size(), 2u);
}

struct RefusedCase {
    const char* what;
    std::vector<std::string> args;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.what;
}

class WriteRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// One bad name is enough to leave neither result nor status behind, even with a good name before
// it. The command itself then ends with -13, where a failing job leaves the command at 0.
TEST_P(WriteRefusedTest, ABadNameStopsTheCommandWithoutResult)
{
    KvzFolder folder;
    const KvzRun run = folder.run(GetParam().args);
    EXPECT_EQ(run.code, -13) << GetParam().what;
    EXPECT_FALSE(folder.exists("result")) << GetParam().what;
    EXPECT_FALSE(folder.exists("status")) << GetParam().what;
}

// A WT name has five dots and a WTDELR name six, so 127.0.0.136.25.DAT fits the one and is refused
// by the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRefusedTest,
    ::testing::Values(RefusedCase {"four dots", {"WT", "127.0.0.136.DAT", "2136"}},
                      RefusedCase {"not .DAT", {"WT", "127.0.0.136.25.TXT", "2136"}},
                      RefusedCase {"second name bad", {"WT", "127.0.0.136.25.DAT", "2136", "x.DAT", "2136"}},
                      RefusedCase {"WTDELR needs six dots", {"WTDELR", "127.0.0.136.25.DAT", "2136"}},
                      RefusedCase {"text before the address", {"WTL", "x127.0.0.136.25.DAT", "2136"}},
                      RefusedCase {"address part above 255", {"WTL", "127.0.0.256.25.DAT", "2136"}},
                      RefusedCase {"file number not hex", {"WTL", "127.0.0.136.2G.DAT", "2136"}},
                      RefusedCase {"file number of three digits", {"WTL", "127.0.0.136.125.DAT", "2136"}},
                      RefusedCase {"WTDELR address with text", {"WTDELRL", "127.0.0.13x.9.25.DAT", "2136"}}));

// make puts the obstacle where the exchange file should be; logLine is text the job log must
// contain. make returns void because the ASSERT_ macros need a function of that kind.
struct UnreadableCase {
    const char* what;
    int scale;
    void (*make)(const std::string& path);
    const char* logLine;
};

void PrintTo(const UnreadableCase& c, std::ostream* os)
{
    *os << c.what;
}

class UnreadableExchangeFileTest : public WriteCommandTest, public ::testing::WithParamInterface<UnreadableCase> {};

// An exchange file that cannot be read to its end fails its job, and
// something that is no regular file is never opened for reading (a FIFO
// would hold the job in open for ever).
TEST_P(UnreadableExchangeFileTest, FailsTheJobWithMinusOne)
{
    const UnreadableCase& c = GetParam();
    Start({c.scale});
    const std::string name = Ip(c.scale) + ".25.DAT";
    c.make(folder.file(name));
    // The L form is needed because the job log is read below.
    const KvzRun run = folder.run({"WTL", name, Port(c.scale)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(c.scale) + ":25:-1:" + Port(c.scale) + ":0"})) << c.what;
    EXPECT_TRUE(sim.commands(c.scale).empty()) << c.what;
    const std::string log = folder.read(Ip(c.scale) + "." + Port(c.scale) + ".25.Log");
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
}

// The link to /proc/self/mem passes for a regular file, so this case gets past the check that
// stops the folder and the FIFO and fails at the read itself. self means the process that opens
// the link, here the driver.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableExchangeFileTest,
    ::testing::Values(
        UnreadableCase {"a folder", 140, [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); },
                        "error: not a regular file"},
        UnreadableCase {"a FIFO", 141, [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
                        "error: not a regular file"},
        // Reading a process's own memory at offset 0 fails with EIO.
        UnreadableCase {"a read error", 142,
                        [](const std::string& path) { ASSERT_EQ(::symlink("/proc/self/mem", path.c_str()), 0); },
                        "] read file " }));

TEST_F(WriteCommandTest, TwoFilesForOneScaleUseTwoConnections)
{
    Start({137});
    folder.write(Ip(137) + ".25.DAT", RecordHex(1, 8) + "\r\n");
    folder.write(Ip(137) + ".20.DAT", RecordHex(2, 8) + "\r\n");
    const KvzRun run = folder.run({"WT", Ip(137) + ".25.DAT", Port(137), Ip(137) + ".20.DAT", Port(137)});
    EXPECT_EQ(run.code, 0);
    // Jobs are not merged by address: two files for one scale give two connections and two result
    // lines, 25 before 20 as in the arguments.
    EXPECT_EQ(sim.connections(137), 2u);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(137) + ":25:0:2137:1", Ip(137) + ":20:0:2137:1"}));
    EXPECT_EQ(sim.recordsHex(137, 0x20).size(), 1u);
}

TEST_F(WriteCommandTest, LoggingWritesTheRunLogAndOneLogPerJob)
{
    Start({138});
    // The second line asks to delete a record the scale does not hold. That brings the E2 line
    // into the log, yet the return code stays 0.
    folder.write(Ip(138) + ".25.DAT", RecordHex(1, 8) + "\r\n00000009\r\n");
    const KvzRun run = folder.run({"WTL", Ip(138) + ".25.DAT", Port(138)});
    EXPECT_EQ(run.code, 0);

    const std::string runLog = folder.read("TCPDriver.log");
    EXPECT_NE(runLog.find("] Command: WT\n"), std::string::npos);
    EXPECT_NE(runLog.find("] Start thread count: 1\n"), std::string::npos);
    EXPECT_NE(runLog.find("] Command Returned: 0\n"), std::string::npos);

    const std::string jobLog = folder.read(Ip(138) + ".2138.25.Log");
    // Searching with the bracket before and the line feed after makes a text match from its start
    // to its end, not as part of a longer line.
    for (const char* line : {"127.0.0.138:2138  file number: 25 will begin", "Connection successfully!",
                             "data send ok.return value: 06", "Delete PLU No is: 00000009",
                             "no this record on the scale: E2", "Return code: 0",
                             "127.0.0.138:2138  file number: 25 will be closed"})
        EXPECT_NE(jobLog.find(std::string("] ") + line + "\n"), std::string::npos) << line;
    EXPECT_TRUE(std::regex_search(jobLog, std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Line: *\d+\] Open file )")));
}

TEST_F(WriteCommandTest, StatusShowsEveryJobWhileTheRunIsSlow)
{
    scalesim::Misbehaviour slow;
    slow.answerDelay = std::chrono::milliseconds(150);
    sim.setMisbehaviour(139, slow);
    Start({139});
    std::string lines;
    for (int i = 1; i <= 4; ++i)
        lines += RecordHex(i, 8) + "\r\n";
    folder.write(Ip(139) + ".25.DAT", lines);
    const KvzRun run = folder.run({"WT", Ip(139) + ".25.DAT", Port(139)});
    EXPECT_EQ(run.code, 0);
    // The run took several status passes; the last one left the file behind.
    const auto status = SplitLines(folder.read("status"));
    ASSERT_EQ(status.size(), 1u);
    // The last pass may come before or after the end of the job, so the count can be 1 to 4 and
    // the closing :0 may be missing. The result line below is exact.
    EXPECT_TRUE(std::regex_match(status[0], std::regex(R"(127\.0\.0\.139:25:[1-4]:2139(:0)?)"))) << status[0];
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(139) + ":25:0:2139:4"}));
}

// A reader polling "status" must never find it empty or half written:
// every pass writes a new file and renames it over the old one, so the name
// moves from file to file instead of one file being rewritten in place.
TEST_F(WriteCommandTest, StatusIsReplacedWholeOnEveryPass)
{
    scalesim::Misbehaviour slow;
    slow.answerDelay = std::chrono::milliseconds(150);
    sim.setMisbehaviour(143, slow);
    Start({143});
    std::string lines;
    for (int i = 1; i <= 6; ++i)
        lines += RecordHex(i, 8) + "\r\n";
    folder.write(Ip(143) + ".25.DAT", lines);

    // Set by the runner thread and read by the polling loop, so it must be atomic. run is read
    // only after the join and can stay a plain object.
    std::atomic<bool> done {false};
    KvzRun run;
    std::thread runner([&] {
        run = folder.run({"WT", Ip(143) + ".25.DAT", Port(143)});
        done = true;
    });
    // Inode numbers seen under the name "status". Renaming a new file over the old one changes the
    // number; rewriting in place would keep it at one.
    std::set<ino_t> files;
    const std::string status = folder.file("status");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < until) {
        // The word struct is needed because the function stat hides the type of the same name.
        struct stat info {};
        // Before the first pass there is no file yet, which is not a failure.
        if (::stat(status.c_str(), &info) == 0) {
            files.insert(info.st_ino);
            const auto seen = SplitLines(folder.read("status"));
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_TRUE(std::regex_match(seen[0], std::regex(R"(127\.0\.0\.143:25:[0-6]:2143(:0)?)"))) << seen[0];
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    runner.join();
    EXPECT_EQ(run.code, 0);
    EXPECT_GE(files.size(), 2u);
    EXPECT_FALSE(folder.exists(".status.tmp"));
}

} // namespace
} // namespace kvztest

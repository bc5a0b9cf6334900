// KVZ RDF and RDR against simulated scales 150-179.
#include "ScaleFixture.h"

#include <regex>
#include <unistd.h>

namespace kvztest {
namespace {

// Base of the read tests. Most of them load records into a simulated scale, run KVZ once, and then
// compare three things: the frames the scale received, the data file, and the line in "result".
class ReadCommandTest : public ScaleTest {
protected:
    // Whole-file reads put the port into the name: file 25 of scale 150 is
    // 127.0.0.150.2150.25.DAT. The file number must be given in two digits, as the driver writes
    // it.
    std::string DataFile(int n, const std::string& file) const { return Ip(n) + "." + Port(n) + "." + file + ".DAT"; }
    // The read-file log of the scale's job, named with the start time.
    std::string FileLog(int n) const
    {
        // The start time is not known to the test, so the name is matched by its beginning and its
        // ending. Without a match the failure is recorded and empty text returned, and the test
        // goes on.
        const std::string prefix = Ip(n) + "." + Port(n) + ".";
        for (const std::string& name : folder.names()) {
            if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".log")
                return folder.read(name);
        }
        ADD_FAILURE() << "no read log of scale " << n;
        return {};
    }
};

TEST_F(ReadCommandTest, ReadsEveryRecordWithTheKeyAsCursor)
{
    Start({150});
    // The keys rise with gaps between them, and the last record is the smallest possible: 4 key
    // bytes and 2 length bytes with no filler.
    const std::vector<std::string> records {RecordHex(0x00000001, 10), RecordHex(0x00000007, 100),
                                            RecordHex(0x00010000, 6)};
    sim.preloadHex(150, 0x25, records);

    const KvzRun run = folder.run({"RDF", "25", Ip(150), Port(150)});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(folder.read(DataFile(150, "25")), records[0] + "\r\n" + records[1] + "\r\n" + records[2] + "\r\n");
    // A request is F7, the file number and the key of the last record received, starting from
    // zero. Three records therefore take four requests: the one after key 00010000 finds nothing
    // more and ends the read.
    EXPECT_EQ(Frames(sim.commands(150)),
              (std::vector<scalesim::Bytes> {Hex("F72500000000"), Hex("F72500000001"), Hex("F72500000007"),
                                             Hex("F72500010000")}));
    // The fields are address, file number, code, port and record count.
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(150) + ":25:0:2150:3"}));
}

TEST_F(ReadCommandTest, AnEmptyFileGivesAnEmptyDataFile)
{
    Start({151});
    const KvzRun run = folder.run({"RDF", "5", Ip(151), Port(151)});
    EXPECT_EQ(run.code, 0);
    // The existence check is needed because read() gives empty text for a missing file too. The
    // argument "5" has become "05" in the name.
    ASSERT_TRUE(folder.exists(DataFile(151, "05")));
    EXPECT_EQ(folder.read(DataFile(151, "05")), "");
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(151) + ":05:0:2151:0"}));
}

TEST_F(ReadCommandTest, ALongRecordIsAcknowledgedAfterEachFullPiece)
{
    Start({152});
    const std::string record = RecordHex(0x42, 3000);
    sim.preloadHex(152, 0x25, {record});
    const KvzRun run = folder.run({"RDF", "25", Ip(152), Port(152)});
    EXPECT_EQ(run.code, 0);
    // The 3000 bytes bring two acknowledgements, 06, one for each full piece; the shorter rest
    // gets none. The next request then carries the key 42.
    EXPECT_EQ(Frames(sim.commands(152)), (std::vector<scalesim::Bytes> {Hex("F72500000000"), Hex("06"), Hex("06"),
                                                                        Hex("F72500000042")}));
    const auto lines = SplitLines(folder.read(DataFile(152, "25")));
    ASSERT_EQ(lines.size(), 1u);
    // Each byte is written as two hex digits, so 3000 bytes make 6000 characters.
    EXPECT_EQ(lines[0].size(), 6000u);
    EXPECT_EQ(lines[0], record);
}

TEST_F(ReadCommandTest, TwoFilesOfOneScaleAreReadInFileOrderOnOneConnection)
{
    Start({153});
    sim.preloadHex(153, 0x01, {RecordHex(1, 8), RecordHex(2, 8)});
    sim.preloadHex(153, 0x21, {RecordHex(5, 8)});
    // File 21 is named before file 1, yet the frames below show 01 read first. The command form
    // ending in L is used wherever a test looks into a log.
    const KvzRun run = folder.run({"RDFL", "21", Ip(153), Port(153), "1", Ip(153), Port(153)});
    EXPECT_EQ(run.code, 0);
    // Both triples name the same address and port, so they become one job with a single
    // connection.
    EXPECT_EQ(sim.connections(153), 1u);
    // The key starts again from zero for the second file: it is a position within one file, not
    // within the connection.
    EXPECT_EQ(Frames(sim.commands(153)),
              (std::vector<scalesim::Bytes> {Hex("F70100000000"), Hex("F70100000001"), Hex("F70100000002"),
                                             Hex("F72100000000"), Hex("F72100000005")}));
    EXPECT_EQ(SplitLines(folder.read(DataFile(153, "01"))).size(), 2u);
    EXPECT_EQ(SplitLines(folder.read(DataFile(153, "21"))).size(), 1u);
    // The first file number after sorting; the count of the last file read.
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(153) + ":01:0:2153:1"}));

    // One read log for the job, holding both files.
    std::string readLog;
    for (const std::string& name : folder.names()) {
        // Unlike FileLog, this checks the whole shape of the name, with the date, a blank and nine
        // digits. If nothing matches, readLog stays empty and the assertion below stops the test.
        if (std::regex_match(name, std::regex(R"(127\.0\.0\.153\.2153\.\d{4}-\d\d-\d\d \d{9}\.log)")))
            readLog = folder.read(name);
    }
    ASSERT_FALSE(readLog.empty());
    // The "] " that closes the stamp ties the match to the start of the message, so a count of 12
    // could not pass for 2.
    EXPECT_NE(readLog.find("] 2 records received\n"), std::string::npos);
    EXPECT_NE(readLog.find("] 1 records received\n"), std::string::npos);
    EXPECT_NE(readLog.find("] scale 127.0.0.153:2153   connected success.\n"), std::string::npos);
}

TEST_F(ReadCommandTest, AskAgainIsFollowedUpToItsLimit)
{
    scalesim::Misbehaviour again;
    again.answerAgain = 3;
    sim.setMisbehaviour(154, again);
    Start({154});
    sim.preloadHex(154, 0x25, {RecordHex(9, 8)});
    const KvzRun run = folder.run({"RDF", "25", Ip(154), Port(154)});
    EXPECT_EQ(run.code, 0);
    const auto frames = Frames(sim.commands(154));
    // Three E0 answers: the first request goes out four times per record.
    ASSERT_EQ(frames.size(), 8u);
    // The other four frames ask for what follows key 9. The size assertion above also keeps this
    // index in range.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frames[i], Hex("F72500000000"));
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(154) + ":25:0:2154:1"}));
}

// One way for a scale to go wrong. The code is the one expected in "result", not the exit code of
// the program, and each row has a scale number of its own.
struct FaultCase {
    const char* what;
    int scale;
    scalesim::Misbehaviour misbehaviour;
    int code;
    const char* timeoutPercent;
};

// Test names show what a case is about, not its bytes.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.what;
}

// Lets a table row build its misbehaviour within an expression. It takes a plain function pointer,
// so the lambdas passed to it cannot capture anything.
scalesim::Misbehaviour Fault(void (*set)(scalesim::Misbehaviour&))
{
    scalesim::Misbehaviour m;
    set(m);
    return m;
}

class ReadFaultTest : public ReadCommandTest, public ::testing::WithParamInterface<FaultCase> {};

// The second record of the file meets the fault; the first stays in the data file.
TEST_P(ReadFaultTest, EndsTheJobWithItsFailureCode)
{
    const FaultCase& c = GetParam();
    scalesim::Misbehaviour m = c.misbehaviour;
    // Set here for all rows: the first request is answered properly and the fault begins with the
    // second.
    m.faultAfterFrames = 1;
    sim.setMisbehaviour(c.scale, m);
    Start({c.scale});
    const std::string first = RecordHex(1, 8);
    // The second record has 200 bytes, which leaves room to close in the middle of it or to state
    // a length of 50 that is too short.
    sim.preloadHex(c.scale, 0x25, {first, RecordHex(2, 200)});

    const KvzRun run = folder.run({"RDF", "25", Ip(c.scale), Port(c.scale)}, c.timeoutPercent);
    // A scale that fails does not change the exit code; its failure shows up in "result" alone.
    EXPECT_EQ(run.code, 0);
    const auto result = Result();
    ASSERT_EQ(result.size(), 1u);
    // The count may be 1 or 2, because the record that meets the fault may be counted or not,
    // depending on the fault.
    EXPECT_TRUE(std::regex_match(result[0], std::regex(Ip(c.scale) + ":25:" + std::to_string(c.code) + ":"
                                                       + Port(c.scale) + ":[12]")))
        << c.what << ": " << result[0];
    // Looks for the first record at position 0 only, so whatever the broken second one left behind
    // it is accepted.
    EXPECT_EQ(folder.read(DataFile(c.scale, "25")).rfind(first + "\r\n", 0), 0u) << c.what;
}

// The last column is a percentage of 30 s: "2" gives waits of 600 ms and "1" of 300 ms. The
// shorter wait goes to the rows where the driver waits for bytes that do not come. A length of 3
// is below the 6 bytes of key and length.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFaultTest,
    ::testing::Values(
        FaultCase {"endless ask-again", 155, Fault([](scalesim::Misbehaviour& m) { m.answerAgain = 1000; }), -8, "2"},
        FaultCase {"closed in the middle of a record", 156,
                   Fault([](scalesim::Misbehaviour& m) { m.closeMidRecord = true; }), -8, "2"},
        FaultCase {"length below the header", 157,
                   Fault([](scalesim::Misbehaviour& m) { m.lengthField = 3; }), -8, "2"},
        FaultCase {"length shorter than the data", 158,
                   Fault([](scalesim::Misbehaviour& m) { m.lengthField = 50; }), -8, "2"},
        FaultCase {"length beyond the data", 159,
                   Fault([](scalesim::Misbehaviour& m) { m.lengthField = 0xFFFF; }), -8, "1"},
        FaultCase {"no answer at all", 160, Fault([](scalesim::Misbehaviour& m) { m.answerNothing = true; }), -8,
                   "1"}));

TEST_F(ReadCommandTest, AnEndlessAskAgainStopsAfterFiveRetries)
{
    scalesim::Misbehaviour again;
    again.answerAgain = 1000;
    sim.setMisbehaviour(161, again);
    Start({161});
    const KvzRun run = folder.run({"RDF", "25", Ip(161), Port(161)});
    EXPECT_EQ(run.code, 0);
    // The first request and its five repeats make six. The fault is there from the start, so no
    // record is counted, unlike in the ask-again row of the table above.
    EXPECT_EQ(sim.commands(161).size(), 6u);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(161) + ":25:-8:2161:0"}));
}

TEST_F(ReadCommandTest, ScalesFailOnTheirOwn)
{
    Start({162});
    sim.preloadHex(162, 0x25, {RecordHex(1, 8)});
    // 163 has nothing listening; 164 is given a port out of range; "scale"
    // is no address.
    const KvzRun run = folder.run(
        {"RDF", "25", Ip(162), Port(162), "25", Ip(163), Port(163), "25", Ip(164), "0", "25", "scale", "2165"});
    EXPECT_EQ(run.code, 0);
    // The lines keep the order of the arguments. A refused connection gives -5, while a bad port
    // or address gives -13 and the given text is still reported.
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(162) + ":25:0:2162:1", Ip(163) + ":25:-5:2163:0",
                                                   Ip(164) + ":25:-13:0:0", "scale:25:-13:2165:0"}));
    // A scale that was not reached leaves no data file, not even an empty one.
    EXPECT_FALSE(folder.exists(DataFile(163, "25")));
}

TEST_F(ReadCommandTest, ADataFileThatCannotBeWrittenFailsTheRead)
{
    Start({169});
    sim.preloadHex(169, 0x25, {RecordHex(1, 8)});
    // Every write to /dev/full fails as on a full disk.
    ASSERT_EQ(::symlink("/dev/full", folder.file(DataFile(169, "25")).c_str()), 0);
    // The link stands where the data file belongs, so opening that name for writing leads to
    // /dev/full.
    const KvzRun run = folder.run({"RDF", "25", Ip(169), Port(169)});
    EXPECT_EQ(run.code, 0);
    // The count is 1 although storing failed: the record had arrived from the scale.
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(169) + ":25:-1:2169:1"}));
}

TEST_F(ReadCommandTest, ReadRecordAsksForOneRecordByNumber)
{
    Start({165});
    const std::string record = RecordHex(0x123, 40);
    // The neighbour 122 is there so that a wrong choice of record would show in the data file.
    sim.preloadHex(165, 0x25, {RecordHex(0x122, 8), record});
    const KvzRun run = folder.run({"RDR", "25", "123", Ip(165), Port(165)});
    EXPECT_EQ(run.code, 0);
    // The digits "123" are taken as hex and padded to four bytes. A read of one record sends F0
    // with its number, once, and no follow-up request.
    EXPECT_EQ(Frames(sim.commands(165)), (std::vector<scalesim::Bytes> {Hex("F02500000123")}));
    // Here the name has no port, unlike the data files of whole-file reads.
    EXPECT_EQ(folder.read(Ip(165) + ".25.DAT"), record + "\r\n");
    // The count stays 0 for a single-record read even though the record was stored.
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(165) + ":25:0:2165:0"}));
}

// The library gives scales that take the same records one exchange file
// under each scale's name; what one scale answers stays under its own name.
TEST_F(ReadCommandTest, ARecordReadIntoASharedFileLeavesTheOtherNamesAlone)
{
    Start({179});
    const std::string record = RecordHex(0x5, 40);
    sim.preloadHex(179, 0x25, {record});
    const std::string sent = RecordHex(0x1, 20) + "\r\n";
    folder.write(Ip(178) + ".25.DAT", sent);
    // A hard link makes both names the same file, so writing into it in place would change what
    // scale 178's name shows. The test passes only if the driver puts a new file under scale 179's
    // name.
    ASSERT_EQ(::link(folder.file(Ip(178) + ".25.DAT").c_str(), folder.file(Ip(179) + ".25.DAT").c_str()), 0);
    const KvzRun run = folder.run({"RDR", "25", "5", Ip(179), Port(179)});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(folder.read(Ip(179) + ".25.DAT"), record + "\r\n");
    EXPECT_EQ(folder.read(Ip(178) + ".25.DAT"), sent);
}

// The record is the text given on the command line. A null logLine means that no log is checked.
struct RecordCase {
    const char* what;
    int scale;
    const char* record;
    int answerAgain;
    int code;
    const char* logLine;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.what;
}

class ReadRecordFailureTest : public ReadCommandTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ReadRecordFailureTest, EndsWithTheCodeOfTheAnswer)
{
    const RecordCase& c = GetParam();
    scalesim::Misbehaviour m;
    m.answerAgain = c.answerAgain;
    sim.setMisbehaviour(c.scale, m);
    Start({c.scale});
    // Key 1 is the only record present, so asking for 99 finds nothing.
    sim.preloadHex(c.scale, 0x25, {RecordHex(1, 8)});
    const KvzRun run = folder.run({"RDRL", "25", c.record, Ip(c.scale), Port(c.scale)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(c.scale) + ":25:" + std::to_string(c.code) + ":"
                                                  + Port(c.scale) + ":0"}))
        << c.what;
    if (c.logLine) {
        // This log is named by address and file number without a start time, so it can be read
        // directly.
        EXPECT_NE(folder.read(Ip(c.scale) + ".25.log").find(std::string("] ") + c.logLine + "\n"), std::string::npos)
            << c.what;
    }
}

// One ask-again is enough to fail here, whereas a whole-file read repeats its request. The nine
// digits do not fit the four bytes of a record number and are refused with -14 instead of being
// cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRecordFailureTest,
    ::testing::Values(RecordCase {"record missing", 166, "99", 0, -10, "no record id 00000099"},
                      RecordCase {"scale asks again", 167, "1", 1, -8, "read record id 00000001 error"},
                      RecordCase {"record number too long for the request", 168, "123456789", 0, -14, nullptr}));

// The function is applied to a fresh misbehaviour, and logLine is the message expected in the read
// log.
struct EndlessCase {
    const char* what;
    int scale;
    void (*misbehave)(scalesim::Misbehaviour&);
    const char* logLine;
};

void PrintTo(const EndlessCase& c, std::ostream* os)
{
    *os << c.what;
}

class EndlessReadTest : public ReadCommandTest, public ::testing::WithParamInterface<EndlessCase> {};

// A scale that never says the file has ended: the first record is kept, the
// next offers a key that does not follow it and the job stops there instead
// of filling the disk.
TEST_P(EndlessReadTest, StopsAtAKeyThatDoesNotIncrease)
{
    const EndlessCase& c = GetParam();
    scalesim::Misbehaviour m;
    c.misbehave(m);
    sim.setMisbehaviour(c.scale, m);
    Start({c.scale});
    sim.preloadHex(c.scale, 0x25, {RecordHex(1, 8), RecordHex(2, 8)});
    const KvzRun run = folder.run({"RDFL", "25", Ip(c.scale), Port(c.scale)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(c.scale) + ":25:-8:" + Port(c.scale) + ":1"})) << c.what;
    EXPECT_EQ(SplitLines(folder.read(DataFile(c.scale, "25"))).size(), 1u) << c.what;
    // The first request brings the record that is kept, the second the key that is refused, and no
    // third goes out.
    EXPECT_EQ(sim.commands(c.scale).size(), 2u) << c.what;
    const std::string log = FileLog(c.scale);
    EXPECT_NE(log.find(std::string("] ") + c.logLine + "\n"), std::string::npos) << log;
}

// Equal keys are refused as well as lower ones. In the second row the scale starts at FFFFFFFF,
// and its next key, FFFFFFFE, ends the job.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndlessReadTest,
    ::testing::Values(EndlessCase {"the same record again", 170,
                                   [](scalesim::Misbehaviour& m) { m.repeatRecord = true; },
                                   "record key 00000001 does not follow 00000001"},
                      EndlessCase {"a key below the last", 171,
                                   [](scalesim::Misbehaviour& m) { m.fallingKeys = true; },
                                   "record key FFFFFFFE does not follow FFFFFFFF"}));

// Every byte comes well inside the wait, so no single wait fails: the
// record's own deadline (five waits of 900 ms here) ends the job. The wait is
// wide enough that a busy machine does not make one byte late.
TEST_F(ReadCommandTest, ARecordTricklingInEndsAtItsDeadline)
{
    scalesim::Misbehaviour m;
    // At 100 ms a byte, the 200 bytes would take about 20 s, far past the deadline, while each gap
    // stays well below the 900 ms wait that 3 percent of 30 s gives.
    m.byteGap = std::chrono::milliseconds(100);
    sim.setMisbehaviour(172, m);
    Start({172});
    sim.preloadHex(172, 0x25, {RecordHex(1, 200)});
    const KvzRun run = folder.run({"RDFL", "25", Ip(172), Port(172)}, "3");
    EXPECT_EQ(run.code, 0);
    // The unfinished record is counted, so the last field is 1 here, while a single-record read
    // that runs out of time reports 0.
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(172) + ":25:-8:2172:1"}));
    const std::string log = FileLog(172);
    EXPECT_NE(log.find("] record not complete within 4500 ms\n"), std::string::npos) << log;
}

TEST_F(ReadCommandTest, ARecordAnswerTricklingInEndsAtItsDeadline)
{
    scalesim::Misbehaviour m;
    m.byteGap = std::chrono::milliseconds(100);
    sim.setMisbehaviour(173, m);
    Start({173});
    // The same arithmetic holds as for the whole-file read: 200 bytes need about 20 s and the
    // limit is 4.5 s, so the shared deadline rule is checked for the other command.
    sim.preloadHex(173, 0x25, {RecordHex(7, 200)});
    const KvzRun run = folder.run({"RDRL", "25", "7", Ip(173), Port(173)}, "3");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(173) + ":25:-8:2173:0"}));
    const std::string log = folder.read(Ip(173) + ".25.log");
    EXPECT_NE(log.find("] record not complete within 4500 ms\n"), std::string::npos) << log;
}

} // namespace
} // namespace kvztest

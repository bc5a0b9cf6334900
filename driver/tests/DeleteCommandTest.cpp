// KVZ DELF and DELR against simulated scales 180-199.
#include "ScaleFixture.h"

namespace kvztest {
namespace {

class DeleteCommandTest : public ScaleTest {};

TEST_F(DeleteCommandTest, DeletesFilesInFileOrderOverOneConnection)
{
    // 3F is given before 20, yet the scale must see 20 first, and the one result line carries file
    // number 20. File 25 is loaded but not named, to show that nothing else is deleted.
    Start({180});
    sim.preloadHex(180, 0x20, {RecordHex(1, 8)});
    sim.preloadHex(180, 0x3F, {RecordHex(2, 8)});
    sim.preloadHex(180, 0x25, {RecordHex(3, 8)});
    const KvzRun run = folder.run({"DELFL", "3F", Ip(180), Port(180), "20", Ip(180), Port(180)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(sim.connections(180), 1u);
    EXPECT_EQ(Frames(sim.commands(180)), (std::vector<scalesim::Bytes> {Hex("F220"), Hex("F23F")}));
    EXPECT_TRUE(sim.records(180, 0x20).empty());
    EXPECT_TRUE(sim.records(180, 0x3F).empty());
    EXPECT_EQ(sim.records(180, 0x25).size(), 1u);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(180) + ":20:0:2180:0"}));
    EXPECT_NE(folder.read(Ip(180) + ".2180.20.log").find("] delete ok\n"), std::string::npos);
    EXPECT_NE(folder.read(Ip(180) + ".2180.3F.log").find("] delete ok\n"), std::string::npos);
    EXPECT_NE(folder.read("TCPDriver.log").find("] thread 127.0.0.180:2180 returned 0\n"), std::string::npos);
}

TEST_F(DeleteCommandTest, DeletesRecordsByNumber)
{
    Start({181});
    sim.preloadHex(181, 0x25, {RecordHex(0x123, 8), RecordHex(0x124, 8)});
    // The number is filled up to eight hex digits: 123 becomes 00000123 and goes out as four bytes
    // behind F3 and the file number 25. The neighbour 124 has to stay.
    const KvzRun run = folder.run({"DELR", "25", "123", Ip(181), Port(181)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Frames(sim.commands(181)), (std::vector<scalesim::Bytes> {Hex("F32500000123")}));
    EXPECT_EQ(sim.recordsHex(181, 0x25), (std::vector<std::string> {RecordHex(0x124, 8)}));
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(181) + ":25:0:2181:0"}));
}

struct AnswerCase {
    const char* what;
    int scale;
    scalesim::Misbehaviour misbehaviour;
    int code;
    // Two in each case below: a failed item does not keep the job from trying the second one.
    std::size_t frames;   // frames the scale saw
    const char* logLine;
};

// Test names show what a case is about, not its bytes.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.what;
}

scalesim::Misbehaviour Answer(std::uint8_t byte)
{
    scalesim::Misbehaviour m;
    m.answer = byte;
    return m;
}

class DeleteAnswerTest : public DeleteCommandTest, public ::testing::WithParamInterface<AnswerCase> {};

// Two records to delete; the scale misbehaves from the first.
TEST_P(DeleteAnswerTest, MapsTheAnswerToTheJobCode)
{
    const AnswerCase& c = GetParam();
    sim.setMisbehaviour(c.scale, c.misbehaviour);
    Start({c.scale});
    // Both items name the same scale and port, so they form one job and give one result line.
    const KvzRun run
        = folder.run({"DELRL", "25", "1", Ip(c.scale), Port(c.scale), "25", "2", Ip(c.scale), Port(c.scale)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(c.scale) + ":25:" + std::to_string(c.code) + ":"
                                                  + Port(c.scale) + ":0"}))
        << c.what;
    EXPECT_EQ(sim.commands(c.scale).size(), c.frames) << c.what;
    // The match is open at its end, so a case may give just the first part of a message, as the
    // one for a missing answer does.
    EXPECT_NE(folder.read(Ip(c.scale) + "." + Port(c.scale) + ".25.log").find(std::string("] ") + c.logLine),
              std::string::npos)
        << c.what;
}

// E2 ends with 0 because the record is absent either way, which is what a delete asks for; the
// other three each have their own code.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteAnswerTest,
    ::testing::Values(AnswerCase {"missing record is harmless", 182, Answer(0xE2), 0, 2, "no such file or no such record"},
                      AnswerCase {"delete error", 183, Answer(0xE1), -9, 2, "delete error"},
                      AnswerCase {"unknown answer", 184, Answer(0x42), -15, 2, "result is undefined: 42"},
                      AnswerCase {"no answer", 185,
                                  [] {
                                      scalesim::Misbehaviour m;
                                      m.answerNothing = true;
                                      return m;
                                  }(),
                                  -6, 2, "receive result error: "}));

// A number that gives no frame fails only its own item; the job keeps the
// first failure's code and the other records are still deleted.
TEST_F(DeleteCommandTest, ARecordNumberThatGivesNoFrameIsLoggedAndSkipped)
{
    Start({186});
    sim.preloadHex(186, 0x25, {RecordHex(0x124, 8), RecordHex(0x125, 8)});
    // Four items, three of them bad in different ways: nine characters fail in the hex conversion,
    // ten are refused for their length, and 12x is filled up to 0000012x before the hex check
    // refuses it. Only 124 reaches the scale, and its success does not clear the -14.
    const KvzRun run = folder.run(
        {"DELRL", "25", "123456789", Ip(186), Port(186), "25", "1234567890", Ip(186), Port(186), "25", "12x", Ip(186),
         Port(186), "25", "124", Ip(186), Port(186)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Frames(sim.commands(186)), (std::vector<scalesim::Bytes> {Hex("F32500000124")}));
    EXPECT_EQ(sim.recordsHex(186, 0x25), (std::vector<std::string> {RecordHex(0x125, 8)}));
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(186) + ":25:-14:2186:0"}));
    const std::string log = folder.read(Ip(186) + ".2186.25.log");
    EXPECT_NE(log.find("] ascii to hex error, input data error\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] record number longer than 8 characters: 1234567890\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] record number not hex: 0000012x\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] delete ok\n"), std::string::npos) << log;
}

// The first file's answer never comes: the job connects again and still asks
// for the second file, and the result keeps the time-out's code.
TEST_F(DeleteCommandTest, ATimeOutConnectsAgainAndGoesOnWithTheNextFile)
{
    scalesim::Misbehaviour silentOnce;
    silentOnce.answerNothing = true;
    // Only the first frame goes unanswered; the second must be served normally.
    silentOnce.faultFrames = 1;
    sim.setMisbehaviour(190, silentOnce);
    Start({190});
    sim.preloadHex(190, 0x20, {RecordHex(1, 8)});
    sim.preloadHex(190, 0x3F, {RecordHex(2, 8)});
    const KvzRun run = folder.run({"DELFL", "20", Ip(190), Port(190), "3F", Ip(190), Port(190)});
    EXPECT_EQ(run.code, 0);
    const std::vector<scalesim::Command> commands = sim.commands(190);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].frame, Hex("F220"));
    EXPECT_EQ(commands[1].frame, Hex("F23F"));
    // Different connection numbers prove that the job left the silent connection instead of
    // sending on it.
    EXPECT_NE(commands[0].connection, commands[1].connection);
    // The simulated scale did not carry out the frame it left unanswered, so file 20 keeps its
    // record.
    EXPECT_EQ(sim.records(190, 0x20).size(), 1u);
    EXPECT_TRUE(sim.records(190, 0x3F).empty());
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(190) + ":20:-6:2190:0"}));
    EXPECT_NE(folder.read(Ip(190) + ".2190.20.log").find("] receive result error: "), std::string::npos);
    EXPECT_NE(folder.read(Ip(190) + ".2190.3F.log").find("] delete ok\n"), std::string::npos);
}

// A scale that stops listening after the first failure: every later item is
// tried and fails on its own, the job still ends.
TEST_F(DeleteCommandTest, AScaleGoneAfterAFailureFailsTheRestItemByItem)
{
    scalesim::Misbehaviour silent;
    silent.answerNothing = true;
    sim.setMisbehaviour(191, silent);
    Start({191});
    // Runs when a frame arrives: the first one is received and left unanswered, and from then on
    // the scale refuses connections, so the job's second attempt cannot connect.
    sim.setObserver([this](const scalesim::Command& command) {
        scalesim::Misbehaviour refuse;
        refuse.refuseConnection = true;
        if (command.scale == 191)
            sim.setMisbehaviour(191, refuse);
    });
    const KvzRun run = folder.run({"DELFL", "20", Ip(191), Port(191), "21", Ip(191), Port(191)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(sim.commands(191).size(), 1u);
    // The refused connection for file 21 shows in that file's log; the result keeps the -6 of the
    // first failure.
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(191) + ":20:-6:2191:0"}));
    EXPECT_NE(folder.read(Ip(191) + ".2191.21.log").find("connection error: "), std::string::npos);
}

TEST_F(DeleteCommandTest, AnUnreachableScaleFailsWithoutDeleteLog)
{
    scalesim::Misbehaviour refuse;
    refuse.refuseConnection = true;
    sim.setMisbehaviour(187, refuse);
    Start({187, 188});
    // Scale 188 is the control: its job ends with 0 beside the failing one. With no connection
    // made, 187 gets no log of its own, and the error goes to TCPDriver.log.
    const KvzRun run = folder.run({"DELFL", "25", Ip(187), Port(187), "25", Ip(188), Port(188)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(187) + ":25:-5:2187:0", Ip(188) + ":25:0:2188:0"}));
    EXPECT_FALSE(folder.exists(Ip(187) + ".2187.25.log"));
    EXPECT_TRUE(folder.exists(Ip(188) + ".2188.25.log"));
    EXPECT_NE(folder.read("TCPDriver.log").find("] scale 127.0.0.187:2187   connection error: "), std::string::npos);
}

TEST_F(DeleteCommandTest, APortOutOfRangeFailsOnlyItsScale)
{
    Start({189});
    // abc is read as port 0, which is why the result line shows 0. The same address with a good
    // port counts as a second job and ends normally.
    const KvzRun run = folder.run({"DELF", "25", Ip(189), "abc", "25", Ip(189), Port(189)});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(189) + ":25:-13:0:0", Ip(189) + ":25:0:2189:0"}));
}

} // namespace
} // namespace kvztest

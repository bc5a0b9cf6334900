// Zoltwire's scripted scale conversations: the real program against
// simulated scales, one row per case, each on scales of its own.
#include "ZoltwireFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace zd::zoltwire::test {
namespace {

using scalesim::Misbehaviour;

// A record in hex opens with an eight-digit key and a four-digit length that counts the whole
// record, its six header bytes included. 000000010008AABB has key 1 and length 8: four bytes of
// key, two of length, two of data.
const std::string R0 = RecordHex(0, 9);
const std::string R1 = RecordHex(1, 10);
const std::string R2 = RecordHex(2, 8);
const std::string R3 = RecordHex(3, 12);
// Long enough to arrive in several pieces: the rows below expect two 06 acknowledgements while
// this one is read, and thirteen for the next.
const std::string Long = RecordHex(7, 3000);
const std::string Huge = RecordHex(9, 20000);

// The count must not be negative: the cast to an unsigned size would turn -1 into an enormous one.
std::vector<std::string> Repeat(const std::string& frame, int times)
{
    return std::vector<std::string>(static_cast<std::size_t>(times), frame);
}

// Strings frame lists together in the order given. The row for the longest record builds its list
// of 15 this way: one read, thirteen acknowledgements, one more read.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Starts from a scale that behaves and lets the row change just the fields it is about, so a field
// added to Misbehaviour later leaves the rows as they are.
Misbehaviour Faulty(std::function<void(Misbehaviour&)> set)
{
    Misbehaviour m;
    set(m);
    return m;
}

// None leaves scale @2 unstarted; Refusing starts it but has it turn connections away.
enum class Second { None, Served, Refusing };

struct Conversation {
    // Becomes part of the test's name, so it must be unique among the rows and hold only letters,
    // digits and underscores.
    std::string name;
    // Numbers in the simulator. No two rows share one, nor does the separate test at the end; a
    // new row needs its own. A row whose second is not None must list two.
    std::vector<int> scales;                  // @1, @2
    std::vector<std::string> args;            // "@1" and "@2" name the scales
    std::vector<std::string> onScale;         // records of file 5 on every served scale
    Misbehaviour first;                       // of scale @1
    Second second = Second::None;
    // For WR it holds the records to send, for DEL the keys to delete, eight hex digits each. Left
    // empty, no file is written, which is how the missing file is tested.
    std::optional<std::string> exchangeFile;  // RZ@1F5.DAT before the run
    // One address:code pair per scale, joined by semicolons in the order of the arguments. 0 is
    // success, and one scale's failure does not keep the next from being tried.
    std::string result;                       // expected "result"
    std::optional<std::string> readBack;      // expected RZ@1F5.DAT after the run
    // Each frame opens with its command: F7 reads the record after a key, F1 writes a record, F3
    // deletes one key, F2 empties the file. The file's byte follows. An unset list is not checked,
    // so a row that expects no frames at all spells out an empty vector; plain {} would switch the
    // check off.
    std::optional<std::vector<std::string>> frames;   // what scale @1 received, as hex
    // The same holds here: an empty vector demands that the file is empty, an unset one skips the
    // check.
    std::optional<std::vector<std::string>> keptRecords;  // file 5 on scale @1 after the run
};

// Lets the test framework print a failing row by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Conversation& c)
{
    return out << c.name;
}

class ZoltwireConversation : public ZoltwireTest, public ::testing::WithParamInterface<Conversation> {};

TEST_P(ZoltwireConversation, EndsAsTheScaleLeadsIt)
{
    const Conversation& c = GetParam();
    const std::string file = WithAddresses("RZ@1F5.DAT", c.scales);
    // Records and misbehaviour are in place before the scale starts, so its very first connection
    // already meets them.
    ASSERT_TRUE(sim.preloadHex(c.scales[0], 0x05, c.onScale));
    sim.setMisbehaviour(c.scales[0], c.first);
    Start({c.scales[0]});
    if (c.second != Second::None) {
        ASSERT_TRUE(sim.preloadHex(c.scales[1], 0x05, c.onScale));
        Misbehaviour refuse;
        // A served second scale gets the same settings with this left false, so one branch covers
        // both kinds.
        refuse.refuseConnection = c.second == Second::Refusing;
        sim.setMisbehaviour(c.scales[1], refuse);
        Start({c.scales[1]});
    }
    if (c.exchangeFile)
        Write(file, *c.exchangeFile);

    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(WithAddresses(arg, c.scales));
    const zd::test::ChildResult run = Run(args);
    // A run that was cut off has no results worth comparing, so the test stops here.
    ASSERT_FALSE(run.timedOut);
    // The program ends with 0 and prints nothing even when a scale fails: failures are told in the
    // result file alone.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    EXPECT_EQ(Read("result"), WithAddresses(c.result, c.scales));
    if (c.readBack) {
        EXPECT_EQ(Read(file), *c.readBack);
    }
    if (c.frames) {
        std::vector<std::string> frames;
        // Compared as a whole list, so a missing, extra or reordered frame fails the row as much
        // as a wrong byte does.
        for (const auto& command : sim.commands(c.scales[0]))
            frames.push_back(scalesim::toHex(command.frame));
        EXPECT_EQ(frames, *c.frames);
    }
    if (c.keptRecords) {
        EXPECT_EQ(sim.recordsHex(c.scales[0], 0x05), *c.keptRecords);
    }
}

// Command F7, file 05, key zero: the request that opens every read.
const std::string Read0 = "F70500000000";

// A read asks with the key it got last, and the scale answers with the next higher one or with E2
// at the end. Records 1, 2 and 3 thus take four requests, with keys 0, 1, 2 and 3. The E2 is kept
// in the exchange file, so a file without it shows a read that broke off. Keys must rise, but a
// first record of key zero is allowed: key zero is then asked for twice.
INSTANTIATE_TEST_SUITE_P(Scripted, ZoltwireConversation, ::testing::Values(
    Conversation{"ReadWritesEveryRecordAndTheEndAnswer", {222}, {"RD", "5", "@1"}, {R1, R2, R3}, {},
                 Second::None, std::nullopt, "@1:0", R1 + R2 + R3 + "E2",
                 {{Read0, "F70500000001", "F70500000002", "F70500000003"}}, {{R1, R2, R3}}},
    Conversation{"AFirstRecordOfKeyZeroIsReadAndTheReadGoesOn", {220}, {"RD", "5", "@1"}, {R0, R1}, {},
                 Second::None, std::nullopt, "@1:0", R0 + R1 + "E2", {{Read0, Read0, "F70500000001"}}, std::nullopt},
    Conversation{"ReadOfAnEmptyFileGivesMinus10", {223}, {"RD", "5", "@1"}, {}, {}, Second::None,
                 std::nullopt, "@1:-10", "E2", {{Read0}}, std::nullopt},
    Conversation{"ALongRecordIsAcknowledgedAfterEachFullPiece", {224}, {"RD", "5", "@1"}, {Long}, {},
                 Second::None, std::nullopt, "@1:0", Long + "E2", {{Read0, "06", "06", "F70500000007"}},
                 std::nullopt},
    Conversation{"RecordsBeyondTheOldBufferAreReadWhole", {225}, {"RD", "5", "@1"}, {Huge}, {}, Second::None,
                 std::nullopt, "@1:0", Huge + "E2", {Join({{Read0}, Repeat("06", 13), {"F70500000009"}})},
                 std::nullopt},
    Conversation{"AShortReadInsideARecordDoesNotEndIt", {226}, {"RD", "5", "@1"}, {R1, R3},
                 Faulty([](Misbehaviour& m) { m.splitAnswer = 3; }), Second::None, std::nullopt, "@1:0",
                 R1 + R3 + "E2", std::nullopt, std::nullopt},
    Conversation{"AScaleRepeatingARecordEndsWithMinus12", {227}, {"RD", "5", "@1"}, {R1, R2},
                 Faulty([](Misbehaviour& m) { m.repeatRecord = true; }), Second::None, std::nullopt, "@1:-12", R1,
                 {{Read0, "F70500000001"}}, std::nullopt},
    Conversation{"AScaleStartingItsFileAgainEndsWithMinus12AtTheFirstKeyThatDoesNotRise", {221}, {"RD", "5", "@1"},
                 {R1, R2}, Faulty([](Misbehaviour& m) { m.cycleRecords = true; }), Second::None, std::nullopt,
                 "@1:-12", R1 + R2, {{Read0, "F70500000001", "F70500000002"}}, std::nullopt},
    Conversation{"ALengthFieldShorterThanItsHeaderGivesMinus12", {228}, {"RD", "5", "@1"}, {R1},
                 Faulty([](Misbehaviour& m) { m.lengthField = 4; }), Second::None, std::nullopt, "@1:-12", "",
                 std::nullopt, std::nullopt},
    Conversation{"AScaleClosingInsideARecordGivesMinus6AndTheEarlierRecordsStay", {229}, {"RD", "5", "@1"},
                 {R1, R3}, Faulty([](Misbehaviour& m) {
                     m.closeMidRecord = true;
                     // The first request is answered in full and the fault strikes at the second,
                     // so R1 is already in the file when the connection breaks.
                     m.faultAfterFrames = 1;
                 }),
                 Second::None, std::nullopt, "@1:-6", R1, std::nullopt, std::nullopt},
    Conversation{"ASilentScaleGivesMinus6AndTheNextScaleIsServed", {230, 246}, {"RD", "5", "@1", "@2"}, {R2},
                 Faulty([](Misbehaviour& m) { m.answerNothing = true; }), Second::Served, std::nullopt,
                 "@1:-6;@2:0", "", {{Read0}}, std::nullopt},
    Conversation{"ReadAndDeleteDeletesEachRecordAfterReadingIt", {231}, {"RD_DEL", "5", "@1"}, {R1, R2}, {},
                 Second::None, std::nullopt, "@1:0", R1 + R2 + "E2",
                 {{Read0, "F30500000001", "F70500000001", "F30500000002", "F70500000002"}},
                 std::vector<std::string>{}},
    Conversation{"WriteSendsEveryRecord", {232}, {"WR", "5", "@1"}, {}, {}, Second::None, R1 + R2, "@1:0",
                 std::nullopt, {{"F105" + R1, "F105" + R2}}, {{R1, R2}}},
    Conversation{"ALineEndBetweenRecordsEndsTheWrite", {233}, {"WR", "5", "@1"}, {}, {}, Second::None,
                 R1 + "\r\n" + R2, "@1:0", std::nullopt, {{"F105" + R1}}, {{R1}}},
    Conversation{"AFileEndingInsideARecordGivesMinus2AfterTheWholeOnes", {234}, {"WR", "5", "@1"}, {}, {},
                 Second::None, R1 + R2.substr(0, 14), "@1:-2", std::nullopt, {{"F105" + R1}}, {{R1}}},
    Conversation{"AnE1AnswerStopsTheWriteWithMinus9", {235}, {"WR", "5", "@1"}, {},
                 Faulty([](Misbehaviour& m) { m.answer = 0xE1; }), Second::None, R1 + R2, "@1:-9", std::nullopt,
                 {{"F105" + R1}}, std::vector<std::string>{}},
    Conversation{"ALengthBelowSixGivesMinus2BeforeAnythingIsSent", {236}, {"WR", "5", "@1"}, {}, {},
                 Second::None, R1 + "0000000200040000", "@1:-2", std::nullopt, {{"F105" + R1}}, {{R1}}},
    Conversation{"ANonHexCharacterGivesMinus2BeforeItsRecordIsSent", {237}, {"WR", "5", "@1"}, {}, {},
                 Second::None, R1 + "000000020008AAGG", "@1:-2", std::nullopt, {{"F105" + R1}}, {{R1}}},
    Conversation{"LowerCaseHexIsWritten", {238}, {"WR", "5", "@1"}, {}, {}, Second::None, "000000010008aabb",
                 "@1:0", std::nullopt, std::nullopt, {{"000000010008AABB"}}},
    Conversation{"AMissingWriteFileGivesMinus1", {239}, {"WR", "5", "@1"}, {}, {}, Second::None, std::nullopt,
                 "@1:-1", std::nullopt, std::vector<std::string>{}, std::nullopt},
    Conversation{"DeleteSendsEveryKeyWhateverTheAnswers", {240}, {"DEL", "5", "@1"}, {R1, R2, R3}, {},
                 Second::None, "000000010000000900000003", "@1:0", std::nullopt,
                 {{"F30500000001", "F30500000009", "F30500000003"}}, {{R2}}},
    Conversation{"AnIncompleteKeyGivesMinus2", {241}, {"DEL", "5", "@1"}, {R1, R2}, {}, Second::None,
                 "00000001000002", "@1:-2", std::nullopt, {{"F30500000001"}}, {{R2}}},
    Conversation{"DeleteFileEmptiesTheFile", {242}, {"DELFI", "5", "@1"}, {R1, R2}, {}, Second::None,
                 std::nullopt, "@1:0", std::nullopt, {{"F205"}}, std::vector<std::string>{}},
    Conversation{"AnE3AnswerToTheFileDeleteGivesMinus11", {243}, {"DELFI", "5", "@1"}, {R1},
                 Faulty([](Misbehaviour& m) { m.answer = 0xE3; }), Second::None, std::nullopt, "@1:-11",
                 std::nullopt, {{"F205"}}, {{R1}}},
    Conversation{"TwoScalesTheSecondRefusingGivesMinus5", {244, 247}, {"RD", "5", "@1", "@2"}, {R1}, {},
                 Second::Refusing, std::nullopt, "@1:0;@2:-5", R1 + "E2", std::nullopt, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// 261 is 0105 in hex. The frame has one byte for the file, 05, so the scale serves its file 5,
// while the exchange file's name keeps 261.
TEST_F(ZoltwireTest, TheFramesCarryTheLowByteOfTheFileNumberAndTheFileNameAllOfIt)
{
    ASSERT_TRUE(sim.preloadHex(245, 0x05, {R1}));
    Start({245});
    const zd::test::ChildResult run = Run({"RD", "261", "127.0.0.245"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Read("result"), "127.0.0.245:0");
    EXPECT_EQ(Read("RZ127.0.0.245F261.DAT"), R1 + "E2");
    // Checked before the first element is taken, since indexing an empty list is undefined.
    ASSERT_FALSE(sim.commands(245).empty());
    EXPECT_EQ(scalesim::toHex(sim.commands(245)[0].frame), Read0);
}

} // namespace
} // namespace zd::zoltwire::test

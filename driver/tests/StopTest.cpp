// A run asked to stop (SIGTERM from the data-exchange library's Stop,
// SIGINT from a console) ends at once: "result" names the scales the driver
// had finished with their codes and every other one with -16.
#include "ScaleFixture.h"

#include <csignal>
#include <ostream>

namespace kvztest {
namespace {

struct StopCase {
    const char* name;
    bool write;   // WT; else RDF
    int signal;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class StopTest : public ScaleTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, EndsAtOnceAndNamesWhatItHadFinished)
{
    const StopCase& c = GetParam();
    const int healthy = 182;
    const int silent = 183;
    Start({healthy, silent});
    scalesim::Misbehaviour quiet;
    quiet.answerNothing = true;
    sim.setMisbehaviour(silent, quiet);
    const std::vector<std::string> records {RecordHex(1, 10), RecordHex(2, 12)};

    std::vector<std::string> args;
    if (c.write) {
        args = {"WT"};
        for (int n : {healthy, silent}) {
            folder.write(Ip(n) + ".25.DAT", records[0] + "\r\n" + records[1] + "\r\n");
            args.insert(args.end(), {Ip(n) + ".25.DAT", Port(n)});
        }
    } else {
        ASSERT_TRUE(sim.preloadHex(healthy, 0x25, records));
        ASSERT_TRUE(sim.preloadHex(silent, 0x25, records));
        args = {"RDF", "25", Ip(healthy), Port(healthy), "25", Ip(silent), Port(silent)};
    }
    // The silent scale would hold its job 30 s for one answer.
    long long tookMs = 0;
    const KvzRun run = folder.run(args, "100", c.signal, 1500, &tookMs);

    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_LT(tookMs, 10000);
    const std::string silentCount = c.write ? "1" : "0";
    EXPECT_EQ(Result(), (std::vector<std::string> {Ip(healthy) + ":25:0:" + Port(healthy) + ":2",
                                                   Ip(silent) + ":25:-16:" + Port(silent) + ":" + silentCount}));
    // While the silent scale held its job, "status" showed the other one done.
    EXPECT_EQ(SplitLines(folder.read("status")),
              (std::vector<std::string> {Ip(healthy) + ":25:2:" + Port(healthy) + ":0",
                                         Ip(silent) + ":25:" + silentCount + ":" + Port(silent)}));
    if (c.write) {
        EXPECT_EQ(sim.recordsHex(healthy, 0x25), records);
    } else {
        EXPECT_EQ(folder.read(Ip(healthy) + "." + Port(healthy) + ".25.DAT"),
                  records[0] + "\r\n" + records[1] + "\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopTest,
                         ::testing::Values(StopCase {"ReadStoppedByTheLibrary", false, SIGTERM},
                                           StopCase {"WriteStoppedByTheLibrary", true, SIGTERM},
                                           StopCase {"ReadStoppedFromAConsole", false, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kvztest

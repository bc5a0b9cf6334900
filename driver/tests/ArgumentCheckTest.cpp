// KVZ's read and delete arguments against simulated scales 174-178. The
// address and the file number name the job's data and log files, so a text
// that could name a file outside the working folder refuses its job before
// anything is written or sent.
#include "ScaleFixture.h"
#include "TextUtil.h"

#include <filesystem>

namespace kvztest {
namespace {

struct ArgumentCase {
    const char* what;
    int scale;
    // "@" stands for the scale's address and "#" for its port, in the
    // arguments and in the expected result line.
    std::vector<std::string> args;
    const char* resultLine;
};

void PrintTo(const ArgumentCase& c, std::ostream* os)
{
    *os << c.what;
}

std::string Fill(std::string text, int scale)
{
    for (std::size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, Ip(scale));
    for (std::size_t at; (at = text.find('#')) != std::string::npos;)
        text.replace(at, 1, Port(scale));
    return text;
}

class ArgumentCheckTest : public ScaleTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ArgumentCheckTest, RefusesTheJobBeforeAnyFileOrFrame)
{
    const ArgumentCase& c = GetParam();
    Start({c.scale});
    sim.preloadHex(c.scale, 0x25, {RecordHex(1, 8)});
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(Fill(arg, c.scale));

    const KvzRun run = folder.run(args);
    EXPECT_EQ(run.code, 0) << c.what;
    EXPECT_EQ(Result(), (std::vector<std::string> {Fill(c.resultLine, c.scale)})) << c.what;
    EXPECT_EQ(sim.connections(c.scale), 0u) << c.what;
    EXPECT_EQ(sim.records(c.scale, 0x25).size(), 1u) << c.what;
    // Only the run's own files, in the working folder and above it.
    for (const std::string& name : folder.names())
        EXPECT_TRUE(name == "result" || name == "status" || name == "TCPDriver.log") << c.what << ": " << name;
    const std::filesystem::path above = std::filesystem::path(folder.path()).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(above)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "work" || name == "stdout" || name == "stderr") << c.what << ": " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentCheckTest,
    ::testing::Values(
        ArgumentCase {"address with a path before it", 174, {"RDFL", "25", "../x@", "#"}, "../x@:25:-13:#:0"},
        ArgumentCase {"file number with a path", 175, {"RDFL", "25/../../y", "@", "#"}, "@:25/../../y:-13:#:0"},
        ArgumentCase {"delete address with a path after it", 176, {"DELFL", "25", "@/../../z", "#"},
                      "@/../../z:25:-13:#:0"},
        ArgumentCase {"delete record file number not hex", 177, {"DELRL", "2G", "1", "@", "#"}, "@:2G:-13:#:0"},
        ArgumentCase {"record number not hex", 178, {"RDRL", "25", "12x", "@", "#"}, "@:25:-14:#:0"}));

TEST(ArgumentTextTest, AnAddressIsFourDecimalPartsAndNothingElse)
{
    EXPECT_TRUE(kvz::IsDottedIPv4("192.168.1.5"));
    EXPECT_TRUE(kvz::IsDottedIPv4("192.168.001.005"));
    EXPECT_TRUE(kvz::IsDottedIPv4("0.0.0.0"));
    for (const char* bad : {"", "192.168.1", "192.168.1.5.", ".192.168.1.5", "192.168.1.256", "192.168.1.0005",
                            " 192.168.1.5", "192.168.1.5 ", "192.168..5", "x192.168.1.5", "192.168.1.5/..",
                            "192.168.1.+5", "1.2.3.4.5"})
        EXPECT_FALSE(kvz::IsDottedIPv4(bad)) << bad;
}

TEST(ArgumentTextTest, HexTextHasItsLengthAndOnlyHexDigits)
{
    EXPECT_TRUE(kvz::IsHexText("2a", 2, 2));
    EXPECT_TRUE(kvz::IsHexText("0000FFff", 8, 8));
    EXPECT_FALSE(kvz::IsHexText("2", 2, 2));
    EXPECT_FALSE(kvz::IsHexText("2G", 2, 2));
    EXPECT_FALSE(kvz::IsHexText("25/", 2, 2));
    EXPECT_FALSE(kvz::IsHexText("123456789", 8, 8));
    EXPECT_FALSE(kvz::IsHexText("-1", 1, 8));
}

} // namespace
} // namespace kvztest

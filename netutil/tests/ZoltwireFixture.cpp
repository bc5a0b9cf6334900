/*
 * Runs the driver as a child process in a fresh scratch folder against simulated scales.
 * Construction makes the folder, Start brings up the scales, Run launches the program with its
 * environment set, and Read and Exists look at the files it left. Destruction stops the scales
 * before it removes the folder.
 */
#include "ZoltwireFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zd::zoltwire::test {

namespace fs = std::filesystem;

std::string RecordHex(std::uint32_t key, std::size_t size)
{
    return scalesim::recordHex(key, size);
}

std::string WithAddresses(std::string text, const std::vector<int>& scales)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        // For @2, '2' - '1' is 1, the second scale. For @0 the difference is -1, which the cast
        // turns into a huge index, so it stays as text, like an @ at the very end.
        const std::size_t index = at + 1 < text.size() ? static_cast<std::size_t>(text[at + 1] - '1') : scales.size();
        if (index >= scales.size()) {
            ++at;
            continue;
        }
        const std::string address = scalesim::ScaleSimulator::address(scales[index]);
        text.replace(at, 2, address);
        at += address.size();
    }
    return text;
}

ZoltwireTest::ZoltwireTest()
{
    std::string pattern = (fs::temp_directory_path() / "zoltwire-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
}

ZoltwireTest::~ZoltwireTest()
{
    sim.stopAll();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void ZoltwireTest::Start(const std::vector<int>& scales)
{
    std::string error;
    ASSERT_TRUE(sim.start(scales, &error)) << error;
}

bool ZoltwireTest::Exists(const std::string& name) const
{
    return fs::exists(Path(name));
}

std::string ZoltwireTest::Read(const std::string& name) const
{
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ZoltwireTest::Write(const std::string& name, const std::string& text) const
{
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << text;
}

zd::test::ChildResult ZoltwireTest::Run(const std::vector<std::string>& args, const std::string& hostsFile,
                                        std::function<int()> prepare) const
{
    std::vector<std::string> argv {std::string(ZD_BIN_DIR) + "/Zoltwire"};
    argv.insert(argv.end(), args.begin(), args.end());
    zd::test::ChildOptions options;
    options.workingFolder = prepare ? std::string() : folder_;
    // The variables are set in the child, so the test's own environment stays as it was.
    options.prepare = [hostsFile, prepare] {
        ::setenv("KVZ_TIMEOUT_SCALE_PERCENT", "5", 1);
        // Unset, so that a value inherited from the test's environment can't reach the program.
        if (hostsFile.empty())
            ::unsetenv("ZOLTWIRE_HOSTS_FILE");
        else
            ::setenv("ZOLTWIRE_HOSTS_FILE", hostsFile.c_str(), 1);
        return prepare ? prepare() : 0;
    };
    return zd::test::RunProgram(options, argv);
}

} // namespace zd::zoltwire::test

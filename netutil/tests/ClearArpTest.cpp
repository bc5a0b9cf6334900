/*
 * Tests the neighbour table flush in two ways. ClearArpWith runs against a scripted table, where a
 * case makes one step fail and checks the code, the printed lines and the adapters reached.
 * ClearArp runs against the kernel's table in a child process with its own network namespace:
 * makeNeighbours sets up the entries, flushThenShowTable flushes and lists what is left behind a
 * mark, and tableAfter cuts out that list for the checks.
 */
#include "ArpFlush.h"
#include "tests/support/child/ChildProcess.h"
#include "zoltprobe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zd::netutil {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

// A neighbour table that refuses the steps a case asks it to.
class ScriptedTable : public NeighbourTable {
public:
    // With these defaults every step succeeds, so a case changes only the fields for the step it
    // is about.
    int openError = 0;
    int rightError = 0;
    bool countReadable = true;
    // The count is independent of the adapter list: a case with adapters 2 and 5 still reports 3
    // interfaces, as a machine does whose loopback is counted but not flushed.
    int count = 3;
    bool listReadable = true;
    std::vector<long> adapters;
    std::map<long, int> flushErrors;
    std::vector<long> flushed;

    int Open() override { return openError; }
    int CheckRight() override { return rightError; }
    bool InterfaceCount(int* n) override
    {
        *n = count;
        return countReadable;
    }
    bool Adapters(std::vector<long>* list) override
    {
        *list = adapters;
        return listReadable;
    }
    int Flush(long index) override
    {
        // The index is recorded before the outcome is looked up, so a refused flush shows in the
        // list too.
        flushed.push_back(index);
        // An adapter without an entry in flushErrors is flushed without error.
        const auto it = flushErrors.find(index);
        return it == flushErrors.end() ? 0 : it->second;
    }
};

struct FlushCase {
    const char* name;
    ScriptedTable table;
    int code;
    std::string out;
    std::vector<long> flushed;
    std::string errPart; // empty: nothing on the error stream
};

void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

ScriptedTable table(std::vector<long> adapters)
{
    ScriptedTable t;
    t.adapters = std::move(adapters);
    return t;
}

// Takes the table by value, changes it and hands it back, so that a case can be written as one
// expression inside the Values list.
template <typename Change>
ScriptedTable with(ScriptedTable t, Change change)
{
    change(t);
    return t;
}

class ClearArpStepsTest : public testing::TestWithParam<FlushCase> {};

TEST_P(ClearArpStepsTest, ReportsEachStep)
{
    // The parameter is const and the flush records its calls in the table, so the test works on a
    // copy and reads the flushed adapters from that copy afterwards.
    FlushCase c = GetParam();
    char* outText = nullptr;
    std::size_t outSize = 0;
    char* errText = nullptr;
    std::size_t errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);

    EXPECT_EQ(ClearArpWith(c.table, out, err), c.code);
    // The streams must be closed before the buffers are read: open_memstream makes the pointer and
    // the size valid only on a flush or close.
    std::fclose(out);
    std::fclose(err);
    EXPECT_EQ(std::string(outText, outSize), c.out);
    EXPECT_EQ(c.table.flushed, c.flushed);
    const std::string errors(errText, errSize);
    if (c.errPart.empty())
        EXPECT_EQ(errors, "");
    else
        EXPECT_THAT(errors, HasSubstr(c.errPart));
    // The buffers of open_memstream belong to the caller and outlive the streams, so they are
    // freed here.
    std::free(outText);
    std::free(errText);
}

// The failure of adapter 5 with EBUSY, which is 16 on Linux, ends the run with code 10, and
// adapter 7 is not tried: the flushed list stops at {2, 5}. CheckRight has two outcomes to tell
// apart: EPERM gives 12, while ETIMEDOUT, where the question itself failed, gives 8 like a failed
// Open. An unreadable adapter list comes after the count line has been printed, an unreadable
// count before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearArpStepsTest,
    testing::Values(
        FlushCase{"EveryAdapterFlushed", table({2, 5}), 0,
                  "interface count:3\nInterface[2] Clear OK\nInterface[5] Clear OK\n", {2, 5}, ""},
        FlushCase{"NoAdapter", with(table({}), [](ScriptedTable& t) { t.count = 1; }), 0,
                  "interface count:1\n", {}, ""},
        FlushCase{"SecondAdapterFailsAndStopsTheRun",
                  with(table({2, 5, 7}), [](ScriptedTable& t) { t.flushErrors[5] = EBUSY; }), 10,
                  "interface count:3\nInterface[2] Clear OK\nInterface[5] Error Clear:16\n"
                  "Error Code:10\n",
                  {2, 5}, ""},
        FlushCase{"NetlinkUnavailable",
                  with(table({2}), [](ScriptedTable& t) { t.openError = EAFNOSUPPORT; }), 8,
                  "Error Code:8\n", {}, "rtnetlink"},
        FlushCase{"NoRightChangesNothing",
                  with(table({2, 5}), [](ScriptedTable& t) { t.rightError = EPERM; }), 12,
                  "Error Code:12\n", {}, "needs CAP_NET_ADMIN"},
        FlushCase{"RightCannotBeAsked",
                  with(table({2}), [](ScriptedTable& t) { t.rightError = ETIMEDOUT; }), 8,
                  "Error Code:8\n", {}, "cannot reach the neighbour table"},
        FlushCase{"InterfaceCountUnreadable",
                  with(table({2}), [](ScriptedTable& t) { t.countReadable = false; }), 9,
                  "Error Code:9\n", {}, ""},
        FlushCase{"AdapterListUnreadable",
                  with(table({2}), [](ScriptedTable& t) { t.listReadable = false; }), 11,
                  "interface count:3\nError Code:11\n", {}, ""}),
    [](const testing::TestParamInfo<FlushCase>& info) { return info.param.name; });

// The real flush runs only in a network namespace that the child makes for
// itself, with a veth pair and neighbour entries of documentation addresses;
// the machine's own table is never touched.
constexpr const char* kTableMark = "--- table ---\n";

// Leaves v0 with one stale and one permanent entry and v1 with one reachable entry, so that a
// flush has learned entries on both adapters and one entry to keep. The two ends have separate
// subnets, which ties each neighbour to its own device.
int makeNeighbours()
{
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1"},
        {"ip", "link", "set", "v0", "up"},
        {"ip", "link", "set", "v1", "up"},
        {"ip", "addr", "add", "198.51.100.1/24", "dev", "v0"},
        {"ip", "addr", "add", "203.0.113.1/24", "dev", "v1"},
        {"ip", "neigh", "add", "198.51.100.2", "lladdr", "02:00:00:00:00:02", "dev", "v0", "nud",
         "stale"},
        {"ip", "neigh", "add", "198.51.100.3", "lladdr", "02:00:00:00:00:03", "dev", "v0", "nud",
         "permanent"},
        {"ip", "neigh", "add", "203.0.113.4", "lladdr", "02:00:00:00:00:04", "dev", "v1", "nud",
         "reachable"},
    };
    // The later steps need the links and addresses of the earlier ones, so the first failure ends
    // the setup with 1.
    for (const auto& step : steps) {
        if (test::RunTool(step) != 0)
            return 1;
    }
    return 0;
}

int flushThenShowTable()
{
    const int code = ClearArp();
    std::fputs(kTableMark, stdout);
    // The tool is a process of its own that writes to the same output; without this flush its
    // lines could come ahead of the text still buffered here.
    std::fflush(stdout);
    test::RunTool({"ip", "-4", "neigh", "show"});
    // The flush code becomes the child's status, which the tests compare with 0 or 12.
    return code;
}

// Without the mark the result is empty, so the checks for entries that must remain fail instead of
// matching text from before the mark.
std::string tableAfter(const std::string& out)
{
    const std::size_t mark = out.find(kTableMark);
    return mark == std::string::npos ? std::string() : out.substr(mark + std::strlen(kTableMark));
}

TEST(ClearArpNamespaceTest, FlushesLearnedEntriesOfEveryAdapterAndKeepsPermanentOnes)
{
    test::ChildOptions options;
    options.ownNetworkNamespace = true;
    options.prepare = makeNeighbours;
    const test::ChildResult run = test::RunInChild(options, flushThenShowTable);
    if (run.skipped)
        GTEST_SKIP() << run.out;
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The count of 3 is the loopback plus v0 and v1; the loopback gets no line of its own, hence
    // two Clear lines.
    EXPECT_THAT(run.out, MatchesRegex("interface count:3\n"
                                      "Interface\\[[0-9]+\\] Clear OK\n"
                                      "Interface\\[[0-9]+\\] Clear OK\n"
                                      "--- table ---\n.*"));
    const std::string after = tableAfter(run.out);
    EXPECT_THAT(after, HasSubstr("198.51.100.3 dev v0 lladdr 02:00:00:00:00:03 PERMANENT"));
    EXPECT_THAT(after, Not(HasSubstr("198.51.100.2 ")));
    EXPECT_THAT(after, Not(HasSubstr("203.0.113.4 ")));
}

TEST(ClearArpNamespaceTest, WithoutTheRightNothingChanges)
{
    test::ChildOptions options;
    options.ownNetworkNamespace = true;
    options.prepare = makeNeighbours;
    options.asNobody = true;
    const test::ChildResult run = test::RunInChild(options, flushThenShowTable);
    if (run.skipped)
        GTEST_SKIP() << run.out;
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 12) << run.out << run.err;
    // The mark must follow the code line directly, which shows that no interface line was printed
    // before the refusal.
    EXPECT_THAT(run.out, testing::StartsWith(std::string("Error Code:12\n") + kTableMark));
    EXPECT_THAT(run.err, MatchesRegex("no right to change the neighbour table [^\n]*CAP_NET_ADMIN"
                                      "[^\n]*\n"));
    const std::string after = tableAfter(run.out);
    EXPECT_THAT(after, HasSubstr("198.51.100.2 dev v0 lladdr 02:00:00:00:00:02 STALE"));
    EXPECT_THAT(after, HasSubstr("198.51.100.3 dev v0 lladdr 02:00:00:00:00:03 PERMANENT"));
    // The pattern stops before the state, because the kernel may turn a reachable entry stale
    // before the table is listed.
    EXPECT_THAT(after, HasSubstr("203.0.113.4 dev v1 lladdr 02:00:00:00:00:04 "));
}

} // namespace
} // namespace zd::netutil

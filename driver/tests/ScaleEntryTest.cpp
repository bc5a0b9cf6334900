/*
 * Checks how command-line words become work for the driver. ParseScaleGroups takes a flat argument
 * list in groups of three or four and gathers the items of one scale into one entry;
 * GetIPAndFileNo splits a data file's path into address and file number. Both bring file numbers
 * to two digits. A bad port is passed on in the entry, while a name that breaks its rule yields no
 * value.
 */
#include "ScaleEntry.h"
#include "WriteCommands.h"

#include <gtest/gtest.h>

namespace kvz {
namespace {

TEST(ScaleEntryTest, GroupsByAddressTextAndPort)
{
    // The first two triples share address and port and become one entry with two items. The third
    // writes the same address with leading zeros and stays apart, because the text is compared;
    // the fourth differs in its port.
    const std::vector<std::string> args {"21", "192.168.1.5", "2005", "1", "192.168.1.5", "2005",
                                         "3F", "192.168.001.005", "2005", "25", "192.168.1.5", "2006"};
    std::vector<ScaleEntry> entries = ParseScaleGroups(args, 3);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].ip, "192.168.1.5");
    EXPECT_EQ(entries[0].port, 2005);
    ASSERT_EQ(entries[0].items.size(), 2u);
    // The positions checked below hold after sorting: 21 was given first, but 01 comes out in
    // front.
    SortItems(entries[0]);
    EXPECT_EQ(entries[0].items[0].fileNumber, "01");
    EXPECT_EQ(entries[0].items[1].fileNumber, "21");
    EXPECT_EQ(entries[1].ip, "192.168.001.005");
    EXPECT_EQ(entries[2].port, 2006);
}

TEST(ScaleEntryTest, QuadruplesPadRecordNumbersAndKeepBadPortsForTheJob)
{
    const std::vector<std::string> args {"5", "123", "10.0.0.1", "x", "25", "123456789", "10.0.0.1", "70000"};
    const std::vector<ScaleEntry> entries = ParseScaleGroups(args, 4);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].items[0].fileNumber, "05");
    // Record numbers are padded to eight digits, and a longer one is kept whole instead of being
    // cut.
    EXPECT_EQ(entries[0].items[0].recordNumber, "00000123");
    // A port that is no number becomes 0, and 70000 is kept although it is above 65535.
    EXPECT_EQ(entries[0].port, 0);
    EXPECT_EQ(entries[1].items[0].recordNumber, "123456789");
    EXPECT_EQ(entries[1].port, 70000);
}

// The address and file are compared only for accepted names, so refused rows leave them empty.
struct NameCase {
    const char* path;
    WriteRule rule;
    bool accepted;
    const char* ip;
    const char* file;
};

// Test names show what a case is about, not its bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.path;
}

class GetIPAndFileNoTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(GetIPAndFileNoTest, ParsesTheNamePart)
{
    const NameCase& c = GetParam();
    const auto parsed = GetIPAndFileNo(c.path, c.rule);
    ASSERT_EQ(parsed.has_value(), c.accepted) << c.path;
    if (parsed) {
        EXPECT_EQ(parsed->ip, c.ip) << c.path;
        EXPECT_EQ(parsed->fileNumber, c.file) << c.path;
    }
}

// The Write rule wants four address numbers and the file number; the Delete rule wants one more
// number between them and leaves it out of the result. So 192.168.1.5.9.25.DAT is refused by one
// and accepted by the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetIPAndFileNoTest,
    ::testing::Values(NameCase {"192.168.1.5.25.DAT", WriteRule::Write, true, "192.168.1.5", "25"},
                      NameCase {"192.168.1.5.2.dat", WriteRule::Write, true, "192.168.1.5", "02"},
                      NameCase {"192.168.1.5.2a.Dat", WriteRule::Write, true, "192.168.1.5", "2A"},
                      NameCase {"/var/lib/zd/192.168.1.5.25.DAT", WriteRule::Write, true, "192.168.1.5", "25"},
                      NameCase {"C:\\ZD\\bin\\192.168.1.5.25.DAT", WriteRule::Write, true, "192.168.1.5", "25"},
                      NameCase {"dir.with.dots/10.0.0.7.3F.DAT", WriteRule::Write, true, "10.0.0.7", "3F"},
                      NameCase {"192.168.1.25.DAT", WriteRule::Write, false, "", ""},
                      NameCase {"192.168.1.5.25.TXT", WriteRule::Write, false, "", ""},
                      NameCase {"192.168.1.5.9.25.DAT", WriteRule::Write, false, "", ""},
                      NameCase {"192.168.1.5.9.25.DAT", WriteRule::Delete, true, "192.168.1.5", "25"},
                      NameCase {"192.168.1.5.25.DAT", WriteRule::Delete, false, "", ""}));

} // namespace
} // namespace kvz

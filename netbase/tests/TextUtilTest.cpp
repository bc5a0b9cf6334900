/*
 * Pins down the text helpers of TextUtil.h: hex in both directions, leading numbers, zero padding,
 * upper case and error texts. The two table-driven tests take a row from their suite's value list,
 * call the helper and compare the result with the row, so a new case needs only a new row. The
 * expectations include odd input such as letters beyond F and numbers too large for long long, so
 * they hold the helpers to their results for malformed text too.
 */
#include "TextUtil.h"

#include <climits>
#include <gtest/gtest.h>

namespace kvz {
namespace {

struct HexCase {
    const char* what;
    const char* text;
    bool accepted;
    // The bytes appended to the output, without what it held before; empty for a refused text.
    std::vector<std::uint8_t> bytes;
};

// Test names show what a case is about, not its bytes.
void PrintTo(const HexCase& c, std::ostream* os)
{
    *os << c.what;
}

class HexToBytesTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToBytesTest, ConvertsPairsAndRefusesOddLength)
{
    const HexCase& c = GetParam();
    // The 0xAA placed first shows that earlier content survives both an accepted and a refused
    // text.
    std::vector<std::uint8_t> out {0xAA};  // output is appended to, never cleared
    EXPECT_EQ(HexToBytes(c.text, out), c.accepted) << c.what;
    std::vector<std::uint8_t> expected {0xAA};
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(out, expected) << c.what;
}

// Each character pair gives high * 16 + low, cut to 8 bits. G counts as 16, so "0G" is 0 * 16 + 16
// = 0x10; z counts as 35, so "zz" is 35 * 16 + 35 = 595 = 0x253, kept as 0x53.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexToBytesTest,
    ::testing::Values(HexCase {"empty text", "", true, {}},
                      HexCase {"upper and lower case", "F125aB", true, {0xF1, 0x25, 0xAB}},
                      HexCase {"odd length refused, nothing written", "abc", false, {}},
                      HexCase {"letter beyond F counts on", "0G", true, {0x10}},
                      HexCase {"zz kept to 8 bits", "zz", true, {0x53}},
                      HexCase {"other characters count as 0", "-1", true, {0x01}}));

TEST(TextUtilTest, BytesToHexWritesUpperCasePairs)
{
    const std::vector<std::uint8_t> bytes {0x00, 0x0A, 0xF1, 0xFF};
    EXPECT_EQ(BytesToHex(bytes), "000AF1FF");
    EXPECT_EQ(BytesToHex(bytes.data(), 0), "");
}

TEST(TextUtilTest, FileByteTakesTheFirstTwoCharacters)
{
    EXPECT_EQ(FileByte("25"), 0x25);
    EXPECT_EQ(FileByte("3F"), 0x3F);
    EXPECT_EQ(FileByte("123"), 0x12);
}

struct NumberCase {
    const char* text;
    long long value;
    // True only for values from 1 to 65535; 0, which text without a number also gives, is no port.
    bool validPort;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << "\"" << c.text << "\"";
}

class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberTest, ReadsLikeTheCLibrary)
{
    EXPECT_EQ(LeadingNumber(GetParam().text), GetParam().value) << GetParam().text;
    EXPECT_EQ(IsValidPort(LeadingNumber(GetParam().text)), GetParam().validPort) << GetParam().text;
}

// The last row has more digits than long long can hold and is expected to stop at LLONG_MAX, as
// strtoll does.
INSTANTIATE_TEST_SUITE_P(Cases, LeadingNumberTest,
                         ::testing::Values(NumberCase {"2005", 2005, true}, NumberCase {"  2005", 2005, true},
                                           NumberCase {"+12x", 12, true}, NumberCase {"abc", 0, false},
                                           NumberCase {"", 0, false}, NumberCase {"0", 0, false},
                                           NumberCase {"-5", -5, false}, NumberCase {"65535", 65535, true},
                                           NumberCase {"70000", 70000, false},
                                           NumberCase {"99999999999999999999999", LLONG_MAX, false}));

TEST(TextUtilTest, PaddingOfFileAndRecordNumbers)
{
    // Padding only fills up to the width and never cuts; an empty file number becomes one zero,
    // not two.
    EXPECT_EQ(PadFileNumber(""), "0");
    EXPECT_EQ(PadFileNumber("5"), "05");
    EXPECT_EQ(PadFileNumber("25"), "25");
    EXPECT_EQ(PadFileNumber("123"), "123");
    EXPECT_EQ(PadRecordNumber("123"), "00000123");
    EXPECT_EQ(PadRecordNumber("12345678"), "12345678");
    EXPECT_EQ(PadRecordNumber("123456789"), "123456789");
}

TEST(TextUtilTest, UpperCaseAndErrorText)
{
    EXPECT_EQ(UpperCase("wtl 192.168.1.5.2.dat"), "WTL 192.168.1.5.2.DAT");
    // The wording of a system error differs between platforms, so only its presence is checked.
    EXPECT_FALSE(ErrorText(ECONNREFUSED).empty());
}

} // namespace
} // namespace kvz

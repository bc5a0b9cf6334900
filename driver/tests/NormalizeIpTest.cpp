/*
 * Runs NormalizeIP over a table of texts. It takes the first four dotted numbers, drops leading
 * zeros and the text around them, and gives back a text without such a match as it came. It does
 * not check ranges: 256 passes through.
 */
#include "NormalizeIp.h"

#include <gtest/gtest.h>

namespace kvz {
namespace {

struct IpCase {
    const char* what;
    const char* in;
    const char* out;
};

// Test names show what a case is about, not its bytes.
void PrintTo(const IpCase& c, std::ostream* os)
{
    *os << c.what;
}

class NormalizeIpTest : public ::testing::TestWithParam<IpCase> {};

TEST_P(NormalizeIpTest, RewritesToPlainDecimal)
{
    EXPECT_EQ(NormalizeIP(GetParam().in), GetParam().out) << GetParam().what;
}

// The part made of nines is too large for a 64-bit integer, so the parts have to be handled as
// digits and not converted to numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeIpTest,
    ::testing::Values(IpCase {"plain address unchanged", "192.168.1.5", "192.168.1.5"},
                      IpCase {"leading zeros dropped", "192.168.001.010", "192.168.1.10"},
                      IpCase {"blanks around dropped", " 192.168.1.05 ", "192.168.1.5"},
                      IpCase {"all zeros stay one zero", "000.00.0.001", "0.0.0.1"},
                      IpCase {"text around the match dropped", "x1.2.3.4y", "1.2.3.4"},
                      IpCase {"first four numbers only", "1.2.3.4.5", "1.2.3.4"},
                      IpCase {"part above 255 kept", "256.1.1.1", "256.1.1.1"},
                      IpCase {"huge part kept as digits", "0099999999999999999999.1.1.1", "99999999999999999999.1.1.1"},
                      IpCase {"no four numbers: unchanged", "scale-one", "scale-one"},
                      IpCase {"three numbers: unchanged", "10.0.1", "10.0.1"}));

} // namespace
} // namespace kvz

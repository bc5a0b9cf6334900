/*
 * Each row of a table becomes one test that passes its text through NormalizeIP and compares the
 * result. The row's name labels it both in the test's own name and in failure output. Names
 * therefore have to be unique and made of letters and digits.
 */
#include "NormalizeIP.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zd::netutil {
namespace {

struct NormalizeCase {
    const char* name;
    const char* text;
    const char* expected;
};

// The framework finds this through argument-dependent lookup, so it has to stay in the namespace
// of NormalizeCase.
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class NormalizeIPTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeIPTest, RewritesToPlainDecimal)
{
    EXPECT_EQ(NormalizeIP(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeIPTest,
    testing::Values(
        NormalizeCase{"Plain", "192.168.1.10", "192.168.1.10"},
        NormalizeCase{"LeadingZerosNotOctal", "192.168.001.010", "192.168.1.10"},
        NormalizeCase{"AllZeroPart", "010.000.00.0", "10.0.0.0"},
        NormalizeCase{"BlanksAroundDropped", "  192.168.1.05 ", "192.168.1.5"},
        NormalizeCase{"TextAroundDropped", "scale@10.0.0.07:2007", "10.0.0.7"},
        NormalizeCase{"FirstMatchWins", "1.2.3.4.5.6.7.8", "1.2.3.4"},
        NormalizeCase{"LaterStartWhenFirstFails", "1.2.x 10.20.30.40", "10.20.30.40"},
        NormalizeCase{"PartAbove255Kept", "192.168.1.300", "192.168.1.300"},
        NormalizeCase{"OverlongRunKeepsFigures", "1.2.3.0099999999999999999999",
                      "1.2.3.99999999999999999999"},
        NormalizeCase{"ThreePartsUnchanged", "192.168.1", "192.168.1"},
        NormalizeCase{"HostNameUnchanged", "scale-07.shop.example", "scale-07.shop.example"},
        NormalizeCase{"DoubleDotUnchanged", "1..2.3.4", "1..2.3.4"},
        NormalizeCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<NormalizeCase>& info) { return info.param.name; });

} // namespace
} // namespace zd::netutil

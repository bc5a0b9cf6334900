/*
 * Feeds typed addresses to CheckScaleAddress() and compares the result with the normalized text,
 * or expects no value where the address must be refused. One parameterized test body serves the
 * whole table, so a further case needs only another row.
 */
#include "scaledialogs/ScaleAddress.h"

#include <gtest/gtest.h>

namespace zd::kitlib {
namespace {

struct AddressCase {
    const char* name;
    const char* typed;
    const char* stored;   // nullptr: refused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AddressCase. Failures then show the typed text instead of the raw bytes of the struct.
void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class ScaleAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ScaleAddressTest, ChecksAndNormalizes)
{
    const AddressCase& c = GetParam();
    const std::optional<QString> got = CheckScaleAddress(QString::fromLatin1(c.typed));
    if (c.stored) {
        // Has to be an ASSERT: the next line dereferences the optional.
        ASSERT_TRUE(got.has_value()) << c.typed;
        EXPECT_EQ(got->toStdString(), c.stored);
    } else {
        EXPECT_FALSE(got.has_value()) << c.typed << " gave " << got.value_or(QString()).toStdString();
    }
}

// The names become part of the test names, so they must be unique and free of blanks and
// punctuation. 4294967297 is 2^32 + 1, which wraps to 1 in 32 bits; a parser that let it overflow
// would accept the address as 192.168.1.1.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ScaleAddressTest,
    ::testing::Values(AddressCase{"Plain", "192.168.1.112", "192.168.1.112"},
                      AddressCase{"LeadingZerosDropped", "192.168.001.010", "192.168.1.10"},
                      AddressCase{"AllZeroPart", "10.000.0.1", "10.0.0.1"},
                      AddressCase{"BlanksAround", "  192.168.1.5 ", "192.168.1.5"},
                      AddressCase{"Highest", "255.255.255.255", "255.255.255.255"},
                      AddressCase{"PartAbove255", "192.168.1.256", nullptr},
                      AddressCase{"LongRunOfFigures", "192.168.1.4294967297", nullptr},
                      AddressCase{"ThreeParts", "192.168.1", nullptr},
                      AddressCase{"FiveParts", "1.2.3.4.5", nullptr},
                      AddressCase{"TextAfter", "192.168.1.5abc", nullptr},
                      AddressCase{"ShellText", "192.168.1.5;reboot", nullptr},
                      AddressCase{"HostName", "scale-12", nullptr},
                      AddressCase{"Empty", "", nullptr},
                      AddressCase{"InnerBlank", "192.168. 1.5", nullptr},
                      AddressCase{"NegativePart", "192.168.-1.5", nullptr}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zd::kitlib

// The digest of a traceability record: the control value, and the forms of
// the number and the code that go into it.
#include "common/TraceDigest.h"

#include <gtest/gtest.h>

namespace {

using zd::TraceDigest;

TEST(TraceDigest, TheControlValue)
{
    // The number is filled with zeros to four figures, a numeric code to twenty, and the date is
    // written year first, with commas between: 12 becomes 0012.
    EXPECT_EQ(TraceDigest::digestText(12, QStringLiteral("345"), QDate(2024, 5, 1)),
              QStringLiteral("0012,00000000000000000345,2024-05-01"));
    // Pins the digest of the same three values as 32 upper-case hex figures, so a change in
    // padding, separator or letter case shows up here.
    EXPECT_EQ(TraceDigest::of(12, QStringLiteral("345"), QDate(2024, 5, 1)),
              QStringLiteral("1034111132D525A3BF63AF4EDFD54D55"));
}

TEST(TraceDigest, TheTextOfEachForm)
{
    // Only a numeric code is rounded and padded: 2.5 becomes 3 and then twenty figures, while
    // LOT-A7 and the empty code go in as they stand.
    struct Case {
        const char* name;
        qint64 number;
        const char* code;
        const char* text;
    } cases[] = {
        {"a code that is no number stays", 12, "LOT-A7", "0012,LOT-A7,2024-05-01"},
        {"a negative number keeps its sign before the figures", -7, "A", "-0007,A,2024-05-01"},
        {"a number of more than four figures", 123456, "A", "123456,A,2024-05-01"},
        {"a code with a point is rounded first", 1, "2.5", "0001,00000000000000000003,2024-05-01"},
        {"an empty code", 1, "", "0001,,2024-05-01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceDigest::digestText(c.number, QString::fromLatin1(c.code), QDate(2024, 5, 1)),
                  QString::fromLatin1(c.text))
            << c.name;
    // A null text hashes like zero bytes, whose MD5 is this well-known value.
    EXPECT_EQ(TraceDigest::MD5(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
}

} // namespace

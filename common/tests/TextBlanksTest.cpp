/*
 * Checks that trimming takes spaces from the ends and nothing else: " a\r\n" loses its leading
 * space, but the line break stays.
 */
#include "common/TextBlanks.h"

#include <gtest/gtest.h>

using zd::TextBlanks;

TEST(TextBlanks, TrimTakesOnlySpacesFromBothEnds)
{
    struct Case { QString in; QString out; const char* shows; };
    const Case cases[] = {
        {"  x y  ", "x y", "blanks inside stay"},
        {"\t x \t", "\t x \t", "a tab at an end keeps what stands beside it"},
        {" a\r\n", "a\r\n", "a line break at the end stays"},
        {"    ", "", "blanks only"},
        {"", "", "empty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextBlanks::trim(c.in), c.out) << c.shows;
}

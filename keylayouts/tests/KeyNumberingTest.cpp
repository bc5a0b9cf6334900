// Key numbers of a layout for every start corner and direction, the key
// numbers of the three pages, and the places of the main window's grid.
#include "keylayouts/model/KeyGrid.h"
#include "keylayouts/model/KeyLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zd::padmap::KeyGrid;
using zd::padmap::KeyLayout;

// The numbers of a grid, rows from the top joined by " / ".
std::string Numbers(int start, int direction, int x, int y)
{
    std::string out;
    for (int r = 0; r < y; ++r) {
        if (r > 0)
            out += " / ";
        for (int c = 0; c < x; ++c) {
            if (c > 0)
                out += ' ';
            // Row and column are the place on the screen counted from the top left, whatever the
            // start corner is; the corner affects the result only through the start argument.
            out += std::to_string(KeyLayout::keyNumber(start, direction, x, y, r, c));
        }
    }
    return out;
}

// A start of 1 puts key 1 at the bottom left, 2 at the top left, 3 at the top right and 4 at the
// bottom right. A direction of 1 numbers along the rows; the other values tried here, 0, 2 and 9,
// number along the columns.
struct NumberingCase {
    // Becomes part of the name of the test, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    int start;
    int direction;
    int x;
    int y;
    const char* numbers;
};

class Numbering : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(Numbering, KeyOneLiesInTheStartCornerAndTheNumbersRunAwayFromIt)
{
    const NumberingCase& c = GetParam();
    EXPECT_EQ(Numbers(c.start, c.direction, c.x, c.y), c.numbers);
}

// For corner 1 along columns in a 4 by 2 grid, the top key of the third column has two full
// columns of 2 before it and is second from the bottom: 2 * 2 + 2 = 6. A start corner that does
// not exist gives 0, which is no key.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Numbering,
    ::testing::Values(
        NumberingCase{"bottom_left_along_rows", 1, 1, 4, 2, "5 6 7 8 / 1 2 3 4"},
        NumberingCase{"bottom_left_along_columns", 1, 0, 4, 2, "2 4 6 8 / 1 3 5 7"},
        NumberingCase{"top_left_along_rows", 2, 1, 4, 2, "1 2 3 4 / 5 6 7 8"},
        NumberingCase{"top_left_along_columns", 2, 2, 4, 2, "1 3 5 7 / 2 4 6 8"},
        NumberingCase{"top_right_along_rows", 3, 1, 4, 2, "4 3 2 1 / 8 7 6 5"},
        NumberingCase{"top_right_along_columns", 3, 0, 4, 2, "7 5 3 1 / 8 6 4 2"},
        NumberingCase{"bottom_right_along_rows", 4, 1, 4, 2, "8 7 6 5 / 4 3 2 1"},
        NumberingCase{"bottom_right_along_columns", 4, 9, 4, 2, "8 6 4 2 / 7 5 3 1"},
        NumberingCase{"three_by_two_bottom_left_upwards", 1, 0, 3, 2, "2 4 6 / 1 3 5"},
        NumberingCase{"three_by_two_top_right_leftwards", 3, 1, 3, 2, "3 2 1 / 6 5 4"},
        NumberingCase{"two_by_four_top_left_downwards", 2, 0, 2, 4, "1 5 / 2 6 / 3 7 / 4 8"},
        NumberingCase{"start_corner_outside_one_to_four", 5, 1, 2, 1, "0 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyNumbers, APageHas256KeyNumbers)
{
    // The number is (page - 1) * 256 + key, so key 3 of page 3 is 2 * 256 + 3 = 515. pageOf() and
    // layoutKeyOf() take it apart again.
    EXPECT_EQ(KeyLayout::keyNo(1, 3), 3);
    EXPECT_EQ(KeyLayout::keyNo(2, 3), 259);
    EXPECT_EQ(KeyLayout::keyNo(3, 3), 515);
    EXPECT_EQ(KeyLayout::keyNo(2, 5), 261);
    EXPECT_EQ(KeyLayout::keyNo(3, 5), 517);
    EXPECT_EQ(KeyLayout::pageOf(515), 3);
    EXPECT_EQ(KeyLayout::layoutKeyOf(515), 3);
}

TEST(KeyNumbers, ANameLimitOfZeroStandsForTen)
{
    KeyLayout layout;
    EXPECT_EQ(layout.captionLimit(), 10);
    layout.maxCharNum = 24;
    EXPECT_EQ(layout.captionLimit(), 24);
}

TEST(KeyGridPlaces, FortyEightKeysInFourRowsOfTwelve)
{
    KeyLayout layout;
    layout.keyCount = 48;
    layout.keysPerRow = 12;
    layout.rows = 4;
    layout.startPoint = 2;
    layout.drawDirection = 1;
    const auto keys = KeyGrid::DrawPDMLayout(layout);
    ASSERT_EQ(keys.size(), 48u);
    for (const auto& key : keys)
        EXPECT_EQ(key.twips.size(), QSize(735, 735));
    // A key is 735 twips wide with a gap of 30, so places repeat every 765 twips from 10 on: the
    // third starts at 10 + 2 * 765 = 1540. Place 13, second row and second column, starts at 775
    // both ways; 775 / 15 = 51.67 rounds to pixel 52.
    EXPECT_EQ(keys[0].twips.topLeft(), QPoint(10, 10));
    EXPECT_EQ(keys[1].twips.left(), 775);
    EXPECT_EQ(keys[2].twips.left(), 1540);
    EXPECT_EQ(keys[11].twips.left(), 10 + 11 * 765);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(keys[static_cast<size_t>(row * 12)].twips.top(), std::vector<int>({10, 775, 1540, 2305})[row]);
    // Start corner 2: the top row holds keys 1 to 12.
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(keys[static_cast<size_t>(c)].layoutKey, c + 1);
    // Start corner 1: the bottom row does.
    layout.startPoint = 1;
    // Places stay in order from the top left, row by row, whatever the start corner; just their
    // layoutKey changes. The bottom row therefore starts at index 3 * 12 = 36.
    const auto bottomFirst = KeyGrid::DrawPDMLayout(layout);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(bottomFirst[static_cast<size_t>(36 + c)].layoutKey, c + 1);
    // One conversion from twips to pixels: 15 twips to a pixel.
    EXPECT_EQ(KeyGrid::toPixels(keys[13].twips), QRect(52, 52, 49, 49));
}

TEST(KeyGridPlaces, AKeyCountThatIsNoMultipleOfTheRowGivesAFullLastRow)
{
    KeyLayout layout;
    layout.keyCount = 5;
    layout.keysPerRow = 3;
    layout.rows = 2;
    layout.startPoint = 2;
    layout.drawDirection = 1;
    // Five keys in rows of three need two rows, and both are drawn in full, which makes 6 places
    // for 5 keys.
    EXPECT_EQ(layout.gridRows(), 2);
    EXPECT_EQ(KeyGrid::DrawPDMLayout(layout).size(), 6u);
}

TEST(KeyGridPlaces, TheLargestLayoutThePageNumbersDrawsAllItsKeys)
{
    // 15 * 17 = 255 places is the most a usable layout has; the 16 by 16 layout in the next test,
    // with 256, is refused.
    KeyLayout layout;
    layout.keyCount = 255;
    layout.keysPerRow = 15;
    layout.rows = 17;
    layout.startPoint = 2;
    layout.drawDirection = 1;
    ASSERT_TRUE(layout.isUsable());
    const auto keys = KeyGrid::DrawPDMLayout(layout);
    ASSERT_EQ(keys.size(), 255u);
    EXPECT_EQ(keys.back().layoutKey, 255);
}

TEST(KeyGridPlaces, LayoutsOutsideTheNumberingDrawNoGrid)
{
    // The first three cases each have a zero in one value. In {100, 16, 16} the key count would
    // fit, but the grid has 256 places, so the places have to be checked as well as the keys.
    // 65536 * 65536 is 2^32, which does not fit 32 bits, so the check must not depend on a product
    // of that width.
    const struct {
        int keys, x, y;
    } cases[] = {{0, 4, 2},   {8, 0, 2},   {8, 4, 0}, {256, 16, 16},
                 // More places than a page numbers: a huge row, a huge column, both.
                 {8, 32767, 1}, {8, 2, 32767}, {100, 16, 16}, {8, 65536, 65536}};
    for (const auto& c : cases) {
        KeyLayout layout;
        layout.keyCount = c.keys;
        layout.keysPerRow = c.x;
        layout.rows = c.y;
        layout.startPoint = 2;
        EXPECT_FALSE(layout.isUsable()) << c.keys << " keys, " << c.x << " x " << c.y;
        EXPECT_TRUE(KeyGrid::DrawPDMLayout(layout).empty());
    }
}

} // namespace

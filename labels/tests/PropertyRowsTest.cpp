// The property grid as data: categories and items per field type in the
// order the grid adds them, and the values the document puts in.
#include "labels/model/PropertyRows.h"
#include "labels/tests/LabelFixture.h"

#include <gtest/gtest.h>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

// "catName:1 catPosition:8,9,10,11,12,13 ..."
std::string Layout(const PropertyGrid& grid)
{
    std::string out;
    for (const PropertyCategory& c : grid) {
        // The space goes in front of each category but the first, so the text has no trailing
        // space and can be compared whole with an expected layout.
        if (!out.empty())
            out += ' ';
        out += c.key.toStdString() + ':';
        for (size_t i = 0; i < c.items.size(); ++i)
            out += (i ? "," : "") + std::to_string(c.items[i].id);
    }
    return out;
}

// The ids stand in grid order, not in numeric order: in catSize 16 and 17 come before 14 and 15,
// and sorting them here would make the tests fail.
const std::string kCommon = "catName:1 catPosition:8,9,10,11,12,13 catSize:16,17,14,15";

struct GridCase {
    int type;
    std::string layout;
};

class GridRows : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridRows, EachTypeHasItsCategoriesAndItems)
{
    EXPECT_EQ(Layout(PropertyRows::ForFieldType(GetParam().type)), GetParam().layout)
        << FieldTypeName(GetParam().type).toStdString();
}

// C1 to C4, TEXT and SHOPNAME expect the same layout, so the name taken from the type tells their
// failures apart. N1 alone gets two categories after the common ones, catCharSize first.
// GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, GridRows,
    ::testing::Values(GridCase{B1, kCommon}, GridCase{B2, kCommon + " catLogoSize:18"},
                      GridCase{B3, kCommon + " catThickness:19,20"}, GridCase{B4, kCommon + " catImageNumber:21"},
                      GridCase{B5, kCommon + " catNumOfDigits:22"}, GridCase{C1, kCommon + " catCharSize:24"},
                      GridCase{C2, kCommon + " catCharSize:24"}, GridCase{C3, kCommon + " catCharSize:24"},
                      GridCase{C4, kCommon + " catCharSize:24"},
                      GridCase{N1, kCommon + " catCharSize:24 catNumOfDigits:22"},
                      GridCase{TEXT, kCommon + " catCharSize:24"}, GridCase{SHOPNAME, kCommon + " catCharSize:24"}),
    [](const auto& info) { return FieldTypeName(info.param.type).toStdString(); });

// The result points into the grid passed in, so it can be used only while that grid exists
// unchanged. Null means that no item has the id; if two had it, the first in grid order would be
// returned.
const PropertyItem* Item(const PropertyGrid& grid, int id)
{
    for (const PropertyCategory& c : grid)
        for (const PropertyItem& i : c.items)
            if (i.id == id)
                return &i;
    return nullptr;
}

TEST(PropertyRowsCaptions, TheN1FontCaptionIsFixedAndTheOthersTranslated)
{
    const PropertyItem* n1 = Item(PropertyRows::ForFieldType(N1), kPropFont);
    ASSERT_NE(n1, nullptr);
    // N1 holds its whole caption and leaves the key empty, while C1 holds a key and keeps the
    // number in a suffix, apart from the text to be translated.
    EXPECT_EQ(n1->fixedCaption, "Size 1");
    EXPECT_TRUE(n1->captionKey.isEmpty());
    const PropertyItem* c1 = Item(PropertyRows::ForFieldType(C1), kPropFont);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->captionKey, "catCharSize_Size");
    EXPECT_EQ(c1->captionSuffix, " 1");
    EXPECT_EQ(Item(PropertyRows::ForFieldType(B4), kPropImageNumber)->kind, PropertyItem::Kind::Number);
    EXPECT_EQ(Item(PropertyRows::ForFieldType(B5), kPropFigures)->kind, PropertyItem::Kind::Number);
    // The count is exact, so a key added to the list or dropped from it has to be matched here.
    // The loop below checks one direction only: a listed key that no builder uses would pass it.
    EXPECT_EQ(PropertyRows::captionKeys().size(), 32);
    // Every caption key the builders use is one the grid reads at load.
    for (int type = 0; type < kFieldTypeCount; ++type)
        for (const PropertyCategory& c : PropertyRows::ForFieldType(type)) {
            EXPECT_TRUE(PropertyRows::captionKeys().contains(c.key)) << c.key.toStdString();
            for (const PropertyItem& i : c.items)
                EXPECT_TRUE(i.captionKey.isEmpty() || PropertyRows::captionKeys().contains(i.captionKey))
                    << i.captionKey.toStdString();
        }
}

class PropertyValues : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. doc is made from tables, so tables
    // has to stay first.
    Tables tables;
    std::unique_ptr<LabelDocument> doc = tables.newDocument();
};

TEST_F(PropertyValues, WithoutASelectionTheGridShowsTheLabel)
{
    // The index counts from 0, so 1 gives "Wide", the second of the three choices.
    doc->SetScaleModelIndex(1);
    doc->SetFormatNo(7);
    const PropertyGrid grid = PropertyRows::ResetProperty(*doc);
    EXPECT_EQ(Layout(grid), "catLabel:6,7,4,5,2,3");
    EXPECT_EQ(Item(grid, kPropFormatNo)->value, "7");
    EXPECT_EQ(Item(grid, kPropScaleModel)->value, "Wide");
    EXPECT_EQ(Item(grid, kPropScaleModel)->choices, (QStringList{"Standard", "Wide", "Fine"}));
    // Label sizes show whole millimetres, where field sizes show two decimals. Both pairs come to
    // 8 dots per millimetre: 55 * 8 = 440 and 50 * 8 = 400.
    EXPECT_EQ(Item(grid, kPropLabelWidth)->value, "55 (mm)");
    EXPECT_EQ(Item(grid, kPropLabelWidthInDot)->value, "440 (Dot)");
    EXPECT_EQ(Item(grid, kPropLabelHeight)->value, "50 (mm)");
    EXPECT_EQ(Item(grid, kPropLabelHeightInDot)->value, "400 (Dot)");
}

TEST_F(PropertyValues, ASelectedFieldShowsItsValues)
{
    // Line is placed before Frame, yet the expected name list has Frame first, so the list cannot
    // simply follow the order of placing.
    doc->ToggleField(kLine);
    doc->ToggleField(kFrame);
    doc->ToggleField(kName);
    FieldRecord r = doc->Field(kName);
    // 12.625 is exact in binary, so it is a true half at two decimals, and at 8 dots per
    // millimetre it gives exactly 101 dots.
    r.sngX = 12.625f;
    r.setAngleIndex(1);
    r.setPrintStatus(3);
    doc->SetField(kName, r);
    doc->SelectField(kName);
    const PropertyGrid grid = PropertyRows::ResetProperty(*doc);
    EXPECT_EQ(Layout(grid), kCommon + " catCharSize:24");
    const PropertyItem* name = Item(grid, kPropName);
    EXPECT_EQ(name->value, "Name");
    EXPECT_EQ(name->choices, (QStringList{"Frame", "Line", "Name"}));
    EXPECT_EQ(Item(grid, kPropX)->value, "12.63 (mm)"); // halves away from zero, as shown before
    EXPECT_EQ(Item(grid, kPropXInDot)->value, "101 (Dot)");
    EXPECT_EQ(Item(grid, kPropY)->value, "40.00 (mm)");
    EXPECT_EQ(Item(grid, kPropYInDot)->value, "320 (Dot)");
    EXPECT_EQ(Item(grid, kPropAngle)->value, "90");
    EXPECT_EQ(Item(grid, kPropAngle)->choices, (QStringList{"0", "90", "180", "270"}));
    EXPECT_EQ(Item(grid, kPropPrintStatus)->value, "3 - Three");
    EXPECT_EQ(Item(grid, kPropPrintStatus)->choices.size(), 8);
    EXPECT_EQ(Item(grid, kPropWidth)->value, "40.00 (mm)");
    EXPECT_EQ(Item(grid, kPropHeightInDot)->value, "32 (Dot)");
    EXPECT_EQ(Item(grid, kPropFont)->value, "F16x32");
    EXPECT_EQ(Item(grid, kPropFont)->choices, (QStringList{"F8x16", "F12x24", "F16x32", "F24x24", "Huge"}));
}

TEST_F(PropertyValues, TypeSpecificItemsCarryTheirMembers)
{
    // No field is selected by hand here: the grid is expected to follow the field placed last,
    // first the line, then the logo, then the price.
    doc->ToggleField(kLine);
    PropertyGrid grid = PropertyRows::ResetProperty(*doc);
    EXPECT_EQ(Item(grid, kPropThickness)->value, "1.00 (mm)");
    EXPECT_EQ(Item(grid, kPropThicknessInDot)->value, "8 (Dot)");
    doc->ToggleField(kLogo);
    grid = PropertyRows::ResetProperty(*doc);
    EXPECT_EQ(Item(grid, kPropLogoSize)->value, "1 - Medium");
    EXPECT_EQ(Item(grid, kPropLogoSize)->choices.size(), 3);
    doc->ToggleField(kPrice);
    grid = PropertyRows::ResetProperty(*doc);
    EXPECT_EQ(Item(grid, kPropFigures)->value, "6");
    EXPECT_EQ(Item(grid, kPropFont)->value, "F16x32");
}

TEST(PropertyRowsFormat, MillimetresAndDots)
{
    EXPECT_EQ(PropertyRows::millimetres(12.5), "12.50 (mm)");
    EXPECT_EQ(PropertyRows::millimetres(0.125), "0.13 (mm)");
    // The negative half tells rounding away from zero from rounding up, which would give -0.12.
    EXPECT_EQ(PropertyRows::millimetres(-0.125), "-0.13 (mm)");
    EXPECT_EQ(PropertyRows::dots(100), "100 (Dot)");
}

} // namespace

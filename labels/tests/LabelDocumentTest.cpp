// A label document's rules: new fields, geometry on the label, the undo
// ring, property changes, placing, removing and deleting fields.
#include "labels/model/LabelDocument.h"
#include "labels/model/PropertyRows.h"
#include "labels/tests/LabelFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

// Drives a label document through its calls and checks records, geometry, selection and undo. A
// record's y counts up from the label's lower edge, while the box counts down from the top;
// setting a box snaps it to dots. Tests place fields through SetField, which leaves no undo step
// and no modified flag, so what the checks find comes from the call under test. PropertyChanged
// reads the text of an item, then refuses, clamps or applies it and adds a step if something
// changed. Undo and Redo answer with the slot, with kLabelStep, or with -1 when nothing is left.
class LabelDocumentTest : public ::testing::Test {
protected:
    // Places a field with a record of its own, as the mouse would.
    void place(int slot, float x, float y, float width, float height, int angle = 0)
    {
        // Starting from the current record keeps the font, print status and figures that came from
        // the field list; a blank record would wipe them.
        FieldRecord r = doc->Field(slot);
        r.bUsed = true;
        r.sngX = x;
        r.sngY = y;
        r.sngWidth = width;
        r.sngHeight = height;
        r.setAngleIndex(angle);
        doc->SetField(slot, r);
    }

    Tables tables;
    // doc is built from tables, so it has to be declared after them.
    std::unique_ptr<LabelDocument> doc = tables.newDocument();
};

TEST_F(LabelDocumentTest, ANewDocumentStartsEveryFieldFromTheFieldList)
{
    EXPECT_EQ(doc->FieldCount(), 13);
    EXPECT_EQ(doc->FormatNo(), 1);
    EXPECT_EQ(doc->HoriRulerWidth(), 55);
    EXPECT_EQ(doc->VertRulerHeight(), 50);
    EXPECT_EQ(doc->LabelScale(), 2.5f);
    EXPECT_EQ(doc->Selected(), -1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    // The Logo has its position, size and font although it is not placed, so placing it needs no
    // further input.
    const FieldRecord& r = doc->Field(kLogo);
    EXPECT_FALSE(r.bUsed);
    EXPECT_EQ(r.sngX, 2);
    EXPECT_EQ(r.sngY, 30);
    EXPECT_EQ(r.sngWidth, 10);
    EXPECT_EQ(r.sngHeight, 10);
    EXPECT_EQ(r.strLogoSize, "1 - Medium");
    EXPECT_EQ(r.lAttribute, 112);
    EXPECT_EQ(r.strFont[0], "F16x32");
    EXPECT_EQ(r.iNumOfFigures, 6);
    EXPECT_EQ(r.dblThickness, 1.0);
    EXPECT_EQ(r.iReserved, 0);
    EXPECT_EQ(r.iLineCount, 0);
}

TEST_F(LabelDocumentTest, ShortListsLeaveOnlyTheirOwnMembersAtTheFreshValues)
{
    // The context is changed before newDocument because a document takes its defaults while it is
    // built; the fixture's own doc was made with the full lists. One logo size and two fonts are
    // too few to reach the usual "1 - Medium" and F16x32, so these two members stay empty while
    // the rest are filled.
    tables.context.logoSizes = {QStringLiteral("0 - Small")};
    // The context holds a pointer to this list, so it is declared before d and outlives it.
    FontRows two(tables.fonts.begin(), tables.fonts.begin() + 2);
    tables.context.fonts = &two;
    auto d = tables.newDocument();
    EXPECT_EQ(d->Field(kLogo).strLogoSize, "");
    EXPECT_EQ(d->Field(kLogo).strFont[0], "");
    EXPECT_EQ(d->Field(kLogo).lAttribute, 112);
    EXPECT_EQ(d->Field(kLogo).iNumOfFigures, 6);
}

// Boxes on a 55 x 50 label at 8 dots per millimetre.
struct BoxCase {
    const char* what;
    int angle;
    float x, y, width, height;     // the record
    FieldBox box;                  // GetFieldSize
};

class FieldBoxes : public LabelDocumentTest, public ::testing::WithParamInterface<BoxCase> {};

// At 90 degrees the anchor 30, 10 with 20 x 5 mm gives left 30 - 5 = 25, top 50 - 10 - 20 = 20 and
// a box 5 wide and 20 high. At 180 degrees left is 30 - 20 = 10 and top 50 - 10 = 40. Setting the
// same box must lead back to the same record, or reading and writing it would move the field.
TEST_P(FieldBoxes, TheBoxTurnsWithTheAnchorAndComesBackUnchanged)
{
    const BoxCase& c = GetParam();
    place(kFrame, c.x, c.y, c.width, c.height, c.angle);
    // The box is not const because SetFieldSize writes the corrected values back into it.
    FieldBox box = doc->GetFieldSize(kFrame);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.width, c.box.width);
    EXPECT_EQ(box.height, c.box.height);
    const FieldRecord before = doc->Field(kFrame);
    doc->SetFieldSize(kFrame, box);
    EXPECT_TRUE(FieldRecordsEqual(doc->Field(kFrame), before));
}

INSTANTIATE_TEST_SUITE_P(Angles, FieldBoxes,
                         ::testing::Values(BoxCase{"angle0", 0, 10, 10, 20, 5, {10, 35, 20, 5}},
                                           BoxCase{"angle1", 1, 30, 10, 20, 5, {25, 20, 5, 20}},
                                           BoxCase{"angle2", 2, 30, 10, 20, 5, {10, 40, 20, 5}},
                                           BoxCase{"angle3", 3, 30, 30, 20, 5, {30, 20, 5, 20}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(LabelDocumentTest, SetFieldSizeKeepsTheBoxOnTheLabelAndSnapsIt)
{
    // At 54.9 mm just 0.1 mm is left of the label's 55, so the width is raised to 1 mm and the
    // left edge moves back to 54 to make room. A negative position goes to 0 and keeps its size.
    const struct {
        const char* what;
        FieldBox in;
        FieldBox out;
    } cases[] = {
        {"cut at the right edge", {50, 10, 10, 5}, {50, 10, 5, 5}},
        {"at least 1 mm, then moved left", {54.9f, 10, 10, 5}, {54, 10, 1, 5}},
        {"cut at the bottom edge", {10, 45, 10, 10}, {10, 45, 10, 5}},
        {"never left of or above the label", {-3, -2, 10, 5}, {0, 0, 10, 5}},
        {"snapped to dots", {10.06f, 10.0625f, 10.06f, 5}, {10, 10, 10, 5}},
    };
    for (const auto& c : cases) {
        // The field goes back to angle 0 for each case; on a turned field width and height would
        // change places.
        place(kFrame, 0, 0, 1, 1);
        FieldBox box = c.in;
        doc->SetFieldSize(kFrame, box);
        EXPECT_EQ(box.left, c.out.left) << c.what;
        EXPECT_EQ(box.top, c.out.top) << c.what;
        EXPECT_EQ(box.width, c.out.width) << c.what;
        EXPECT_EQ(box.height, c.out.height) << c.what;
        const FieldRecord& r = doc->Field(kFrame);
        EXPECT_EQ(r.sngX, c.out.left) << c.what;
        // Top 10 and height 5 on the 50 mm label give y = 35, the distance of the box's lower edge
        // from the bottom.
        EXPECT_EQ(r.sngY, 50 - c.out.top - c.out.height) << c.what;
    }
    // 10.0625 mm is 80.5 dots and goes to the even 80; 10.06 mm is 80.48 dots and ends there too.
    EXPECT_EQ(doc->AdjustMMtoDot(10.0625f), 10.0f);
    EXPECT_EQ(doc->AdjustMMtoDot(10.06f), 10.0f);
}

TEST_F(LabelDocumentTest, AnN1FieldTakesItsSizeFromFontAndFigures)
{
    // The 1 x 1 mm must not survive, since AdjustLabel works the size out anew: 6 figures of 12
    // dots are 72 dots or 9 mm, and the font's 24 dots are 3 mm.
    place(kPrice, 30, 8, 1, 1);
    FieldRecord r = doc->Field(kPrice);
    r.strFont[0] = QStringLiteral("F12x24");
    r.iNumOfFigures = 6;
    doc->SetField(kPrice, r);
    const FieldShape shape = doc->AdjustLabel(kPrice);
    EXPECT_EQ(doc->Field(kPrice).sngWidth, 9.0f);
    EXPECT_EQ(doc->Field(kPrice).sngHeight, 3.0f);
    EXPECT_EQ(shape.box.width, 9.0f);
    // A font not in the list counts as the first font (8 x 16 dots).
    r = doc->Field(kPrice);
    r.strFont[0] = QStringLiteral("Missing");
    doc->SetField(kPrice, r);
    doc->AdjustLabel(kPrice);
    // Six figures of 8 dots are 48 dots or 6 mm, and 16 dots are 2 mm.
    EXPECT_EQ(doc->Field(kPrice).sngWidth, 6.0f);
    EXPECT_EQ(doc->Field(kPrice).sngHeight, 2.0f);
}

TEST_F(LabelDocumentTest, AdjustLabelSaysHowTheCanvasShowsTheField)
{
    place(kText1, 2, 4, 40, 3, 1);
    FieldShape shape = doc->AdjustLabel(kText1);
    EXPECT_TRUE(shape.visible);
    EXPECT_EQ(shape.rotation, 90);
    EXPECT_EQ(shape.caption, "Text 1"); // no lines yet
    // Font F16x32 at zoom 2.5: 2 x (16 x 2.5 dots), 2 x (2 x 32 x 2.5 dots).
    EXPECT_EQ(shape.charWidth, 10.0f);
    EXPECT_EQ(shape.charHeight, 40.0f);
    FieldRecord r = doc->Field(kText1);
    r.iLineCount = 1;
    r.strText[0] = QStringLiteral("Fresh");
    doc->SetField(kText1, r);
    EXPECT_EQ(doc->AdjustLabel(kText1).caption, "Fresh");
    // The text stays in the record, but a count of 0 hides it: the line count decides between the
    // lines and the field's name.
    r.iLineCount = 0;
    doc->SetField(kText1, r);
    EXPECT_EQ(doc->AdjustLabel(kText1).caption, "Text 1");
    shape = doc->AdjustLabel(kFrame);
    EXPECT_FALSE(shape.visible);
    // The shape is filled in although the field is not visible. The Frame's 25 and 50 are 10 and
    // 20 times the zoom of 2.5, where Text 1 got 10 and 40 from its font.
    EXPECT_EQ(shape.charWidth, 25.0f);
    EXPECT_EQ(shape.charHeight, 50.0f);
}

TEST_F(LabelDocumentTest, ShapeDataComesBackIntoTheRecord)
{
    place(kFrame, 10, 10, 20, 5);
    // 270 degrees is 0xC000, joined with the status 0x0070 already in the attribute word. The call
    // replaces placement and angle and leaves the status alone.
    doc->SaveLabelShapeData(kFrame, false, 270);
    EXPECT_FALSE(doc->Field(kFrame).bUsed);
    EXPECT_EQ(doc->Field(kFrame).lAttribute, 0xC070);
}

TEST_F(LabelDocumentTest, TheRingUndoesTheLastHundredSteps)
{
    place(kFrame, 10, 10, 20, 5);
    for (int i = 1; i <= 101; ++i) {
        // A step takes three calls in this order: SaveInitStatus keeps the record as it was, the
        // record is changed, and AddToUndoStack stores the step. Saved after the change, both
        // states would be the same and there would be nothing to undo.
        doc->SaveInitStatus(kFrame);
        FieldRecord r = doc->Field(kFrame);
        r.sngX = static_cast<float>(i) / 8; // one dot per step
        doc->SetField(kFrame, r);
        doc->AddToUndoStack(kFrame);
    }
    int undone = 0;
    while (doc->Undo() >= 0)
        ++undone;
    // The 101st step pushes out the first, which led from 10 mm to one dot. Undoing the other 100
    // therefore ends at what the first step made, 1 / 8 = 0.125 mm, and redoing them ends at 101 /
    // 8 = 12.625 mm.
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(doc->Field(kFrame).sngX, 0.125f); // the first step is gone
    EXPECT_EQ(doc->Undo(), -1);
    int redone = 0;
    while (doc->Redo() >= 0)
        ++redone;
    EXPECT_EQ(redone, 100);
    EXPECT_EQ(doc->Field(kFrame).sngX, 12.625f);
}

TEST_F(LabelDocumentTest, ANewStepAfterUndoDropsTheStepsThatCouldBeRedone)
{
    doc->ToggleField(kFrame);
    doc->ToggleField(kLogo);
    ASSERT_EQ(doc->Undo(), kLogo);
    EXPECT_TRUE(doc->CanRedo());
    // The Logo's step has been undone and could still be redone; the new step takes its place, so
    // the chain is now Frame, Line.
    doc->ToggleField(kLine);
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_EQ(doc->Undo(), kLine);
    EXPECT_EQ(doc->Undo(), kFrame);
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(LabelDocumentTest, AnUnchangedRecordAddsNoStep)
{
    place(kFrame, 10, 10, 20, 5);
    doc->SelectField(kFrame);
    // The text reads as the 10 mm already there, so the record is the same before and after. A
    // step for it would make one undo seem to do nothing.
    doc->PropertyChanged(kPropX, QStringLiteral("10.00 (mm)"));
    EXPECT_FALSE(doc->CanUndo());
    doc->PropertyChanged(kPropX, QStringLiteral("12.00 (mm)"));
    EXPECT_TRUE(doc->CanUndo());
}

TEST_F(LabelDocumentTest, PlacingByTheToolboxIsOneStepEachWay)
{
    // The result tells whether the field is placed afterwards. Placing selects the field and
    // taking it off drops the selection; the two calls make two steps, so two undos lead back to
    // the start.
    EXPECT_TRUE(doc->ToggleField(kLogo));
    EXPECT_TRUE(doc->Field(kLogo).bUsed);
    EXPECT_EQ(doc->Selected(), kLogo);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->ToolboxMarks()[kLogo], true);

    EXPECT_FALSE(doc->ToggleField(kLogo));
    EXPECT_EQ(doc->Selected(), -1);
    EXPECT_EQ(doc->ToolboxMarks()[kLogo], false);

    EXPECT_EQ(doc->Undo(), kLogo); // the removal
    EXPECT_TRUE(doc->Field(kLogo).bUsed);
    EXPECT_EQ(doc->Undo(), kLogo); // the placement
    EXPECT_FALSE(doc->Field(kLogo).bUsed);
    EXPECT_EQ(doc->Redo(), kLogo);
    EXPECT_TRUE(doc->Field(kLogo).bUsed);
}

TEST_F(LabelDocumentTest, UndoDropsTheSelectionOfAFieldNoLongerPlaced)
{
    doc->ToggleField(kLogo);
    ASSERT_EQ(doc->Selected(), kLogo);
    // Without this rule the Logo would stay selected while off the label, and the next property
    // change would go to a field that is not placed.
    doc->Undo();
    EXPECT_EQ(doc->Selected(), -1);
}

TEST_F(LabelDocumentTest, DeleteTakesTheSelectedFieldOffAndKeepsItsValues)
{
    // The answer is false as long as nothing is selected. The delete clears the selection itself,
    // so a second call in a row is false again and adds no step.
    EXPECT_FALSE(doc->DeleteSelected());
    place(kFrame, 10, 10, 20, 5);
    doc->SelectField(kFrame);
    EXPECT_TRUE(doc->DeleteSelected());
    EXPECT_FALSE(doc->Field(kFrame).bUsed);
    EXPECT_EQ(doc->Field(kFrame).sngX, 10.0f);
    EXPECT_EQ(doc->Selected(), -1);
    EXPECT_FALSE(doc->DeleteSelected());
    EXPECT_EQ(doc->Undo(), kFrame);
    EXPECT_TRUE(doc->Field(kFrame).bUsed);
}

TEST_F(LabelDocumentTest, SelectingAFieldThatIsNotPlacedSelectsNothing)
{
    EXPECT_EQ(doc->SelectField(kFrame), -1);
    doc->ToggleField(kFrame);
    EXPECT_EQ(doc->SelectField(kFrame), kFrame);
    // An index outside the field list is answered with -1 like an unplaced field, so a caller need
    // not check the range first.
    EXPECT_EQ(doc->SelectField(99), -1);
    EXPECT_EQ(doc->SelectField(-1), -1);
}

// Property changes of a selected field and of the label, on model 1
// ("Wide", 40 to 80 mm wide, 20 to 160 mm high, 8 dots per millimetre).
struct PropertyCase {
    const char* what;
    int id;
    const char* value;
    float x, y, width, height; // the selected Frame field afterwards
    int labelWidth, labelHeight, formatNo;
    qint32 attribute;
};

class PropertyChanges : public LabelDocumentTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyChanges, ApplyTheGridsValue)
{
    const PropertyCase& c = GetParam();
    doc->SetScaleModelIndex(1);
    place(kFrame, 10, 10, 20, 5);
    // The field items used here start at 8 and need a selection; the lower ones, 2 to 6, belong to
    // the label and work without it.
    if (c.id >= 8)
        doc->SelectField(kFrame);
    doc->PropertyChanged(c.id, QString::fromUtf8(c.value));
    const FieldRecord& r = doc->Field(kFrame);
    EXPECT_EQ(r.sngX, c.x);
    EXPECT_EQ(r.sngY, c.y);
    EXPECT_EQ(r.sngWidth, c.width);
    EXPECT_EQ(r.sngHeight, c.height);
    EXPECT_EQ(doc->HoriRulerWidth(), c.labelWidth);
    EXPECT_EQ(doc->VertRulerHeight(), c.labelHeight);
    EXPECT_EQ(doc->FormatNo(), c.formatNo);
    EXPECT_EQ(r.lAttribute, c.attribute);
    // An accepted call sets the flag even if no value came out different, as the case with id 99
    // shows. A refused value leaves it clear.
    EXPECT_TRUE(doc->IsModified());
}

// 12.56 mm is 100.48 dots, snapped to 100 or 12.5 mm. A width of 60 from x 10 is cut to 55 - 10 =
// 45. At 270 degrees the box hangs down from top 50 - 10 = 40, so 10 of its 20 mm fit. Status 3 is
// 3 x 16 = 48. A label width of 40.4 is 323 dots or 40.375 mm, then 40. Label height 1600 dots is
// 200 mm, above the maximum of 160. Format number 250 keeps its last two digits, 100 gives 1
// instead of 0, and -5 passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Grid, PropertyChanges,
    ::testing::Values(
        PropertyCase{"x 12.5 mm", 8, "12.5", 12.5f, 10, 20, 5, 55, 50, 1, 112},
        PropertyCase{"x shown text", 8, "12.50 (mm)", 12.5f, 10, 20, 5, 55, 50, 1, 112},
        PropertyCase{"x snapped to a dot", 8, "12.56", 12.5f, 10, 20, 5, 55, 50, 1, 112},
        PropertyCase{"x in dots", 9, "101", 12.625f, 10, 20, 5, 55, 50, 1, 112},
        PropertyCase{"y in mm", 10, "  7.5 (mm)", 10, 7.5f, 20, 5, 55, 50, 1, 112},
        PropertyCase{"width crossing the right edge is cut", 16, "60", 10, 10, 45, 5, 55, 50, 1, 112},
        PropertyCase{"height in dots", 15, "24 (Dot)", 10, 10, 20, 3, 55, 50, 1, 112},
        PropertyCase{"angle 90", 12, "90", 10, 10, 20, 5, 55, 50, 1, 0x4070},
        PropertyCase{"angle 270 is cut at the bottom edge", 12, "270", 10, 10, 10, 5, 55, 50, 1, 0xC070},
        PropertyCase{"print status from the entry's first figure", 13, "3 - Three", 10, 10, 20, 5, 55, 50, 1, 48},
        PropertyCase{"print status above 7 is kept to 7", 13, "9 - Odd", 10, 10, 20, 5, 55, 50, 1, 112},
        PropertyCase{"label width above the model's maximum", 4, "200", 10, 10, 20, 5, 80, 50, 1, 112},
        PropertyCase{"label width snapped, then whole mm", 4, "40.4", 10, 10, 20, 5, 40, 50, 1, 112},
        PropertyCase{"label width half to even, down", 4, "60.5", 10, 10, 20, 5, 60, 50, 1, 112},
        PropertyCase{"label width half to even, up", 4, "61.5", 10, 10, 20, 5, 62, 50, 1, 112},
        PropertyCase{"label width below the minimum", 4, "10", 10, 10, 20, 5, 40, 50, 1, 112},
        PropertyCase{"label width in dots", 5, "560 (Dot)", 10, 10, 20, 5, 70, 50, 1, 112},
        PropertyCase{"label height", 2, "30", 10, 10, 20, 5, 55, 30, 1, 112},
        PropertyCase{"label height in dots", 3, "1600", 10, 10, 20, 5, 55, 160, 1, 112},
        PropertyCase{"format number 250", 6, "250", 10, 10, 20, 5, 55, 50, 50, 112},
        PropertyCase{"format number 100", 6, "100", 10, 10, 20, 5, 55, 50, 1, 112},
        PropertyCase{"format number -5", 6, "-5", 10, 10, 20, 5, 55, 50, -5, 112},
        PropertyCase{"an unknown id changes nothing", 99, "5", 10, 10, 20, 5, 55, 50, 1, 112}),
    [](const auto& info) { return zd::tagcraft::test::CaseName(info.param.what); });

// Values that are no number for their item: refused whole, nothing changes.
struct RefusedCase {
    const char* what;
    int id;
    const char* value;
};

class PropertyRefusals : public LabelDocumentTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PropertyRefusals, LeaveTheDocumentAsItWas)
{
    const RefusedCase& c = GetParam();
    doc->SetScaleModelIndex(1);
    place(kFrame, 10, 10, 20, 5);
    doc->SelectField(kFrame);
    const FieldRecord before = doc->Field(kFrame);
    const PropertyChange change = doc->PropertyChanged(c.id, QString::fromUtf8(c.value));
    EXPECT_TRUE(change.refused);
    EXPECT_TRUE(FieldRecordsEqual(doc->Field(kFrame), before));
    EXPECT_EQ(doc->HoriRulerWidth(), 55);
    EXPECT_EQ(doc->VertRulerHeight(), 50);
    EXPECT_EQ(doc->FormatNo(), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    // LabelSizeFor has to agree with PropertyChanged and give no size for text that is refused;
    // for the field items, which do not touch the label, it gives none either.
    EXPECT_FALSE(doc->LabelSizeFor(c.id, QString::fromUtf8(c.value)).has_value());
}

// An item takes no unit but its own: "12 (Dot)" fails on the y in millimetres although 12 is a
// number, and a unit without a number fails too. A comma is no decimal point here. 1e999 has the
// form of a number but lies beyond the largest double, about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Grid, PropertyRefusals,
    ::testing::Values(RefusedCase{"x of letters", kPropX, "abc"}, RefusedCase{"x empty", kPropX, ""},
                      RefusedCase{"y with letters behind", kPropY, "12x"},
                      RefusedCase{"y in dots of the mm item", kPropY, "12 (Dot)"},
                      RefusedCase{"x in dots with a comma", kPropXInDot, "1,5"},
                      RefusedCase{"height of letters", kPropHeight, "abc"},
                      RefusedCase{"width with only its unit", kPropWidth, "(mm)"},
                      RefusedCase{"label width of letters", kPropLabelWidth, "abc"},
                      RefusedCase{"label height in centimetres", kPropLabelHeight, "5 cm"},
                      RefusedCase{"label width in dots of letters", kPropLabelWidthInDot, "wide"},
                      RefusedCase{"format number of letters", kPropFormatNo, "one"},
                      RefusedCase{"thickness of letters", kPropThickness, "thin"},
                      RefusedCase{"figures of letters", kPropFigures, "six"},
                      RefusedCase{"image number beyond a double", kPropImageNumber, "1e999"}),
    [](const auto& info) { return zd::tagcraft::test::CaseName(info.param.what); });

TEST(PropertyNumbers, TheItemsOwnUnitMayFollowTheNumber)
{
    // An empty optional means that the text is refused. The unit may stand without brackets or
    // space and in small letters, but a format number has no unit, so "7 (mm)" is refused. Reading
    // does not check ranges: -3 is a number, and limits are applied when the value is used.
    const struct {
        int id;
        const char* value;
        std::optional<double> number;
    } cases[] = {{kPropX, "12.50 (mm)", 12.5},   {kPropX, " 7.5mm ", 7.5},   {kPropX, "-3", -3.0},
                 {kPropXInDot, "24 (Dot)", 24.0}, {kPropXInDot, "24 dot", 24.0}, {kPropLabelWidth, "55 (mm)", 55.0},
                 {kPropFormatNo, "7", 7.0},       {kPropFormatNo, "7 (mm)", std::nullopt},
                 {kPropXInDot, "24 (mm)", std::nullopt}, {kPropX, "1.2.3", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(PropertyRows::ReadNumber(c.id, QString::fromLatin1(c.value)), c.number) << c.value;
    EXPECT_TRUE(PropertyRows::IsNumeric(kPropLabelWidth));
    EXPECT_FALSE(PropertyRows::IsNumeric(kPropScaleModel));
    EXPECT_FALSE(PropertyRows::IsNumeric(kPropFont));
}

TEST_F(LabelDocumentTest, ALabelSizeChangeIsOneUndoStepWithTheFieldsItMoved)
{
    doc->SetScaleModelIndex(1); // 40 to 80 mm wide
    place(kFrame, 10, 10, 20, 5);
    // The Logo runs from 30 to 50 mm and has to be cut on a 40 mm label, while the Frame ends at
    // 30 mm. The two questions below are asked ahead of the change and leave the document as it
    // is; the width 5 is already raised there to the model's minimum of 40.
    place(kLogo, 30, 10, 20, 5);
    // Only the Logo reaches past 40 mm.
    EXPECT_EQ(doc->LabelSizeFor(kPropLabelWidth, QStringLiteral("5")), std::make_pair(40, 50));
    EXPECT_EQ(doc->FieldsFittedInto(40, 50), std::vector<int>{kLogo});
    EXPECT_TRUE(doc->FieldsFittedInto(60, 50).empty());
    EXPECT_EQ(doc->FieldsFittedInto(55, 50), std::vector<int>{});

    const PropertyChange change = doc->PropertyChanged(kPropLabelWidth, QStringLiteral("5"));
    EXPECT_TRUE(change.labelResized);
    EXPECT_EQ(doc->HoriRulerWidth(), 40);
    // The Logo keeps its left edge at 30 mm, so 40 - 30 = 10 mm are left for it.
    EXPECT_EQ(doc->Field(kLogo).sngWidth, 10.0f);
    EXPECT_EQ(doc->Field(kFrame).sngWidth, 20.0f);

    // One undo brings back the label's width and the Logo's together. As separate steps, an undo
    // could leave a 20 mm Logo reaching over the edge of the 40 mm label.
    EXPECT_EQ(doc->Undo(), LabelDocument::kLabelStep);
    EXPECT_EQ(doc->HoriRulerWidth(), 55);
    EXPECT_EQ(doc->Field(kLogo).sngWidth, 20.0f);
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(doc->Redo(), LabelDocument::kLabelStep);
    EXPECT_EQ(doc->HoriRulerWidth(), 40);
    EXPECT_EQ(doc->Field(kLogo).sngWidth, 10.0f);
    // Back to 55 mm is a step of its own: the shrunk field stays as it is
    // until that step and the one before are undone.
    doc->PropertyChanged(kPropLabelWidth, QStringLiteral("55"));
    EXPECT_EQ(doc->Field(kLogo).sngWidth, 10.0f);
    EXPECT_EQ(doc->Undo(), LabelDocument::kLabelStep);
    EXPECT_EQ(doc->Undo(), LabelDocument::kLabelStep);
    EXPECT_EQ(doc->HoriRulerWidth(), 55);
    EXPECT_EQ(doc->Field(kLogo).sngWidth, 20.0f);
}

TEST_F(LabelDocumentTest, FormatNumberAndModelAreUndoStepsToo)
{
    doc->PropertyChanged(kPropFormatNo, QStringLiteral("12"));
    doc->PropertyChanged(kPropScaleModel, QStringLiteral("Fine"));
    EXPECT_EQ(doc->FormatNo(), 12);
    EXPECT_EQ(doc->ScaleModelIndex(), 2);
    // The same value again is no step.
    doc->PropertyChanged(kPropFormatNo, QStringLiteral("12"));
    // This undo meets the model change, which shows that the repeated 12 left no step. Label
    // values are undone one step at a time, so the format number is still 12 afterwards.
    EXPECT_EQ(doc->Undo(), LabelDocument::kLabelStep);
    EXPECT_EQ(doc->ScaleModelIndex(), 0);
    EXPECT_EQ(doc->FormatNo(), 12);
    EXPECT_EQ(doc->Undo(), LabelDocument::kLabelStep);
    EXPECT_EQ(doc->FormatNo(), 1);
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(LabelDocumentTest, TheLabelsHeightMovesFieldsOntoIt)
{
    doc->SetScaleModelIndex(1);
    place(kFrame, 10, 40, 20, 5);
    doc->PropertyChanged(kPropLabelHeight, QStringLiteral("30"));
    // The box would start above the lower label; it moves onto it.
    const FieldBox box = doc->GetFieldSize(kFrame);
    // With y kept at 40 the top would be 30 - 40 - 5 = -15 mm. Moved to 0, the box has y = 30 - 0
    // - 5 = 25 mm and keeps its height.
    EXPECT_EQ(box.top, 0.0f);
    EXPECT_EQ(doc->Field(kFrame).sngY, 25.0f);
}

TEST_F(LabelDocumentTest, FieldValuesAreKeptWithinTheirDataFields)
{
    // One Picture field takes the values in turn, figures, thickness and logo size included: the
    // items below write to the selected record whatever its type.
    place(kPicture, 10, 10, 10, 10);
    doc->SelectField(kPicture);
    // A number out of range is clamped, where text that is no number is refused: the image number
    // stays within 0 to 99, and 300 figures become 255.
    doc->PropertyChanged(kPropImageNumber, QStringLiteral("150"));
    EXPECT_EQ(doc->Field(kPicture).iImageNumber, 99);
    doc->PropertyChanged(kPropImageNumber, QStringLiteral("-3"));
    EXPECT_EQ(doc->Field(kPicture).iImageNumber, 0);
    doc->PropertyChanged(kPropFigures, QStringLiteral("300"));
    EXPECT_EQ(doc->Field(kPicture).iNumOfFigures, 255);
    doc->PropertyChanged(kPropFigures, QStringLiteral("12"));
    EXPECT_EQ(doc->Field(kPicture).iNumOfFigures, 12);
    // 0.56 mm is 4.48 dots, snapped to 4 dots or 0.5 mm.
    doc->PropertyChanged(kPropThickness, QStringLiteral("0.56"));
    EXPECT_EQ(doc->Field(kPicture).dblThickness, 0.5);
    doc->PropertyChanged(kPropThicknessInDot, QStringLiteral("3"));
    EXPECT_EQ(doc->Field(kPicture).dblThickness, 0.375);
    doc->PropertyChanged(kPropLogoSize, QStringLiteral("2 - Large"));
    EXPECT_EQ(doc->Field(kPicture).strLogoSize, "2 - Large");
    doc->PropertyChanged(kPropFont, QStringLiteral("F24x24"));
    EXPECT_EQ(doc->Field(kPicture).strFont[0], "F24x24");
    // The font items are numbered in a row, so the distance from the first id is the index in
    // strFont. The text items below work the same way.
    doc->PropertyChanged(kPropFont + 19, QStringLiteral("F8x16"));
    EXPECT_EQ(doc->Field(kPicture).strFont[19], "F8x16");
    doc->PropertyChanged(kPropText + 1, QStringLiteral("second"));
    EXPECT_EQ(doc->Field(kPicture).strText[1], "second");
}

TEST_F(LabelDocumentTest, FieldIdsWithoutASelectionChangeNothing)
{
    place(kFrame, 10, 10, 20, 5);
    const FieldRecord before = doc->Field(kFrame);
    // The Frame is placed but not selected; being the one placed field does not make it the
    // target. The change answers with field -1.
    const PropertyChange change = doc->PropertyChanged(kPropX, QStringLiteral("30"));
    EXPECT_EQ(change.field, -1);
    EXPECT_TRUE(FieldRecordsEqual(doc->Field(kFrame), before));
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(LabelDocumentTest, ChoosingAnotherNameOnlyMovesTheSelection)
{
    place(kFrame, 10, 10, 20, 5);
    place(kLogo, 30, 30, 10, 10);
    doc->SelectField(kFrame);
    doc->PropertyChanged(kPropX, QStringLiteral("12"));
    // The name item chooses which field is edited and is no value of the Frame, so it makes no
    // undo step. The Logo keeps its own x of 30 and does not take over the 12 just set.
    const PropertyChange change = doc->PropertyChanged(kPropName, QStringLiteral("Logo"));
    EXPECT_TRUE(change.selectionMoved);
    EXPECT_EQ(doc->Selected(), kLogo);
    EXPECT_EQ(doc->Field(kLogo).sngX, 30.0f);
    // Undo undoes the last real change, the Frame's x.
    EXPECT_EQ(doc->Undo(), kFrame);
    EXPECT_EQ(doc->Field(kFrame).sngX, 10.0f);
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(LabelDocumentTest, AnotherModelByNameAndAnUnknownNameGivesTheFirst)
{
    doc->PropertyChanged(kPropScaleModel, QStringLiteral("Fine"));
    EXPECT_EQ(doc->ScaleModelIndex(), 2);
    EXPECT_EQ(doc->GetMMPerKDot(), 100.0f);
    // Upper and lower case are kept apart, so "fine" matches no model. The first model is taken
    // then, and index 0 replaces the 2 set before.
    doc->PropertyChanged(kPropScaleModel, QStringLiteral("fine"));
    EXPECT_EQ(doc->ScaleModelIndex(), 0);
}

TEST_F(LabelDocumentTest, AModelIndexBeyondTheTableFallsBackToTheFirstWithAReport)
{
    // Model 2 is set first, so that the 0 below can only come from the fallback and not from the
    // starting value.
    EXPECT_TRUE(doc->SetScaleModelIndex(2));
    const int before = tables.reporter.reportCount();
    EXPECT_FALSE(doc->SetScaleModelIndex(7));
    EXPECT_EQ(doc->ScaleModelIndex(), 0);
    EXPECT_EQ(tables.reporter.reportCount(), before + 1);
}

TEST_F(LabelDocumentTest, TheZoomStaysWithinItsRange)
{
    // 0.4 is outside the range and the zoom reads 2.5 afterwards, while 5.0 is taken as given.
    doc->SetLabelScale(0.4f);
    EXPECT_EQ(doc->LabelScale(), 2.5f);
    doc->SetLabelScale(5.0f);
    EXPECT_EQ(doc->LabelScale(), 5.0f);
}

} // namespace

// The rules under the document window: rulers and their marks, the view's
// scroll bars and handles, field drags and handle resizes in millimetres,
// the text editor's lines, the commands' update rule and the zoom.
#include "labels/model/CanvasEditing.h"
#include "labels/model/DesignerCommands.h"
#include "labels/model/RulerScale.h"
#include "labels/model/ViewGeometry.h"
#include "labels/tests/LabelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

// Collects the values that carry a number. The set makes the comparison independent of the order
// of Ticks, which lists all tens before the fives.
std::set<int> numbered(const std::vector<RulerTick>& ticks)
{
    std::set<int> out;
    for (const RulerTick& t : ticks) {
        if (t.numbered)
            out.insert(t.value);
    }
    return out;
}

// 2.4 and 2.5 lie on either side of the limit for numbering the fives. The size 55 is itself a
// five, so its number must appear as well.
TEST(RulerScale, NumbersOfFivesShowFromZoomTwoAndAHalf)
{
    EXPECT_EQ(numbered(RulerScale::Ticks(55, 2.4, false)), (std::set<int>{0, 10, 20, 30, 40, 50}));
    EXPECT_EQ(numbered(RulerScale::Ticks(55, 2.5, false)),
              (std::set<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}));
}

TEST(RulerScale, ALabelOf55mmGetsARulerOf60WithNothingBeyond55)
{
    const double zoom = 2.5;
    // 55 / 10 drops to 5, plus 1 makes 6 tens; 60 is already a multiple of 10 and still moves on
    // to 70.
    EXPECT_DOUBLE_EQ(RulerScale::LengthMM(55, zoom), 60 * zoom);
    EXPECT_DOUBLE_EQ(RulerScale::LengthMM(60, zoom), 70 * zoom);
    const auto ticks = RulerScale::Ticks(55, zoom, false);
    double lastTen = -1;
    double lastFive = -1;
    for (const RulerTick& t : ticks) {
        EXPECT_LE(t.along, 55 * zoom) << t.value;
        // The start of a tick tells its kind: 1 for the tens, 3 for the fives, 4 for the single
        // millimetres.
        if (t.from == 1)
            lastTen = std::max(lastTen, t.along);
        if (t.from == 3)
            lastFive = std::max(lastFive, t.along);
    }
    // In ruler millimetres at zoom 2.5: the last ten stands at 125 and the last five at 137.5, the
    // end of the label.
    EXPECT_DOUBLE_EQ(lastTen, 50 * zoom);
    EXPECT_DOUBLE_EQ(lastFive, 55 * zoom);
    // Every millimetre has its short tick, the ends included.
    EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](const RulerTick& t) { return t.from == 4; }), 56);
}

TEST(RulerScale, TheVerticalRulerCountsFromTheLabelsBottomEdge)
{
    const double zoom = 2;
    const auto ticks = RulerScale::Ticks(50, zoom, true);
    // Finds where the tick of a ten stands. The test of from is needed because at this zoom each
    // ten also has a short tick of the same value. The -1 for a missing tick cannot be mistaken
    // for a position, as those start at 0.
    auto at = [&](int value) {
        for (const RulerTick& t : ticks) {
            if (t.value == value && t.from == 1)
                return t.along;
        }
        return -1.0;
    };
    // Value 0 stands at (50 - 0) x 2 = 100 from the top, and value 50 at the top itself.
    EXPECT_DOUBLE_EQ(at(0), 50 * zoom);
    EXPECT_DOUBLE_EQ(at(50), 0);
    EXPECT_DOUBLE_EQ(RulerScale::LengthMM(50, zoom), 60 * zoom); // 10 x zoom beyond the label
}

TEST(RulerScale, AMarkOutsideTheLabelIsNotDrawnAndAMoveLeavesNoTrace)
{
    RulerMark mark;
    // A new mark shows nothing, so a move to a place outside changes nothing and returns false.
    EXPECT_FALSE(mark.move(-1, 55));
    EXPECT_EQ(mark.shown(), -1);
    EXPECT_FALSE(mark.move(56, 55));
    EXPECT_EQ(mark.shown(), -1);
    EXPECT_TRUE(mark.move(20, 55));
    EXPECT_EQ(mark.shown(), 20);
    // From 20 to 30 the shown position differs, so the ruler has to be drawn again.
    EXPECT_TRUE(mark.move(30, 55));
    EXPECT_EQ(mark.shown(), 30);
    // The same place again leaves it shown.
    mark.move(30, 55);
    EXPECT_EQ(mark.shown(), 30);
    // 30 mm at zoom 2 stand at 60 on the ruler; 55.5 is past the size of 55 and gives the negative
    // value for no mark.
    EXPECT_EQ(RulerScale::MarkAlong(30, 55, 2), 60);
    EXPECT_LT(RulerScale::MarkAlong(55.5, 55, 2), 0);
}

TEST(ViewGeometry, AScrollBarKeepsItsStateInTheMarginsBand)
{
    // These two numbers put the band at 400 to 433: inside it a bar keeps the state it had before.
    const int need = 400;
    const int margin = 33;
    struct Case {
        const char* what;
        bool visible;
        int inner;
        bool visibleAfter;
        int valueAfter;
    } cases[] = {
        {"a visible bar with room of need plus the margin stays", true, need + margin, true, 120},
        {"a visible bar one pixel wider hides and scrolls back", true, need + margin + 1, false, 0},
        {"a hidden bar stays hidden while the label fits", false, need, false, 120},
        {"a hidden bar shows once the label does not fit", false, need - 1, true, 120},
    };
    // Each bar starts at value 120, so a 0 afterwards can only come from the bar hiding.
    for (const Case& c : cases) {
        ScrollBarState bar{c.visible, 120, 0};
        bar.fit(c.inner, need, margin);
        EXPECT_EQ(bar.visible, c.visibleAfter) << c.what;
        EXPECT_EQ(bar.value, c.valueAfter) << c.what;
        // The range is compared only for a bar that shows: 0 at an inner size of 433, and 34 at
        // 399.
        if (bar.visible) {
            EXPECT_EQ(bar.maximum, need + margin - c.inner) << c.what;
        }
    }
}

TEST(ViewGeometry, HandlesSitOnTheCornersAndEdgeMiddles)
{
    const auto h = ViewGeometry::handleRects(QRectF(100, 50, 40, 20), QSizeF(6, 6));
    // Listed column by column, left, middle, right, in the index order of handleRects. The
    // handle's size drops out, because its centre lies on the control's edge.
    const QPointF centres[8] = {{100, 50}, {100, 60}, {100, 70}, {120, 50}, {120, 70}, {140, 50}, {140, 60}, {140, 70}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(h[static_cast<size_t>(k)].center(), centres[k]) << k;
}

TEST(ViewGeometry, TheCanvasIsTheLabelAtTheZoomPlusOnePixel)
{
    const ViewGeometry g(ScreenUnits(254, 254), 2); // 10 px per screen millimetre
    // Zoom 2 makes 20 pixels per label millimetre: 55 x 20 + 1 = 1101 and 50 x 20 + 1 = 1001.
    EXPECT_EQ(g.canvasSize(55, 50), QSize(1101, 1001));
    // 500 x 254 / 1440 = 88.2, rounded to 88.
    EXPECT_EQ(g.marginX(), 88);  // 500 twips
    // 5 mm x 10 pixels + 1; the zoom does not thicken the ruler.
    EXPECT_EQ(g.rulerThicknessY(), 51);
    EXPECT_EQ(g.boxToCanvas(FieldBox{1, 2, 3, 4}), QRectF(20, 40, 60, 80));
}

// Gives each test its own document with the frame field switched on and the modified flag cleared,
// so that a flag found set later comes from the edit under test.
class CanvasEditingTest : public ::testing::Test {
protected:
    CanvasEditingTest() : doc(tables.newDocument())
    {
        doc->ToggleField(kFrame); // 1,1 .. 21 x 10 on a 55 x 50 label
        doc->SetModifiedFlag(false);
    }
    FieldBox box() { return doc->GetFieldSize(kFrame); }

    // Must be declared before doc: members are built in this order, and the constructor makes the
    // document from the tables. In the same way the document is destroyed first.
    Tables tables;
    std::unique_ptr<LabelDocument> doc;
};

TEST_F(CanvasEditingTest, DragsStopAtTheLabelsEdgesAndIgnoreLessThanADot)
{
    // With 125 mm per 1000 dots a dot is 0.125 mm, so 0.1 mm either way would fall short of one.
    // The step must neither move the field nor mark the document as modified.
    EXPECT_FALSE(CanvasEditing::DragStep(*doc, kFrame, 0.1f, -0.1f));
    EXPECT_EQ(box().left, 1);
    EXPECT_FALSE(doc->IsModified());

    // Far more than the 1 mm there is to the left edge: the field stops at 0, and since it moved
    // the step counts as a change.
    EXPECT_TRUE(CanvasEditing::DragStep(*doc, kFrame, -500, 0));
    EXPECT_EQ(box().left, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(CanvasEditing::DragStep(*doc, kFrame, -5, 0)); // already at the edge
    // The label is 55 x 50, so the box ends with its right and lower edges on those values.
    CanvasEditing::DragStep(*doc, kFrame, 500, 500);
    EXPECT_FLOAT_EQ(box().left + box().width, 55);
    EXPECT_FLOAT_EQ(box().top + box().height, 50);
    CanvasEditing::DragStep(*doc, kFrame, 0, -500);
    EXPECT_EQ(box().top, 0);
    // sngY counts up from the label's bottom edge: a field 10 mm high at the top of a 50 mm label
    // has 40.
    EXPECT_FLOAT_EQ(doc->Field(kFrame).sngY, 40);
}

TEST_F(CanvasEditingTest, HandlesKeepAMillimetreAndTheOppositeEdge)
{
    // ResizeField takes no slot; the selected field is the one it works on.
    doc->SelectField(kFrame);
    const FieldBox before = box();
    // Pulling the left edge 100 mm to the right would turn the box inside out. It stops at a width
    // of 1, and the right edge stays where it was.
    CanvasEditing::ResizeField(*doc, CanvasEditing::Left, 100, 0);
    EXPECT_EQ(box().width, 1);
    EXPECT_FLOAT_EQ(box().left + box().width, before.left + before.width);
    EXPECT_TRUE(doc->IsModified());

    // Widens the box again, so that the last resize has a width to shrink.
    CanvasEditing::ResizeField(*doc, CanvasEditing::Right, 10, 0);
    // The top edge stops at the label's edge, and the lower edge must not move with it.
    CanvasEditing::ResizeField(*doc, CanvasEditing::Top, 0, -100);
    EXPECT_EQ(box().top, 0);
    EXPECT_FLOAT_EQ(box().top + box().height, before.top + before.height);

    // Both sides stop at 1 mm, while the top edge opposite the handle stays at 0.
    CanvasEditing::ResizeField(*doc, CanvasEditing::BottomRight, -100, -100);
    EXPECT_EQ(box().width, 1);
    EXPECT_EQ(box().height, 1);
    EXPECT_EQ(box().top, 0);
}

TEST_F(CanvasEditingTest, AnN1FieldIsNotResizedByHandles)
{
    doc->ToggleField(kPrice);
    doc->SelectField(kPrice);
    const FieldBox before = doc->GetFieldSize(kPrice);
    EXPECT_FALSE(CanvasEditing::Resizable(*doc));
    // The call is made although Resizable said no: the field must keep its width even then.
    CanvasEditing::ResizeField(*doc, CanvasEditing::BottomRight, 5, 5);
    EXPECT_EQ(doc->GetFieldSize(kPrice).width, before.width);
}

TEST_F(CanvasEditingTest, TextLinesOfTheEditorAreOneUndoStep)
{
    doc->ToggleField(kText1);
    const int field = kText1;
    // The slot kCode does not take text lines, so the edit is refused.
    EXPECT_FALSE(CanvasEditing::EditTextLines(*doc, kCode, 1, {QStringLiteral("x")}, {QStringLiteral("F8x16")}));
    ASSERT_TRUE(CanvasEditing::EditTextLines(*doc, field, 2, {QStringLiteral("Fresh"), QStringLiteral("Bread")},
                                             {QStringLiteral("F8x16"), QStringLiteral("F12x24")}));
    // iLineCount counts from 1 while the arrays start at 0, so index 1 below is the second line.
    EXPECT_EQ(doc->Field(field).iLineCount, 2);
    EXPECT_EQ(doc->Field(field).strText[1], QStringLiteral("Bread"));
    EXPECT_EQ(doc->Field(field).strFont[1], QStringLiteral("F12x24"));
    // With two lines the caption shows the first.
    EXPECT_EQ(doc->AdjustLabel(field).caption, QStringLiteral("Fresh"));
    // Undo returns the slot it restored. One call takes the count from 2 back to 0, so both lines
    // went in as a single step.
    EXPECT_EQ(doc->Undo(), field);
    EXPECT_EQ(doc->Field(field).iLineCount, 0);
}

TEST(DesignerCommands, TheUpdateRuleFollowsTheActiveDocument)
{
    // Two inputs that differ in having an open document; the language is the same in both.
    CommandStateInput none;
    none.language = QStringLiteral("Chinese");
    CommandStateInput doc = none;
    doc.document = true;
    doc.canUndo = true;
    doc.zoom = 2.5f;
    for (int id : {kFileClose, kFileSave, kFileSaveAs, kFileExport, kSendToScale, kZoomOut, kZoomIn, kZoomBox}) {
        // enabled is optional, and an empty optional equals neither true nor false, so these
        // checks also require that the command's state is set.
        EXPECT_EQ(DesignerCommands::UpdateCommand(id, none).enabled, false) << id;
        EXPECT_EQ(DesignerCommands::UpdateCommand(id, doc).enabled, true) << id;
    }
    EXPECT_EQ(DesignerCommands::UpdateCommand(kEditUndo, doc).enabled, true);
    // Only canUndo was set above, so redo stays off.
    EXPECT_EQ(DesignerCommands::UpdateCommand(kEditRedo, doc).enabled, false);
    EXPECT_EQ(DesignerCommands::UpdateCommand(kZoomBox, doc).text, QStringLiteral("250%"));
    EXPECT_EQ(DesignerCommands::UpdateCommand(kLanguageChinese, doc).checked, true);
    EXPECT_EQ(DesignerCommands::UpdateCommand(kLanguageEnglish, doc).checked, false);
    // Commands that work without a document keep their state.
    EXPECT_FALSE(DesignerCommands::UpdateCommand(kFileImportText, none).enabled.has_value());
    // The same input had kSendToScale enabled in the loop above; the running exchange alone turns
    // it off.
    doc.exchangeRunning = true;
    EXPECT_EQ(DesignerCommands::UpdateCommand(kSendToScale, doc).enabled, false);
    EXPECT_EQ(DesignerCommands::UpdateCommand(kSendReceive, doc).enabled, false);
}

TEST(DesignerCommands, ZoomStepsOfTenWithinFiftyAndFiveHundred)
{
    // Zooms go in as factors and come out as percent: from 55 the step out ends at the lower limit
    // of 50.
    EXPECT_EQ(DesignerCommands::ZoomOutPercent(0.55f), 50);
    EXPECT_EQ(DesignerCommands::ZoomOutPercent(2.5f), 240);
    // Already at the upper limit, so the step in changes nothing.
    EXPECT_EQ(DesignerCommands::ZoomInPercent(5.0f), 500);
    EXPECT_EQ(DesignerCommands::ZoomInPercent(0.6f), 70);
    // Typed values go to the nearest ten, and a half goes to the even one: 6.5 tens become 6, 7.5
    // become 8.
    EXPECT_EQ(DesignerCommands::ZoomTypedPercent(QStringLiteral("65")), 60);
    EXPECT_EQ(DesignerCommands::ZoomTypedPercent(QStringLiteral("75")), 80);
    // Below the range, so it is raised to 50.
    EXPECT_EQ(DesignerCommands::ZoomTypedPercent(QStringLiteral("20")), 50);
    // The percent sign is accepted, as the zoom box itself shows its value with one.
    EXPECT_EQ(DesignerCommands::ZoomTypedPercent(QStringLiteral("250%")), 250);
    EXPECT_EQ(DesignerCommands::ZoomEntries().front(), QStringLiteral("50%"));
    EXPECT_EQ(DesignerCommands::ZoomEntries().size(), 10u);
}

} // namespace

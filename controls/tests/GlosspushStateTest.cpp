// The button's rules as tables: input sequences with the flags and clicks
// they leave, and the face each combination of flags draws.
#include "controls/GlosspushState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One name for each input the state machine can get, so that a table row can spell out a whole
// sequence. Left releases come in two kinds because the caller tells the state whether the pointer
// was inside.
enum class Step { PointerIn, PointerOut, LeftDown, LeftUpInside, LeftUpOutside, SpaceDown, SpaceUp, EnterDown,
                  EnterUp, OtherDown, FocusIn, FocusOut };

struct Flags {
    bool hover, pressed, spaceHeld, focus;
    bool operator==(const Flags&) const = default;
};

// gtest prints both values through this when a comparison fails, so the flags appear by name
// rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const Flags& f)
{
    return out << "hover " << f.hover << " pressed " << f.pressed << " space " << f.spaceHeld << " focus " << f.focus;
}

struct SequenceCase {
    std::string name;
    std::vector<Step> steps;
    int clicks;
    Flags after;
};

std::ostream& operator<<(std::ostream& out, const SequenceCase& c) { return out << c.name; }

// Feeds the steps to the caller's state in order and returns how many of them asked for a click.
// The state is taken by reference and keeps its flags, so the face and caption tests use this just
// to reach a situation and drop the count.
int run(GlosspushState& state, const std::vector<Step>& steps)
{
    using Key = GlosspushState::Key;
    int clicks = 0;
    for (Step step : steps) {
        GlosspushState::Reaction r;
        switch (step) {
        case Step::PointerIn: r = state.pointerMoved(true); break;
        case Step::PointerOut: r = state.pointerMoved(false); break;
        case Step::LeftDown: r = state.leftButtonDown(); break;
        case Step::LeftUpInside: r = state.leftButtonUp(true); break;
        case Step::LeftUpOutside: r = state.leftButtonUp(false); break;
        case Step::SpaceDown: r = state.keyDown(Key::Space); break;
        case Step::SpaceUp: r = state.keyUp(Key::Space); break;
        case Step::EnterDown: r = state.keyDown(Key::Enter); break;
        case Step::EnterUp: r = state.keyUp(Key::Enter); break;
        case Step::OtherDown: r = state.keyDown(Key::Other); break;
        case Step::FocusIn: r = state.focusChanged(true); break;
        case Step::FocusOut: r = state.focusChanged(false); break;
        }
        // Only the click half of the reaction is counted here; the redraw half has its own test
        // below.
        clicks += r.click ? 1 : 0;
    }
    return clicks;
}

class GlosspushSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(GlosspushSequence, LeavesFlagsAndClicks)
{
    const SequenceCase& c = GetParam();
    GlosspushState state;
    EXPECT_EQ(run(state, c.steps), c.clicks);
    // The outer parentheses around Flags keep the macro from splitting the braced list at its
    // commas.
    EXPECT_EQ((Flags{state.hover(), state.pressed(), state.spaceHeld(), state.focus()}), c.after);
}

using S = Step;
// The flags in each row stand in the order hover, pressed, spaceHeld, focus. Dragging out clears
// hover but keeps pressed, which is why coming back and releasing inside still gives one click.
// Holding Space sets hover, pressed and spaceHeld together and shuts out pointer moves until it is
// released. A click by mouse or Space clears hover as well, even with the pointer still over the
// button. The row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Inputs, GlosspushSequence, ::testing::Values(
    SequenceCase{"NewButtonHasNoFlags", {}, 0, {false, false, false, false}},
    SequenceCase{"PointerOverLightsUp", {S::PointerIn}, 0, {true, false, false, false}},
    SequenceCase{"PointerLeavingGoesDark", {S::PointerIn, S::PointerOut}, 0, {false, false, false, false}},
    SequenceCase{"PressUnderPointer", {S::PointerIn, S::LeftDown}, 0, {true, true, false, false}},
    SequenceCase{"ClickInsideFiresAndLeavesFlatFace", {S::PointerIn, S::LeftDown, S::LeftUpInside}, 1,
                 {false, false, false, false}},
    SequenceCase{"PressDraggedOutKeepsPress", {S::PointerIn, S::LeftDown, S::PointerOut}, 0,
                 {false, true, false, false}},
    SequenceCase{"PressDraggedOutAndReleasedFiresNone",
                 {S::PointerIn, S::LeftDown, S::PointerOut, S::LeftUpOutside}, 0, {false, false, false, false}},
    SequenceCase{"PressDraggedOutAndBackFires",
                 {S::PointerIn, S::LeftDown, S::PointerOut, S::PointerIn, S::LeftUpInside}, 1,
                 {false, false, false, false}},
    SequenceCase{"PointerBackAfterClickLightsUp", {S::PointerIn, S::LeftDown, S::LeftUpInside, S::PointerIn}, 1,
                 {true, false, false, false}},
    SequenceCase{"SpaceDownPresses", {S::SpaceDown}, 0, {true, true, true, false}},
    SequenceCase{"SpaceReleaseFiresOnce", {S::SpaceDown, S::SpaceDown, S::SpaceUp, S::SpaceUp}, 1,
                 {false, false, false, false}},
    SequenceCase{"PointerIgnoredWhileSpaceHeld", {S::SpaceDown, S::PointerOut, S::PointerIn, S::PointerOut}, 0,
                 {true, true, true, false}},
    SequenceCase{"SpaceUpWithoutDownDoesNothing", {S::PointerIn, S::SpaceUp}, 0, {true, false, false, false}},
    SequenceCase{"EnterFiresOnEveryKeyDown", {S::EnterDown, S::EnterDown, S::EnterUp, S::EnterDown}, 3,
                 {false, false, false, false}},
    SequenceCase{"EnterLeavesTheFaceAlone", {S::PointerIn, S::LeftDown, S::EnterDown}, 1,
                 {true, true, false, false}},
    SequenceCase{"OtherKeysDoNothing", {S::OtherDown}, 0, {false, false, false, false}},
    SequenceCase{"FocusComesAndGoes", {S::FocusIn, S::PointerIn}, 0, {true, false, false, true}},
    SequenceCase{"FocusLost", {S::FocusIn, S::FocusOut}, 0, {false, false, false, false}}),
    [](const auto& info) { return info.param.name; });

// Reactions are written as redraw, then click. The calls share one state and depend on their
// order: the second pointerMoved(true) finds hover already set and so asks for nothing, and the
// release asks for a redraw because the press before it set the flag.
TEST(GlosspushStateTest, EnterNeedsNoRedrawButEveryFlagChangeDoes)
{
    GlosspushState state;
    EXPECT_EQ(state.keyDown(GlosspushState::Key::Enter), (GlosspushState::Reaction{false, true}));
    EXPECT_EQ(state.pointerMoved(true), (GlosspushState::Reaction{true, false}));
    EXPECT_EQ(state.pointerMoved(true), (GlosspushState::Reaction{false, false}));
    EXPECT_EQ(state.leftButtonDown(), (GlosspushState::Reaction{true, false}));
    EXPECT_EQ(state.leftButtonUp(false), (GlosspushState::Reaction{true, false}));
    EXPECT_EQ(state.focusChanged(true), (GlosspushState::Reaction{true, false}));
}

enum class Frame { Flat, Raised, Sunken };

// The expected drawing after the steps. Whether the button is enabled is a separate column because
// the state does not hold it; the caller passes it to faceColor().
struct FaceCase {
    std::string name;
    std::vector<Step> steps;
    bool enabled;
    QColor face;
    int offset;
    Frame frame;
    QPoint focusShift;
};

std::ostream& operator<<(std::ostream& out, const FaceCase& c) { return out << c.name; }

class GlosspushFace : public ::testing::TestWithParam<FaceCase> {};

// Differs from each of the button's own colours, so a face that wrongly falls back to the
// background, or fails to, shows up.
const QColor Back(10, 20, 30);

TEST_P(GlosspushFace, DrawsForTheFlags)
{
    const FaceCase& c = GetParam();
    GlosspushState state;
    run(state, c.steps);
    EXPECT_EQ(state.faceColor(c.enabled, Back), c.face);
    EXPECT_EQ(state.captionOffset(), c.offset);
    const GlosspushState::Edge edge = state.edge();
    // Light from the top left makes the button look raised, the same pair swapped makes it look
    // sunken, and dark on both sides is flat.
    const GlosspushState::Edge expected = c.frame == Frame::Raised   ? GlosspushState::Edge{GlosspushState::LightEdge, GlosspushState::DarkEdge}
                                          : c.frame == Frame::Sunken ? GlosspushState::Edge{GlosspushState::DarkEdge, GlosspushState::LightEdge}
                                                                     : GlosspushState::Edge{GlosspushState::DarkEdge, GlosspushState::DarkEdge};
    EXPECT_EQ(edge.topLeft, expected.topLeft);
    EXPECT_EQ(edge.bottomRight, expected.bottomRight);
    // The rectangle runs from 4 to the size less 4, so 75 by 23 gives the corners (4, 4) and (71,
    // 19). With hover both move by -1, to (3, 3) and (70, 18).
    EXPECT_EQ(state.focusCorners(QSize(75, 23)), QRect(QPoint(4, 4), QPoint(71, 19)).translated(c.focusShift));
}

// The sunken look needs hover and pressed together: a press dragged outside draws like the normal
// face. A press moves the caption by 2 but the focus rectangle by only 1, hence the two columns.
// Being disabled replaces the face colour alone; the raised edge and the offset of -1 still follow
// hover.
INSTANTIATE_TEST_SUITE_P(Faces, GlosspushFace, ::testing::Values(
    FaceCase{"Normal", {}, true, Back, 0, Frame::Flat, {0, 0}},
    FaceCase{"Hover", {S::PointerIn}, true, GlosspushState::HoverFace, -1, Frame::Raised, {-1, -1}},
    FaceCase{"PressedUnderPointer", {S::PointerIn, S::LeftDown}, true, GlosspushState::HoverFace, 2, Frame::Sunken,
             {1, 1}},
    FaceCase{"PressedPointerOutside", {S::PointerIn, S::LeftDown, S::PointerOut}, true, Back, 0, Frame::Flat,
             {0, 0}},
    FaceCase{"SpaceHeld", {S::SpaceDown}, true, GlosspushState::HoverFace, 2, Frame::Sunken, {1, 1}},
    FaceCase{"DisabledIgnoresHover", {S::PointerIn}, false, GlosspushState::DisabledFace, -1, Frame::Raised,
             {-1, -1}},
    FaceCase{"AfterClick", {S::PointerIn, S::LeftDown, S::LeftUpInside}, true, Back, 0, Frame::Flat, {0, 0}}),
    [](const auto& info) { return info.param.name; });

// The face table compares with the constants by name and would not notice a changed shade; the
// literal values here do.
TEST(GlosspushStateTest, ColoursAreTheButtonsOwn)
{
    EXPECT_EQ(GlosspushState::DisabledFace, QColor(245, 244, 234));
    EXPECT_EQ(GlosspushState::HoverFace, QColor(255, 240, 197));
    EXPECT_EQ(GlosspushState::captionColor(true), QColor(0, 0, 0));
    EXPECT_EQ(GlosspushState::captionColor(false), QColor(161, 161, 146));
    EXPECT_EQ(GlosspushState::DarkEdge, QColor(172, 168, 153));
    EXPECT_EQ(GlosspushState::LightEdge, QColor(255, 255, 255));
}

// The origin is half the spare room plus the caption offset. For 81 by 25 with a caption of 40 by
// 14 the halves 20.5 and 5.5 become 20 and 5; hover takes 1 off, a press adds 2. A caption wider
// than the button leaves -5 and -3, whose halves become -2 and -1, where rounding down would give
// -3 and -2.
TEST(GlosspushStateTest, CaptionIsCentredWithHalvesRoundedTowardsZero)
{
    struct Row { const char* name; QSize client, caption; std::vector<Step> steps; QPoint origin; };
    const std::vector<Row> rows = {
        {"even", {80, 24}, {40, 14}, {}, {20, 5}},
        {"odd room rounds down", {81, 25}, {40, 14}, {}, {20, 5}},
        {"hover moves up left", {81, 25}, {40, 14}, {S::PointerIn}, {19, 4}},
        {"pressed moves down right", {81, 25}, {40, 14}, {S::PointerIn, S::LeftDown}, {22, 7}},
        {"wider than the button", {20, 10}, {25, 13}, {}, {-2, -1}},
    };
    for (const Row& row : rows) {
        GlosspushState state;
        run(state, row.steps);
        EXPECT_EQ(state.captionOrigin(row.client, row.caption), row.origin) << row.name;
    }
}

// Each known button or modifier adds its own bit, so left with middle is 1 + 4 = 5 and all three
// modifiers make 7. Back, Meta and Keypad have no bit and must add nothing.
TEST(GlosspushStateTest, MouseBitsFollowTheControlsConvention)
{
    EXPECT_EQ(GlosspushState::buttonBits(Qt::LeftButton), 1);
    EXPECT_EQ(GlosspushState::buttonBits(Qt::RightButton), 2);
    EXPECT_EQ(GlosspushState::buttonBits(Qt::MiddleButton), 4);
    EXPECT_EQ(GlosspushState::buttonBits(Qt::LeftButton | Qt::MiddleButton), 5);
    EXPECT_EQ(GlosspushState::buttonBits(Qt::BackButton), 0);
    EXPECT_EQ(GlosspushState::shiftBits(Qt::ShiftModifier), 1);
    EXPECT_EQ(GlosspushState::shiftBits(Qt::ControlModifier), 2);
    EXPECT_EQ(GlosspushState::shiftBits(Qt::AltModifier), 4);
    EXPECT_EQ(GlosspushState::shiftBits(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
    EXPECT_EQ(GlosspushState::shiftBits(Qt::MetaModifier | Qt::KeypadModifier), 0);
}

} // namespace

/*
 * Input methods change the flags and return what the caller has to do; the drawing methods only
 * read the flags, so input is applied first and the face drawn after. Hover alone gives the raised
 * look, hover with pressed the sunken one, anything else the flat one. Caption offset, edge and
 * focus corners test this in the same order and so move together.
 */
#include "controls/GlosspushState.h"

const QColor GlosspushState::DisabledFace(245, 244, 234);
const QColor GlosspushState::HoverFace(255, 240, 197);
const QColor GlosspushState::EnabledCaption(0, 0, 0);
const QColor GlosspushState::DisabledCaption(161, 161, 146);
const QColor GlosspushState::DarkEdge(172, 168, 153);
const QColor GlosspushState::LightEdge(255, 255, 255);
const QColor GlosspushState::FocusLine(0, 0, 0);

GlosspushState::Reaction GlosspushState::leftButtonDown()
{
    // Hover is left as it is: the face sinks only where hover is set too.
    m_pressed = true;
    return {true, false};
}

GlosspushState::Reaction GlosspushState::pointerMoved(bool inside)
{
    // An unchanged hover asks for no repaint, so a run of moves inside the button draws once.
    if (m_spaceHeld || m_hover == inside)
        return {};
    // The press stays while the pointer is dragged out, so that coming back
    // in before the release shows the sunken face again.
    m_hover = inside;
    return {true, false};
}

GlosspushState::Reaction GlosspushState::leftButtonUp(bool inside)
{
    m_pressed = false;
    m_hover = inside;
    if (!inside)
        return {true, false};
    // Cleared although the pointer is inside, so the next pointerMoved(true) sees a change and
    // lights the face again.
    m_hover = false;
    return {true, true};
}

GlosspushState::Reaction GlosspushState::keyDown(Key key)
{
    switch (key) {
    case Key::Space:
        // The sunken look needs hover as well as pressed, wherever the pointer is; m_spaceHeld
        // then keeps pointer moves from changing it.
        m_hover = true;
        m_pressed = true;
        m_spaceHeld = true;
        return {true, false};
    case Key::Enter:
        return {false, true};
    case Key::Other:
        break;
    }
    return {};
}

GlosspushState::Reaction GlosspushState::keyUp(Key key)
{
    // A Space release whose press went to another widget finds m_spaceHeld unset and does not
    // click.
    if (key != Key::Space || !m_spaceHeld)
        return {};
    m_hover = false;
    m_pressed = false;
    m_spaceHeld = false;
    return {true, true};
}

GlosspushState::Reaction GlosspushState::focusChanged(bool hasFocus)
{
    m_focus = hasFocus;
    return {true, false};
}

QColor GlosspushState::faceColor(bool enabled, const QColor& backColor) const
{
    if (!enabled)
        return DisabledFace;
    return m_hover ? HoverFace : backColor;
}

QColor GlosspushState::captionColor(bool enabled)
{
    return enabled ? EnabledCaption : DisabledCaption;
}

int GlosspushState::captionOffset() const
{
    // Tested before hover alone, which would match a sunken face too.
    if (m_pressed && m_hover)
        return 2;
    if (m_hover)
        return -1;
    return 0;
}

// A 40 by 15 caption in a 75 by 23 client starts at (17, 4) flat, (16, 3) raised and (19, 6)
// sunken. One 80 wide gives -5 / 2, so x is -2 when flat.
QPoint GlosspushState::captionOrigin(QSize client, QSize caption) const
{
    const int offset = captionOffset();
    // Integer division in C++ rounds towards zero, also for a caption wider
    // than the control.
    return {(client.width() - caption.width()) / 2 + offset,
            (client.height() - caption.height()) / 2 + offset};
}

GlosspushState::Edge GlosspushState::edge() const
{
    if (m_pressed && m_hover)
        return {DarkEdge, LightEdge};
    if (m_hover)
        return {LightEdge, DarkEdge};
    return {DarkEdge, DarkEdge};
}

QRect GlosspushState::focusCorners(QSize client) const
{
    // Built from two points, so both corners are exact: a 75 by 23 client gives (4, 4) and (71,
    // 19), sunken (5, 5) and (72, 20).
    QRect corners(QPoint(4, 4), QPoint(client.width() - 4, client.height() - 4));
    if (m_pressed && m_hover)
        corners.translate(1, 1);
    else if (m_hover)
        corners.translate(-1, -1);
    return corners;
}

// The bits add up: left and right held together give 3, no button gives 0.
int GlosspushState::buttonBits(Qt::MouseButtons buttons)
{
    int bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= 1;
    if (buttons & Qt::RightButton)
        bits |= 2;
    if (buttons & Qt::MiddleButton)
        bits |= 4;
    return bits;
}

int GlosspushState::shiftBits(Qt::KeyboardModifiers modifiers)
{
    int bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= 1;
    if (modifiers & Qt::ControlModifier)
        bits |= 2;
    if (modifiers & Qt::AltModifier)
        bits |= 4;
    return bits;
}

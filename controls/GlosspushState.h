#pragma once
// The rules of the flat push button without its widget: the four flags that
// pointer, keys and focus set, when a click fires, and what the face looks
// like for the flags (colours, caption offset, edge, focus rectangle).
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class GlosspushState {
public:
    // What an input did: the face must be drawn again, a click fires.
    struct Reaction {
        bool redraw = false;
        bool click = false;
        bool operator==(const Reaction&) const = default;
    };

    enum class Key { Space, Enter, Other };

    // A one-pixel frame: top and left lines in one colour, bottom and right
    // in the other.
    struct Edge {
        QColor topLeft;
        QColor bottomRight;
    };

    // The fixed colours of the face, caption and edge.
    static const QColor DisabledFace;
    static const QColor HoverFace;
    static const QColor EnabledCaption;
    static const QColor DisabledCaption;
    static const QColor DarkEdge;
    static const QColor LightEdge;
    static const QColor FocusLine;

    bool hover() const { return m_hover; }
    bool pressed() const { return m_pressed; }
    bool focus() const { return m_focus; }
    bool spaceHeld() const { return m_spaceHeld; }

    // Pointer input. "inside" tells whether the point lies in the control.
    Reaction leftButtonDown();
    // A move, or the pointer entering (inside) or leaving (outside). While
    // Space is held the face does not follow the pointer.
    Reaction pointerMoved(bool inside);
    // The release ends a press; released inside, it clicks, which leaves the
    // flat face until the pointer moves again.
    Reaction leftButtonUp(bool inside);

    // Keys: Space presses while held and clicks on its release; Enter clicks
    // on every key-down, a held key at every repeat, without touching the face.
    Reaction keyDown(Key key);
    Reaction keyUp(Key key);

    Reaction focusChanged(bool hasFocus);

    // Drawing. backColor is the face colour of the normal state.
    QColor faceColor(bool enabled, const QColor& backColor) const;
    static QColor captionColor(bool enabled);
    // How far the caption moves right and down from the centre.
    int captionOffset() const;
    // Top-left corner of a caption of that size centred in the client area,
    // moved by the offset; the halves round towards zero.
    QPoint captionOrigin(QSize client, QSize caption) const;
    Edge edge() const;
    // Corners of the dotted focus rectangle: 4 pixels inside the client area,
    // moved with the raised or sunken edge. The lines run through these
    // corner points.
    QRect focusCorners(QSize client) const;

    // The button and modifier bits of the mouse events: 1 left, 2 right,
    // 4 middle; 1 Shift, 2 Ctrl, 4 Alt.
    static int buttonBits(Qt::MouseButtons buttons);
    static int shiftBits(Qt::KeyboardModifiers modifiers);

private:
    bool m_hover = false;
    bool m_pressed = false;
    bool m_focus = false;
    bool m_spaceHeld = false;
};

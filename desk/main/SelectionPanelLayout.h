#pragma once
// Where the selection panel puts its grid and its six buttons when it is
// resized: the grid fills the panel above a row of buttons; three buttons
// flow from the left edge, three from the right edge. The rule works in any
// unit; the panel hands it pixels and the gaps scaled to them.
#include <QRect>
#include <QSize>

#include <optional>

namespace zd::desk {

struct SelectionPanelGeometry {
    QRect grid;
    // Left group, from the left.
    QRect add, remove, removeAll;
    // Right group, from the right.
    QRect sendByScale, sendByDept, delByScale;
};

class SelectionPanelLayout {
public:
    struct Units {
        int gap = 200;            // between buttons and to the panel's edges
        int rowBottom = 150;      // between the button row and the panel's lower edge
        int gridBottom = 600;     // between the grid's lower edge and the panel's
        int minHeight = 1700;     // at this height or less nothing moves
        int minWidth = 3000;      // at this width or less nothing moves
        int gridLines = 1000;     // the least height of the grid, a few lines
    };
    static Units twips() { return Units{}; }
    // The same gaps in pixels at the given resolution.
    static Units pixels(double dotsPerInch);

    struct Input {
        QSize inner;              // the panel's client area
        int panelLeft = 0;        // the panel's left edge in its container
        int panelOuterWidth = 0;  // the panel's width with its borders
        // Designed button sizes, in the order add, remove, removeAll,
        // sendByScale, sendByDept, delByScale.
        QSize buttons[6];
    };

    // nullopt when the panel is too small: everything stays where it is.
    // When the two groups would meet, the left group moves up a row.
    static std::optional<SelectionPanelGeometry> compute(const Input& input, const Units& units);
    // The least inner size at which every button shows whole: the wider
    // group on one row, the buttons on two rows under a grid of a few lines.
    static QSize minimumSize(const Input& input, const Units& units);
};

} // namespace zd::desk

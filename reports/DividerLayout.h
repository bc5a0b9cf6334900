#pragma once
// Where the report tree, the divider and the description panel lie inside
// the main window's client area (what the menu bar and tool bar leave free),
// all in twips. The tree keeps at least 300 twips and leaves at least 300
// twips of the client width; the second rule wins in a client area narrower
// than 600 twips. The divider is the 50 twips between tree and panel.
namespace zd::report {

struct TwipsRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool operator==(const TwipsRect&) const = default;
};

struct DividerPlaces {
    int treeWidth = 0;   // the width after the clamps
    TwipsRect tree;
    TwipsRect panel;     // may be narrower than nothing in a tiny window
};

class DividerLayout {
public:
    static constexpr int kGap = 50;
    static constexpr int kMinimum = 300;
    static constexpr int kDefaultTreeWidth = 2500;

    static int ClampedWidth(int treeWidth, int clientWidth);
    static DividerPlaces Place(const TwipsRect& client, int treeWidth);
    // Strictly between the tree's right edge and the panel's left edge.
    static bool OnDivider(int x, const DividerPlaces& places);
};

} // namespace zd::report

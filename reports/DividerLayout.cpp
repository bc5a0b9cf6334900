/*
 * Splits the client area into tree, divider and panel: the wanted tree width is clamped first, and
 * both rectangles follow from the clamped value.
 */
#include "reports/DividerLayout.h"

namespace zd::report {

int DividerLayout::ClampedWidth(int treeWidth, int clientWidth)
{
    int w = treeWidth;
    if (w < kMinimum)
        w = kMinimum;
    // This clamp comes last so that it wins: in a client 500 wide, a tree raised to 300 drops to
    // 200.
    if (w > clientWidth - kMinimum)
        w = clientWidth - kMinimum;
    return w;
}

DividerPlaces DividerLayout::Place(const TwipsRect& client, int treeWidth)
{
    DividerPlaces p;
    p.treeWidth = ClampedWidth(treeWidth, client.width());
    p.tree = TwipsRect{client.Left, client.Top, client.Left + p.treeWidth, client.Bottom};
    p.panel = TwipsRect{client.Left + p.treeWidth + kGap, client.Top, client.Right, client.Bottom};
    return p;
}

bool DividerLayout::OnDivider(int x, const DividerPlaces& places)
{
    return x > places.tree.Right && x < places.panel.Left;
}

} // namespace zd::report

#include "desk/main/SelectionPanelLayout.h"

#include <algorithm>
#include <cmath>

namespace zd::desk {

SelectionPanelLayout::Units SelectionPanelLayout::pixels(double dotsPerInch)
{
    const double perTwip = (dotsPerInch > 0 ? dotsPerInch : 96.0) / 1440.0;
    auto px = [perTwip](int twips) { return static_cast<int>(std::lround(twips * perTwip)); };
    const Units t = twips();
    return Units{px(t.gap), px(t.rowBottom), px(t.gridBottom), px(t.minHeight), px(t.minWidth), px(t.gridLines)};
}

std::optional<SelectionPanelGeometry> SelectionPanelLayout::compute(const Input& in, const Units& u)
{
    const int rowTop = in.inner.height() - in.buttons[0].height() - u.rowBottom;
    if (in.inner.height() <= u.minHeight || in.inner.width() <= u.minWidth)
        return std::nullopt;

    SelectionPanelGeometry g;
    g.grid = QRect(0, 0, in.inner.width(), in.inner.height() - u.gridBottom);

    g.add = QRect(QPoint(u.gap, rowTop), in.buttons[0]);
    g.remove = QRect(QPoint(g.add.x() + g.add.width() + u.gap, rowTop), in.buttons[1]);
    g.removeAll = QRect(QPoint(g.remove.x() + g.remove.width() + u.gap, rowTop), in.buttons[2]);

    const int right = in.panelLeft + in.panelOuterWidth;
    g.sendByScale = QRect(QPoint(right - in.buttons[3].width() - u.gap, rowTop), in.buttons[3]);
    g.sendByDept = QRect(QPoint(g.sendByScale.x() - in.buttons[4].width() - u.gap, rowTop), in.buttons[4]);
    g.delByScale = QRect(QPoint(g.sendByDept.x() - in.buttons[5].width() - u.gap, rowTop), in.buttons[5]);

    // Too narrow for both groups side by side: the left group goes up one
    // row, the right group stays on the lower one, and the grid gives room.
    if (g.removeAll.right() + u.gap >= g.delByScale.left()) {
        const int rise = in.buttons[0].height() + u.rowBottom;
        for (QRect* r : {&g.add, &g.remove, &g.removeAll})
            r->translate(0, -rise);
        g.grid.setHeight(std::max(0, g.grid.height() - rise));
    }
    return g;
}

QSize SelectionPanelLayout::minimumSize(const Input& in, const Units& u)
{
    // The wider group with its gaps, on two rows under a grid of a few lines.
    int left = u.gap;
    int right = u.gap;
    for (int i = 0; i < 3; ++i)
        left += in.buttons[i].width() + u.gap;
    for (int i = 3; i < 6; ++i)
        right += in.buttons[i].width() + u.gap;
    const int secondRow = in.buttons[0].height() + u.rowBottom;
    return QSize(std::max({left, right, u.minWidth + 1}),
                 std::max(u.minHeight + 1, u.gridLines + u.gridBottom + secondRow));
}

} // namespace zd::desk

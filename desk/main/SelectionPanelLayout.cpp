#include "desk/main/SelectionPanelLayout.h"

#include <cmath>

namespace zd::desk {

SelectionPanelLayout::Units SelectionPanelLayout::pixels(double dotsPerInch)
{
    const double perTwip = (dotsPerInch > 0 ? dotsPerInch : 96.0) / 1440.0;
    auto px = [perTwip](int twips) { return static_cast<int>(std::lround(twips * perTwip)); };
    const Units t = twips();
    return Units{px(t.gap), px(t.rowBottom), px(t.gridBottom), px(t.minHeight), px(t.minWidth)};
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
    return g;
}

} // namespace zd::desk

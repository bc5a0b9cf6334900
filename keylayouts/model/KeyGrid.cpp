/*
 * Lays out key labels row by row on a fixed raster of twips and converts their rectangles to
 * pixels; an unusable layout gives no labels.
 */
#include "keylayouts/model/KeyGrid.h"

namespace zd::padmap {

std::vector<GridKey> KeyGrid::DrawPDMLayout(const KeyLayout& layout)
{
    std::vector<GridKey> keys;
    if (!layout.isUsable())
        return keys;
    const int x = layout.keysPerRow;
    const int rows = layout.gridRows();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < x; ++c) {
            GridKey key;
            key.creation = r * x + c + 1;
            key.row = r;
            key.column = c;
            // The grid can have more rows than the layout: 20 keys at 5 per row need 4 rows, so
            // with 3 layout rows the last one gets 0.
            key.layoutKey = r < layout.rows ? layout.keyNumberAt(r, c) : 0;
            const int step = kLabelTwips + kGapTwips;
            key.twips = QRect(kOriginTwips + c * step, kOriginTwips + r * step, kLabelTwips, kLabelTwips);
            keys.push_back(key);
        }
    }
    return keys;
}

QRect KeyGrid::toPixels(const QRect& twips)
{
    const auto px = [](int t) { return qRound(static_cast<double>(t) / kTwipsPerPixel); };
    return QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
}

} // namespace zd::padmap

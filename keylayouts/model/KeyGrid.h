#pragma once
// The key grid of the main window: rows of key labels, enough for the
// layout's keys, each placed in twips inside the sheet and numbered by the
// layout's start corner and direction.
#include "keylayouts/model/KeyLayout.h"

#include <QRect>
#include <QString>
#include <vector>

namespace zd::padmap {

struct GridKey {
    int creation = 0;   // 1 ... rows * X, row by row
    int row = 0;        // from the top, counted from 0
    int column = 0;     // from the left, counted from 0
    int layoutKey = 0;  // the key number it shows; 0 beyond the layout's rows
    QRect twips;        // place and size inside the sheet
};

class KeyGrid {
public:
    static constexpr int kLabelTwips = 735;
    static constexpr int kGapTwips = 30;
    static constexpr int kOriginTwips = 10;
    // Twips of one pixel at 96 dots per inch: the one conversion of the
    // grid from the window's design to the screen.
    static constexpr int kTwipsPerPixel = 15;

    static std::vector<GridKey> DrawPDMLayout(const KeyLayout& layout);
    static QRect toPixels(const QRect& twips);
};

} // namespace zd::padmap

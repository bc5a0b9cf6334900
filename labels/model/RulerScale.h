#pragma once
// The millimetre rulers of a label document as data: how long a ruler is,
// where its ticks and numbers stand, and where the position mark goes. The
// horizontal ruler counts from the label's left edge, the vertical ruler
// from its bottom edge, as a field's x and y do. Positions along a ruler are
// ruler millimetres from its start (left, or top), that is label millimetres
// times the zoom; across it, 0 is the outer edge and 5 the canvas side.
#include <QString>

#include <vector>

namespace zd::tagcraft {

struct RulerTick {
    double along = 0;   // ruler millimetres from the ruler's start
    double from = 0;    // the tick runs from here to 5 across the ruler: 1, 3 or 4
    int value = 0;      // label millimetres it stands for
    bool numbered = false;
};

class RulerScale {
public:
    static constexpr double kThicknessMM = 5;

    // ((size / 10, fraction dropped) + 1) x 10 x zoom: the label size rounded
    // up to the next multiple of 10 above it, at the zoom.
    static double LengthMM(int size, double zoom);

    // Baseline, ticks and numbers of a ruler for a label size: every whole
    // millimetre a 1 mm tick (zoom 0.5 and above), every 5 a 2 mm tick
    // (numbered from zoom 2.5), every 10 a numbered 4 mm tick. Nothing beyond
    // the label size. vertical: positions count from the ruler's top, value 0
    // at the label's bottom edge.
    static std::vector<RulerTick> Ticks(int size, double zoom, bool vertical);

    // Where the mark of a position stands along the ruler (ruler
    // millimetres), or a negative value when the position lies outside 0 to
    // size and no mark is drawn. The vertical mark's position counts from
    // the label's top edge.
    static double MarkAlong(double position, int size, double zoom);
};

// The position mark of one ruler, remembered by the window: a move removes
// the old mark and draws the new one; -1 removes it.
class RulerMark {
public:
    // Moves the mark; true when what the ruler shows changed.
    bool move(double position, int size);
    // The position shown, or -1 when none is.
    double shown() const { return m_shown; }
    double requested() const { return m_position; }

private:
    double m_position = -1;
    double m_shown = -1;
};

} // namespace zd::tagcraft

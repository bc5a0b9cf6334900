/*
 * Works out ruler lengths, tick lists and mark positions from a label size and a zoom, and
 * remembers the mark last shown; nothing here draws.
 */
#include "labels/model/RulerScale.h"

#include <algorithm>

namespace zd::tagcraft {

double RulerScale::LengthMM(int size, double zoom)
{
    // The whole-number division comes first: 55 gives 60, but 60 gives 70.
    return ((size / 10) + 1) * 10.0 * zoom;
}

std::vector<RulerTick> RulerScale::Ticks(int size, double zoom, bool vertical)
{
    std::vector<RulerTick> ticks;
    auto along = [&](int v) { return (vertical ? size - v : v) * zoom; };
    for (int v = 0; v <= size; v += 10)
        ticks.push_back({along(v), 1, v, true});
    // Starts at 5 in steps of 10, so no ten is numbered twice.
    for (int v = 5; v <= size; v += 10)
        ticks.push_back({along(v), 3, v, zoom >= 2.5});
    if (zoom >= 0.5) {
        for (int v = 0; v <= size; ++v)
            ticks.push_back({along(v), 4, v, false});
    }
    return ticks;
}

double RulerScale::MarkAlong(double position, int size, double zoom)
{
    if (position < 0 || position > size)
        return -1;
    return position * zoom;
}

bool RulerMark::move(double position, int size)
{
    const double before = m_shown;
    m_position = position;
    // Both ends count as inside, as in MarkAlong.
    m_shown = (position < 0 || position > size) ? -1 : position;
    // Drawing the mark again where it stands leaves it shown.
    return before != m_shown;
}

} // namespace zd::tagcraft

/*
 * Converts between millimetres and print-head dots and supplies the rounding and limiting that go
 * with it.
 */
#include "labels/model/DotMath.h"

#include <cmath>
#include <limits>

namespace zd::tagcraft {

int RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // nearbyint rounds halves to even in the default rounding mode.
    const double r = std::nearbyint(value);
    // Tested before the cast, because converting an out-of-range double to int is undefined.
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

int MMToDot(float mm, float mmPerKDot)
{
    // Written as a negation so that not-a-number is turned away too.
    if (!(mmPerKDot > 0))
        return 0;
    // At 125, 10 mm give 80 dots; 0.3125 mm give 2.5, rounded to 2.
    const float dots = mm * 1000.0f / mmPerKDot;
    return RoundHalfEven(dots);
}

float DotToMM(float dots, float mmPerKDot)
{
    return dots * mmPerKDot / 1000.0f;
}

double MinValue(double a, double b)
{
    return a < b ? a : b;
}

double MaxValue(double a, double b)
{
    return a > b ? a : b;
}

double ClampValue(double value, double upper, double lower)
{
    // Value 5 with upper 3 and lower 4 becomes 3, then 4.
    return MaxValue(MinValue(value, upper), lower);
}

} // namespace zd::tagcraft

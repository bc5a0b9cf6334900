#pragma once
// Millimetres and printer dots. A scale model's MM_PER_KDOT is the length of
// 1000 dots of its print head (125 for 8 dots per millimetre). The
// arithmetic is single precision, as label documents keep their lengths.
#include <QtGlobal>

namespace zd::tagcraft {

// A whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Values beyond the range of int saturate; not-a-number gives 0.
int RoundHalfEven(double value);

// mm x 1000 / k in single precision, then rounded, halves to even. 0 for a
// non-positive k, which no model may have.
int MMToDot(float mm, float mmPerKDot);
// dots x k / 1000 in single precision.
float DotToMM(float dots, float mmPerKDot);

// The first when it is less (MinValue) or greater (MaxValue), else the second.
double MinValue(double a, double b);
double MaxValue(double a, double b);
// MaxValue(MinValue(value, upper), lower): when lower exceeds upper, lower wins.
double ClampValue(double value, double upper, double lower);

} // namespace zd::tagcraft

#pragma once
// The figures every benchmark prints: a measure repeated, its smallest,
// middle and largest value, and the goal it is held against. Plain C++, so
// that the console benchmarks can use it too.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Figures {
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Figures figuresOf(std::vector<double> values)
{
    Figures f;
    if (values.empty())
        return f;
    std::sort(values.begin(), values.end());
    f.min = values.front();
    f.max = values.back();
    const std::size_t n = values.size();
    f.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return f;
}

// "12.3 / 14.0 / 20.1" with the given printf format for each value.
inline std::string spread(const Figures& f, const char* format = "%.2f")
{
    char a[64];
    char b[64];
    char c[64];
    std::snprintf(a, sizeof a, format, f.min);
    std::snprintf(b, sizeof b, format, f.median);
    std::snprintf(c, sizeof c, format, f.max);
    return std::string(a) + " / " + b + " / " + c;
}

// One line: what was measured, min / median / max, the goal and whether the
// median meets it.
inline void printAgainstGoal(const char* what, const Figures& f, const char* unit, const char* format,
                             const char* goalText, bool met)
{
    std::printf("%-44s %s %s   goal %s: %s\n", what, spread(f, format).c_str(), unit, goalText,
                met ? "met" : "NOT MET");
}

} // namespace bench

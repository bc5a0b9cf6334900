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
    std::fflush(stdout);
}

// The ratio of each run's figure to the reference measured in the same run.
inline std::vector<double> ratiosOf(const std::vector<double>& figures, const std::vector<double>& references)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < figures.size() && i < references.size(); ++i)
        out.push_back(references[i] != 0 ? figures[i] / references[i] : 0);
    return out;
}

// A figure with the reference measured in the same runs beside it: two lines
// of min / median / max, then the ratio per run.
inline void printBeside(const char* what, const std::vector<double>& figures, const char* referenceWhat,
                        const std::vector<double>& references, const char* unit, const char* format)
{
    std::printf("%-44s %s %s\n", what, spread(figuresOf(figures), format).c_str(), unit);
    std::printf("%-44s %s %s\n", referenceWhat, spread(figuresOf(references), format).c_str(), unit);
    std::fflush(stdout);
}

// What a benchmark held its figures against: its exit status is 1 when a
// goal was missed or a run did not do its work, so that a script or a
// person running it cannot take a miss for a pass.
class Goals {
public:
    // Prints the line of printAgainstGoal and counts a miss.
    void check(const char* what, const Figures& f, const char* unit, const char* format, const char* goalText,
               bool met)
    {
        printAgainstGoal(what, f, unit, format, goalText, met);
        m_missed += met ? 0 : 1;
    }
    // A run that did not do what it measures: its figures mean nothing.
    void failed(const std::string& why)
    {
        std::printf("FAILED: %s\n", why.c_str());
        std::fflush(stdout);
        ++m_failed;
    }
    bool ok() const { return m_missed == 0 && m_failed == 0; }
    // The last line and the exit status.
    int finish() const
    {
        if (ok())
            std::printf("\nevery goal met\n");
        else
            std::printf("\n%d goal(s) NOT MET, %d failure(s)\n", m_missed, m_failed);
        std::fflush(stdout);
        return ok() ? 0 : 1;
    }

private:
    int m_missed = 0;
    int m_failed = 0;
};

} // namespace bench

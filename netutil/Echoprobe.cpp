// Tells whether one address answers ICMP echo: the scale pickers start it
// once per scale and read only its exit code (0: answered).
#include "zoltprobe.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The command-line refusal code the suite's console programs share; a
// caller that reads the process status sees 243.
constexpr int kUsageError = -13;

// The number at the start of the text, as the callers have always written
// it; a text that does not start with one counts as 0. Out-of-range values
// are held at the ends of the int range instead of wrapping.
int readLeadingInt(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

int main(int argc, char** argv)
{
    // Exiting 0 here would tell a picker that the scale answered.
    if (argc < 5) {
        std::fprintf(stderr, "usage: Echoprobe address count timeout-ms flag\n");
        return kUsageError;
    }
    const int count = readLeadingInt(argv[2]);
    const int timeout = readLeadingInt(argv[3]);
    const int flag = readLeadingInt(argv[4]);

    const int result = zoltprobe(argv[1], count, timeout, flag);
    std::printf("Result:%s", result == 0 ? "True" : "False");
    std::fflush(stdout);
    return result;
}

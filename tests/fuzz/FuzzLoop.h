// A seeded mutation loop for the parsers that read what users, files and
// scales hand the suite. Each input is a mutation of a seed (or of an earlier
// input) run through one target; the loop ends after its time. A crash or a
// sanitizer report ends the process with the input on standard error, and an
// input that runs longer than the hang limit does the same.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zdfuzz {

struct Target {
    const char* name;
    std::function<void(const std::string& input)> run;
    std::vector<std::string> seeds;
    // Pieces worth inserting whole: separators, type codes, edge numbers.
    std::vector<std::string> dictionary;
};

struct LoopOptions {
    std::chrono::milliseconds duration {3000};
    std::chrono::milliseconds hangLimit {10000};
    std::uint64_t seed = 1;
    std::size_t maxLength = 4096;
};

// Runs the target over every seed, then over mutations until the time is up.
// Returns the number of inputs run.
std::uint64_t RunLoop(const Target& target, const LoopOptions& options);

// Ends the process after printing what broke and the input that broke it;
// for the targets' own checks of what must hold.
[[noreturn]] void Fail(const std::string& what);

} // namespace zdfuzz

#define FUZZ_CHECK(condition, what)                                                                  \
    do {                                                                                            \
        if (!(condition))                                                                           \
            ::zdfuzz::Fail(std::string(#condition) + ": " + (what));                                \
    } while (0)

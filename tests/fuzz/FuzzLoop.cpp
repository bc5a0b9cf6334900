/*
 * Runs one target over its seeds and then over random mutations until the time is up, on the
 * calling thread. Before each input its address goes into g_current and its start time into an
 * atomic, and both are cleared afterwards. A watchdog thread reads the start time to find hangs. A
 * failed check, a sanitizer's death callback and the watchdog all end in PrintInput(), which
 * reports whatever g_current points to.
 */
#include "FuzzLoop.h"

#include <sanitizer/common_interface_defs.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace zdfuzz {

namespace {

// The input being run, for the reports of a crash, a failed check or a hang.
std::atomic<const std::string*> g_current {nullptr};
// Set by RunLoop before the watchdog starts, so the thread can read it without a lock. The name is
// not copied and must outlive the run.
const char* g_target = "";

// Prints two hex digits for each byte, so unprintable input survives a log: byte 0x3F gives "3F".
void PrintInput()
{
    const std::string* input = g_current.load();
    if (!input) {
        std::fprintf(stderr, "fuzz %s: no input was running\n", g_target);
        return;
    }
    std::fprintf(stderr, "fuzz %s: the input (%zu bytes, hex):\n", g_target, input->size());
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Unsigned, because a negative char would give a negative index into digits.
    for (const unsigned char c : *input) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    std::fprintf(stderr, "%s\n", hex.c_str());
    // Also as a file, to run again with --input.
    const std::string name = std::string("fuzz-") + g_target + "-failure.bin";
    // The name is relative to the working directory, and a later failure of the same target
    // overwrites the file. If it cannot be opened, the hex above is the only record.
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(input->data(), 1, input->size(), f);
        std::fclose(f);
        std::fprintf(stderr, "fuzz %s: written to %s\n", g_target, name.c_str());
    }
}

// Called by the sanitizer runtime just before it ends the process.
void OnSanitizerDeath()
{
    PrintInput();
}

// Takes all its choices from one generator, so the same seed and target give the same sequence of
// inputs; the clock only decides how far the loop gets.
class Mutator {
public:
    Mutator(const Target& target, std::uint64_t seed, std::size_t maxLength)
        : target_(target), random_(seed), maxLength_(maxLength)
    {
    }

    // Applies one to four mutations to a copy of a pool entry, then cuts it to the maximum length.
    // The pool must not be empty.
    std::string Next(const std::vector<std::string>& pool)
    {
        std::string data = pool[Below(pool.size())];
        const std::size_t steps = 1 + Below(4);
        for (std::size_t i = 0; i < steps; ++i)
            Mutate(data, pool);
        if (data.size() > maxLength_)
            data.resize(maxLength_);
        return data;
    }

    // A number from 0 to n - 1, or 0 when n is 0.
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }

private:
    char AnyByte() { return static_cast<char>(random_() & 0xFF); }

    char InterestingByte()
    {
        // An array of single characters, not a string literal, so sizeof counts exactly the
        // entries and no terminator.
        static const char bytes[] = {'\0', '\r', '\n', '\t', ' ', '=', '[', ']', ',', '.', ';', '"', '\'', '-', '+',
                                     '0',  '8',  '9',  'F', 'f', 'x', '\x7F', '\x80', '\xA0', '\xFE', '\xFF'};
        return bytes[Below(sizeof bytes)];
    }

    // Applies one of nine changes. It may leave the data as it was, for example when the data or
    // the dictionary is empty.
    void Mutate(std::string& data, const std::vector<std::string>& pool)
    {
        // One more than the size, so that an insertion can also land at the very end.
        const std::size_t at = Below(data.size() + 1);
        switch (Below(9)) {
        case 0:
            if (!data.empty())
                data[Below(data.size())] ^= static_cast<char>(1u << Below(8));
            break;
        case 1:
            if (!data.empty())
                data[Below(data.size())] = AnyByte();
            break;
        case 2:
            if (!data.empty())
                data[Below(data.size())] = InterestingByte();
            break;
        case 3: {
            std::string bytes;
            for (std::size_t n = 1 + Below(8); n > 0; --n)
                bytes += Below(2) ? AnyByte() : InterestingByte();
            data.insert(at, bytes);
            break;
        }
        case 4:
            if (!data.empty()) {
                const std::size_t from = Below(data.size());
                // Removes 1 to 16 bytes and never past the end: with 20 bytes and from at 18, one
                // or two go.
                data.erase(from, 1 + Below(std::min<std::size_t>(16, data.size() - from)));
            }
            break;
        case 5:
            if (!data.empty()) {
                const std::size_t from = Below(data.size());
                // substr stops at the end of the data by itself, and the piece is a copy, so it
                // can be inserted into its own source.
                const std::string piece = data.substr(from, 1 + Below(32));
                data.insert(Below(data.size() + 1), piece);
            }
            break;
        case 6:
            if (!target_.dictionary.empty())
                data.insert(at, target_.dictionary[Below(target_.dictionary.size())]);
            break;
        case 7: {
            const std::string& other = pool[Below(pool.size())];
            if (!other.empty()) {
                const std::size_t from = Below(other.size());
                data.insert(at, other.substr(from, 1 + Below(other.size() - from)));
            }
            break;
        }
        case 8:
            // Rarely a long run: number and line lengths beyond what anyone types.
            if (Below(8) == 0)
                data.insert(at, std::string(64 + Below(2048), Below(2) ? '9' : InterestingByte()));
            break;
        }
    }

    const Target& target_;
    std::mt19937_64 random_;
    std::size_t maxLength_;
};

} // namespace

// Prints while g_current still points to the failing input, and flushes because abort() need not
// do so.
void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz %s: check failed: %s\n", g_target, what.c_str());
    PrintInput();
    std::fflush(stderr);
    std::abort();
}

std::uint64_t RunLoop(const Target& target, const LoopOptions& options)
{
    g_target = target.name;
    __sanitizer_set_death_callback(OnSanitizerDeath);

    using Clock = std::chrono::steady_clock;
    // 0 serves as the idle mark, so the watchdog does not count the time spent between inputs.
    std::atomic<Clock::rep> started {0};  // of the input running, 0 between inputs
    std::atomic<bool> done {false};
    std::thread watchdog([&] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const Clock::rep at = started.load();
            if (at != 0 && Clock::now() - Clock::time_point(Clock::duration(at)) > options.hangLimit) {
                std::fprintf(stderr, "fuzz %s: an input ran longer than %lld ms\n", target.name,
                             static_cast<long long>(options.hangLimit.count()));
                PrintInput();
                std::fflush(stderr);
                // Ends the process at once without destructors or exit handlers, since the other
                // thread is still inside the input.
                std::_Exit(70);
            }
        }
    });

    std::uint64_t runs = 0;
    auto runOne = [&](const std::string& input) {
        // Set before the start time and cleared after it, so that a watchdog seeing a running
        // input also finds its text.
        g_current.store(&input);
        started.store(Clock::now().time_since_epoch().count());
        target.run(input);
        started.store(0);
        g_current.store(nullptr);
        ++runs;
    };

    std::vector<std::string> pool = target.seeds;
    // An empty input stands in for missing seeds, because the mutator always needs an entry to
    // start from.
    if (pool.empty())
        pool.emplace_back();
    for (const std::string& seed : pool)
        runOne(seed);

    // Mutations of mutations reach further than the seeds alone; the pool
    // keeps the seeds and a rolling set of earlier inputs.
    const std::size_t seedCount = pool.size();
    constexpr std::size_t kRolling = 256;
    Mutator mutator(target, options.seed, options.maxLength);
    // The time starts after the seeds, which all run however long they take. It is checked between
    // inputs only.
    const Clock::time_point end = Clock::now() + options.duration;
    while (Clock::now() < end) {
        const std::string input = mutator.Next(pool);
        runOne(input);
        // About one input in four joins the pool. With 2 seeds the pool grows to 258 entries;
        // after that a random entry from 2 to 257 is replaced, and the seeds stay.
        if (mutator.Below(4) == 0) {
            if (pool.size() < seedCount + kRolling)
                pool.push_back(input);
            else
                pool[seedCount + mutator.Below(kRolling)] = input;
        }
    }
    // The watchdog must be joined before the atomics it refers to go out of scope; it notices the
    // flag after its sleep of 50 ms at the latest.
    done.store(true);
    watchdog.join();
    return runs;
}

} // namespace zdfuzz

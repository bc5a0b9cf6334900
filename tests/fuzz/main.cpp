// zd_fuzz: runs the seeded mutation loop over one parser of the suite.
//
//   zd_fuzz TARGET [--seconds S] [--seed N] [--hang-ms MS] [--corpus DIR]...
//   zd_fuzz TARGET --input FILE      runs one input again, e.g. a failure's file
//
// TARGET is settings, descriptor, fields, report, scalelist, converters,
// script, layout, labelformat, records or reports. Built with
// the address and undefined-behaviour sanitizers; a crash, a sanitizer
// report, a failed check or a hang ends it with a non-zero status and the
// input on standard error (and in fuzz-TARGET-failure.bin).
#include "FuzzLoop.h"
#include "Targets.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Usage()
{
    std::fprintf(stderr, "usage: zd_fuzz TARGET [--seconds S] [--seed N] [--hang-ms MS] [--corpus DIR]... "
                         "| zd_fuzz TARGET --input FILE\n  TARGET:");
    for (const zdfuzz::Target& t : zdfuzz::AllTargets())
        std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return 2;
}

bool Number(const char* text, unsigned long long& out)
{
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    std::vector<zdfuzz::Target> targets = zdfuzz::AllTargets();
    zdfuzz::Target* target = nullptr;
    for (zdfuzz::Target& t : targets) {
        if (argv[1] == std::string(t.name))
            target = &t;
    }
    if (!target)
        return Usage();

    zdfuzz::LoopOptions options;
    std::string replay;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        unsigned long long n = 0;
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (arg == "--seconds" && Number(value, n))
            options.duration = std::chrono::seconds(n);
        else if (arg == "--seed" && Number(value, n))
            options.seed = n;
        else if (arg == "--hang-ms" && Number(value, n))
            options.hangLimit = std::chrono::milliseconds(n);
        else if (arg == "--input")
            replay = value;
        else if (arg == "--corpus") {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(value)) {
                if (entry.is_regular_file())
                    target->seeds.push_back(ReadFile(entry.path()));
            }
        } else {
            return Usage();
        }
    }

    if (!replay.empty()) {
        target->seeds = {ReadFile(replay)};
        options.duration = std::chrono::milliseconds(0);
    }
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t runs = zdfuzz::RunLoop(*target, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("fuzz %s: %llu inputs in %.1f s (seed %llu), nothing broke\n", target->name,
                static_cast<unsigned long long>(runs), seconds, static_cast<unsigned long long>(options.seed));
    return 0;
}

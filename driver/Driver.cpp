/*
 * Turns the argument list into one command and its exit code. Signal handling, the run log and the
 * removal of old result files all come before the dispatch, so a handler starts with them settled.
 * The table matches word and argument count together.
 */
#include "Driver.h"

#include "DeleteCommands.h"
#include "DriverContext.h"
#include "ReadCommands.h"
#include "TextUtil.h"
#include "WriteCommands.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>

namespace kvz {

namespace {

constexpr int kCommandError = -13;
constexpr int kStartFailed = -5;
constexpr const char* kVersion = "1.2.1";

using Handler = std::function<int(const DriverContext&, const std::vector<std::string>&)>;

struct Command {
    const char* word;
    bool (*countFits)(std::size_t);
    Handler handler;
};

} // namespace

int RunDriver(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::cerr << "parameters required" << std::endl;
        return kCommandError;
    }
    // A scale that closes its end while a frame goes out must fail that send,
    // not end the whole process.
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        std::cerr << "socket initialization failed" << std::endl;
        return kStartFailed;
    }

    DriverContext context;
    std::string word = UpperCase(args.front());
    // "delfl" becomes "DELFL", then "DELF" with logging on. No command word may itself end in L,
    // since that letter would be taken off here.
    if (!word.empty() && word.back() == 'L') {
        context.logging = true;
        context.runLog = CreateLog(true, "TCPDriver.log");
        word.pop_back();
    }
    KVZ_LOG(context.RunLog(), "Command: %s", word.c_str());

    // Callers wait for a fresh "result"; an old one must never be taken for it.
    std::remove("result");
    std::remove("status");

    // A steady clock, so that setting the system time during a run does not distort the logged
    // duration.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> rest(args.begin() + 1, args.end());

    // The counts leave out the command word: six arguments to DELF are two triples. Zero also
    // passes the remainder tests, so a bare word reaches its handler.
    const Command commands[] = {
        {"RDF", [](std::size_t n) { return n % 3 == 0; }, RunReadFiles},
        {"RDR", [](std::size_t n) { return n == 4; }, RunReadRecord},
        {"WT", [](std::size_t n) { return n % 2 == 0; }, RunWrite},
        {"WTDELR", [](std::size_t n) { return n % 2 == 0; }, RunWriteDelete},
        {"DELF", [](std::size_t n) { return n % 3 == 0; }, RunDeleteFiles},
        {"DELR", [](std::size_t n) { return n % 4 == 0; }, RunDeleteRecords},
    };

    // Stays in force when nothing matches, so a known word with a wrong count ends like an unknown
    // one.
    int code = kCommandError;
    bool dispatched = false;
    for (const Command& command : commands) {
        if (word == command.word && command.countFits(rest.size())) {
            code = command.handler(context, rest);
            dispatched = true;
            break;
        }
    }
    // Compared outside the table, so arguments after it are ignored.
    if (!dispatched && word == "VER") {
        std::cout << "Version " << kVersion << std::endl;
        code = 0;
        dispatched = true;
    }
    if (!dispatched)
        std::cerr << "command error" << std::endl;

    KVZ_LOG(context.RunLog(), "Command Returned: %d", code);
    KVZ_LOG(context.RunLog(), "took %.2f seconds",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return code;
}

} // namespace kvz

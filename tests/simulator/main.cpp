// scalesim: scale stand-ins for trying the driver by hand.
//
//   scalesim [--store FOLDER] [--misbehave N:WHAT]... N...
//
// Serves scale N on 127.0.0.N port 2000 + N for every N given, until Ctrl-C,
// and prints one line per frame received. With --store the records persist
// in FOLDER/127.0.0.N/<file>.hex. WHAT is one of refuse, silent, e1, e2, e3,
// close, length=BYTES, slow=MS, again=COUNT, repeat, split=BYTES, trickle=MS,
// falling (see the README).

#include "ScaleSimulator.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace {

void usage()
{
    std::cerr << "usage: scalesim [--store FOLDER] [--misbehave N:WHAT]... N...\n"
                 "  serves 127.0.0.N:2000+N for each N (1-254) until Ctrl-C\n"
                 "  WHAT: refuse | silent | e1 | e2 | e3 | close | length=BYTES | slow=MS | again=COUNT\n"
                 "        | repeat | split=BYTES | trickle=MS | falling\n";
}

// Accepts plain decimal digits only, so "-5", "+5" and " 5" fail. The limit of 9 characters keeps
// the value below what an int can hold, so std::stoi cannot throw. out is written before the range
// check: "300" against 1 to 254 returns false but leaves 300 in out, so callers must look at the
// result first.
bool parseNumber(const std::string& text, int low, int high, int& out)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    out = std::stoi(text);
    return out >= low && out <= high;
}

// Sets one field of m and leaves the others as they were, which lets the caller stack several
// faults on one scale. A value that fails its range check drops through the remaining tests to the
// final else: "length=70000" returns false with m unchanged.
bool applyMisbehaviour(const std::string& what, scalesim::Misbehaviour& m)
{
    const std::size_t eq = what.find('=');
    // Without '=' eq is npos and substr takes the whole text; "slow=250" splits into "slow" and
    // "250".
    const std::string name = what.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : what.substr(eq + 1);
    int number = 0;
    if (name == "refuse")
        m.refuseConnection = true;
    else if (name == "silent")
        m.answerNothing = true;
    else if (name == "e1")
        m.answer = 0xE1;
    else if (name == "e2")
        m.answer = 0xE2;
    else if (name == "e3")
        m.answer = 0xE3;
    else if (name == "close")
        m.closeMidRecord = true;
    else if (name == "length" && parseNumber(value, 0, 65535, number))
        m.lengthField = static_cast<std::uint16_t>(number);
    else if (name == "slow" && parseNumber(value, 0, 600000, number))
        m.answerDelay = std::chrono::milliseconds(number);
    else if (name == "again" && parseNumber(value, 0, 1000000, number))
        m.answerAgain = number;
    else if (name == "repeat")
        m.repeatRecord = true;
    else if (name == "split" && parseNumber(value, 1, 65535, number))
        m.splitAnswer = static_cast<std::size_t>(number);
    else if (name == "trickle" && parseNumber(value, 0, 600000, number))
        m.byteGap = std::chrono::milliseconds(number);
    else if (name == "falling")
        m.fallingKeys = true;
    else
        return false;
    return true;
}

} // namespace

// Exits with 2 for a bad command line, 1 when a scale cannot be started and 0 after SIGINT or
// SIGTERM.
int main(int argc, char** argv)
{
    std::vector<int> scales;
    std::string folder;
    std::vector<std::pair<int, scalesim::Misbehaviour>> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails the i + 1 test, falls to the number
        // branch and ends in the usage text.
        if (arg == "--store" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg == "--misbehave" && i + 1 < argc) {
            const std::string option = argv[++i];
            const std::size_t colon = option.find(':');
            int n = 0;
            scalesim::Misbehaviour m;
            if (colon == std::string::npos || !parseNumber(option.substr(0, colon), 1, 254, n)) {
                usage();
                return 2;
            }
            // Starts from the latest entry for the same scale, so faults add up: "5:slow=100" then
            // "5:split=3" leaves two entries, the second holding both. The entries are applied in
            // order below, so the fullest one is the last set.
            for (auto& fault : faults) {
                if (fault.first == n)
                    m = fault.second;
            }
            if (!applyMisbehaviour(option.substr(colon + 1), m)) {
                usage();
                return 2;
            }
            faults.emplace_back(n, m);
        } else {
            int n = 0;
            if (!parseNumber(arg, 1, 254, n)) {
                usage();
                return 2;
            }
            scales.push_back(n);
        }
    }
    if (scales.empty()) {
        usage();
        return 2;
    }

    // Ctrl-C is taken by sigwait below, not by whichever thread it lands on.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the signal mask of its creator, so the block has to be in place before
    // the simulator starts any thread. Otherwise a signal could reach an unblocked thread and end
    // the process before stopAll runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    scalesim::ScaleSimulator simulator;
    std::mutex printLock;
    simulator.setKeepCommands(false);
    // Runs on the connection threads, several at once; the lock keeps each printed line whole.
    simulator.setObserver([&printLock](const scalesim::Command& command) {
        std::lock_guard<std::mutex> guard(printLock);
        std::cout << command.describe() << std::endl;
    });
    if (!folder.empty())
        simulator.setStorageFolder(folder);
    // Faults are set before any scale starts, so even the first connection meets them.
    for (const auto& [n, m] : faults)
        simulator.setMisbehaviour(n, m);
    for (int n : scales) {
        std::string error;
        if (!simulator.start(n, &error)) {
            std::cerr << "scalesim: " << error << std::endl;
            return 1;
        }
        // Scales started earlier in this loop may already be printing frames.
        std::lock_guard<std::mutex> guard(printLock);
        std::cout << "serving " << scalesim::ScaleSimulator::address(n) << ":" << scalesim::ScaleSimulator::port(n)
                  << std::endl;
    }

    int received = 0;
    sigwait(&signals, &received);
    simulator.stopAll();
    std::cout << "stopped" << std::endl;
    return 0;
}

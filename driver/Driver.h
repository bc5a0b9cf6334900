// The driver's entry: command word, argument counts, dispatch, exit code.
#pragma once

#include <string>
#include <vector>

namespace kvz {

// The arguments after the program name. Returns the process exit code:
// 0 when a command ran (per-scale outcomes are in "result") and for "VER",
// -13 for a missing or unknown command, a wrong argument count or a refused
// argument, -5 when the process cannot be prepared for sockets.
int RunDriver(const std::vector<std::string>& args);

} // namespace kvz

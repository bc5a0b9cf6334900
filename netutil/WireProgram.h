#pragma once
// The older console driver's run: the command line, one connection and one
// file command per scale in argument order, and the "result" file.
#include "HostResolver.h"

#include <string>
#include <vector>

namespace zd::zoltwire {

// The arguments after the program name; the folder gets "result" and the
// exchange files. The exit code: 1 when "result" cannot be made, else 0.
int RunZoltwire(const std::vector<std::string>& args, const HostResolver& resolver, const std::string& folder = ".");

} // namespace zd::zoltwire

#pragma once
// Flushing the ARP cache of every adapter, step by step, with the progress
// lines the suite prints.
#include "NeighbourTable.h"

#include <cstdio>

namespace zd::netutil {

// Returns the code that ended the run (0 when every adapter was flushed).
// Without the right to change the table nothing is flushed. The first
// adapter whose flush fails ends the run; the adapters after it stay as
// they are. Explanations of refusals go to err, the progress lines to out.
int ClearArpWith(NeighbourTable& table, std::FILE* out, std::FILE* err);

} // namespace zd::netutil

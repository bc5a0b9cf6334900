#pragma once
// Scales are configured with addresses such as 192.168.001.010; the address
// conversion functions read a part with a leading zero as octal, so every
// address is rewritten to plain decimal before it is used.
#include <string>
#include <string_view>

namespace zd::netutil {

// Finds the first four runs of figures joined by single dots and returns them
// with leading zeros dropped, joined by "."; text before and after that match
// is dropped. Without such a match the text comes back unchanged. A run too
// long for any number keeps its figures (only leading zeros go), so it stays
// an invalid part instead of wrapping round to a valid one.
std::string NormalizeIP(std::string_view text);

} // namespace zd::netutil

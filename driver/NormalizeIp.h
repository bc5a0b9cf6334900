// Address texts from scale lists may carry leading zeros ("192.168.001.010")
// or blanks around them. inet_pton refuses leading zeros and older converters
// read them as octal, so every address is rewritten to plain decimal parts
// before it is converted. Kept free of other driver headers so that other
// programs can take the same rule.
#pragma once

#include <string>
#include <string_view>

namespace kvz {

// Finds the first run of four dot-separated decimal numbers in the text and
// returns them in plain decimal (leading zeros dropped), without whatever
// stood around them. A text without such a run comes back unchanged. A part
// above 255 stays as it is, so the address is later refused.
std::string NormalizeIP(std::string_view address);

} // namespace kvz

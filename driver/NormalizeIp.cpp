#include "NormalizeIp.h"

#include <regex>

namespace kvz {

namespace {

// Leading zeros dropped by text, so a run longer than any integer type
// stays a (large, hence invalid) number instead of wrapping round.
std::string PlainDecimal(const std::string& digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

} // namespace

std::string NormalizeIP(std::string_view address)
{
    static const std::regex pattern(R"((\d+)\.(\d+)\.(\d+)\.(\d+))");
    const std::string text(address);
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return text;
    return PlainDecimal(match[1]) + "." + PlainDecimal(match[2]) + "." + PlainDecimal(match[3]) + "."
        + PlainDecimal(match[4]);
}

} // namespace kvz

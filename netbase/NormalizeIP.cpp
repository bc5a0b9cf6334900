#include "NormalizeIP.h"

#include <cctype>
#include <optional>

namespace zd::netutil {
namespace {

bool isFigure(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads "d+.d+.d+.d+" starting at pos; the parts come back without their
// leading zeros, or nothing when the text there does not have that form.
std::optional<std::string> dottedQuadAt(std::string_view text, std::size_t pos)
{
    std::string out;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return std::nullopt;
            ++pos;
            out += '.';
        }
        const std::size_t start = pos;
        while (pos < text.size() && isFigure(text[pos]))
            ++pos;
        if (pos == start)
            return std::nullopt;
        std::string_view run = text.substr(start, pos - start);
        const std::size_t firstNonZero = run.find_first_not_of('0');
        out += firstNonZero == std::string_view::npos ? std::string_view("0")
                                                       : run.substr(firstNonZero);
    }
    return out;
}

} // namespace

std::string NormalizeIP(std::string_view text)
{
    // The leftmost match wins, and at a given start the runs of figures are
    // taken whole, so "1.2.3.4.5" gives 1.2.3.4.
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (!isFigure(text[pos]))
            continue;
        if (auto quad = dottedQuadAt(text, pos))
            return *quad;
    }
    return std::string(text);
}

} // namespace zd::netutil

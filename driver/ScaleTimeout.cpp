/*
 * Reads a percentage from the environment once per process and turns it into the scale time-out,
 * using the full time for anything unusable.
 */
#include "ScaleTimeout.h"

#include <cstdlib>

namespace kvz {

namespace {

constexpr long long kScaleTimeoutMs = 30000;

long long ComputeTimeout()
{
    const char* text = std::getenv("KVZ_TIMEOUT_SCALE_PERCENT");
    if (!text || !*text)
        return kScaleTimeoutMs;
    char* end = nullptr;
    const double percent = std::strtod(text, &end);
    // Negated so that NaN, which is not greater than 0, is refused.
    if (end == text || *end != '\0' || !(percent > 0.0) || percent > 100.0)
        return kScaleTimeoutMs;
    const auto ms = static_cast<long long>(kScaleTimeoutMs * percent / 100.0);
    return ms < 1 ? 1 : ms;
}

} // namespace

std::chrono::milliseconds ScaleTimeout()
{
    static const long long ms = ComputeTimeout();
    return std::chrono::milliseconds(ms);
}

} // namespace kvz

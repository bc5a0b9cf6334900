/*
 * One time-out is worked out from the environment at the first call and kept for the life of the
 * process. The record deadline is five times that value. A clock object fixes its end when it is
 * built, on the steady clock, so a change of the system time does not move it.
 */
#include "ScaleTimeout.h"

#include <algorithm>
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
    // Written as !(percent > 0.0) so that NaN, which strtod accepts, is turned away too.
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

std::chrono::milliseconds RecordDeadline()
{
    return 5 * ScaleTimeout();
}

RecordClock::RecordClock()
    : end_(std::chrono::steady_clock::now() + RecordDeadline())
{
}

std::optional<std::chrono::milliseconds> RecordClock::NextWait() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return std::nullopt;
    return std::min(left, ScaleTimeout());
}

} // namespace kvz

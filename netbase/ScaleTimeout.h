// How long the driver waits for a scale: connecting, each send call and each
// wait for data.
#pragma once

#include <chrono>
#include <optional>

namespace kvz {

// 30 seconds, the bound a dead scale may hold its job in one step. Tests
// shorten it through the environment variable KVZ_TIMEOUT_SCALE_PERCENT
// (a number above 0 and up to 100, decimals allowed: "2" gives 600 ms);
// any other value leaves the full 30 seconds.
std::chrono::milliseconds ScaleTimeout();

// How long one record may take from its first byte to its last: as long as
// the failed waits that end a read (five time-outs), however slowly its
// bytes trickle in.
std::chrono::milliseconds RecordDeadline();

// The deadline of one record, from its first byte on.
class RecordClock {
public:
    RecordClock();

    // The wait for the next piece: the scale time-out, shortened to what is
    // left; nothing once the record is overdue.
    std::optional<std::chrono::milliseconds> NextWait() const;

private:
    std::chrono::steady_clock::time_point end_;
};

} // namespace kvz

// How long the driver waits for a scale: connecting, each send call and each
// wait for data.
#pragma once

#include <chrono>

namespace kvz {

// 30 seconds, the bound a dead scale may hold its job in one step. Tests
// shorten it through the environment variable KVZ_TIMEOUT_SCALE_PERCENT
// (a number above 0 and up to 100, decimals allowed: "2" gives 600 ms);
// any other value leaves the full 30 seconds.
std::chrono::milliseconds ScaleTimeout();

} // namespace kvz

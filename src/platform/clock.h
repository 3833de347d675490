#pragma once
// Wall-clock time as the heartbeat and the watchdog count it.

#include <chrono>
#include <cstdint>

namespace tolva::platform {

// Nanoseconds since 1970-01-01 00:00:00 UTC, from the wall clock.
inline std::int64_t wallClockNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace tolva::platform

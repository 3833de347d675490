#pragma once
// The process's sign of life from its pages, shared by start-up, the status
// endpoint and the watchdog.

#include <atomic>
#include <cstdint>

namespace tolva::server {

// Wall-clock nanoseconds since the Unix epoch of the last sign of life:
// start-up sets it, every status poll refreshes it, the watchdog reads it.
using Heartbeat = std::atomic<std::int64_t>;

}  // namespace tolva::server

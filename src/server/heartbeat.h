#pragma once
// The process's sign of life from its pages and the retry numbering of error
// pages: two atomic words shared by the handlers and the watchdog.

#include <atomic>
#include <cstdint>

namespace tolva::server {

struct LiveCounters {
  // Wall-clock nanoseconds since the Unix epoch of the last sign of life.
  std::atomic<std::int64_t> heartbeat{0};
  // Numbers the "retry-N" stamps of pages for files that cannot be read.
  std::atomic<std::int64_t> retries{0};
};

}  // namespace tolva::server

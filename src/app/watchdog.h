#pragma once
// The idle watchdog: the program has no quit command and ends by itself
// about ten minutes after the last page stopped polling.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace tolva::app {

inline constexpr std::int64_t kWatchdogTickNanos = 2'000'000'000;  // wake every 2 s
inline constexpr std::int64_t kClockJumpNanos = 10'000'000'000;    // > 10 s between wake-ups
inline constexpr std::int64_t kIdleLimitNanos = 600'000'000'000;   // heartbeat older than 10 min
inline constexpr int kIdleWakeUpsToExit = 5;

// The watchdog's own state; one wake-up at a time, so the rule can be tested
// with an injected clock.
class WatchdogState {
 public:
  explicit WatchdogState(std::int64_t startNanos) : previousWake_(startNanos) {}

  // One wake-up at wall-clock time `now`. A jump of the clock (the machine
  // slept, or the time was set forward) counts as a sign of life. Returns
  // true when the heartbeat has been idle on five consecutive wake-ups.
  bool wake(std::int64_t now, std::atomic<std::int64_t>& heartbeat);

  int idleCount() const { return idleCount_; }

 private:
  std::int64_t previousWake_;
  int idleCount_ = 0;
};

// Runs forever: sleeps a tick, wakes, and calls `exit` when the state says so.
struct WatchdogClock {
  std::function<std::int64_t()> now;
  std::function<void(std::chrono::nanoseconds)> sleep;
};
void runWatchdog(std::atomic<std::int64_t>& heartbeat, const WatchdogClock& clock,
                 const std::function<void()>& exit);

}  // namespace tolva::app

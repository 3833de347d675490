/*
 * Decides when an idle program ends, by comparing a shared heartbeat with the clock at every tick.
 * The loop sleeps first, then hands the time to the state, which does the counting.
 */
#include "app/watchdog.h"

namespace tolva::app {

bool WatchdogState::wake(std::int64_t now, std::atomic<std::int64_t>& heartbeat) {
  // After an hour's sleep the heartbeat would look 3600 s old; refreshing it starts a new
  // ten-minute limit.
  if (now - previousWake_ > kClockJumpNanos) {
    heartbeat.store(now);
    idleCount_ = 0;
  }
  previousWake_ = now;
  const std::int64_t age = now - heartbeat.load();
  if (age <= kIdleLimitNanos) {
    idleCount_ = 0;
    return false;
  }
  // One fresh heartbeat in between restarts the count from zero.
  return ++idleCount_ >= kIdleWakeUpsToExit;
}

void runWatchdog(std::atomic<std::int64_t>& heartbeat, const WatchdogClock& clock,
                 const std::function<void()>& exit) {
  WatchdogState state(clock.now());
  for (;;) {
    clock.sleep(std::chrono::nanoseconds(kWatchdogTickNanos));
    if (state.wake(clock.now(), heartbeat)) {
      exit();
      return;
    }
  }
}

}  // namespace tolva::app

#include "app/watchdog.h"

#include <gtest/gtest.h>

namespace tolva::app {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

// Drives the state with an injected clock: one call per wake-up, 2 s apart.
struct IdleClock {
  std::atomic<std::int64_t> heartbeat{0};
  std::int64_t now = 1'000 * kSecond;
  WatchdogState state{now};

  bool wakeAfter(std::int64_t seconds) {
    now += seconds * kSecond;
    return state.wake(now, heartbeat);
  }
};

TEST(Watchdog, EndsOnFifthIdleWakeUpAfterTenMinutes) {
  IdleClock run;
  run.heartbeat = run.now;
  int wakeUps = 0;
  while (!run.wakeAfter(2)) ++wakeUps;
  // First idle wake-up at 602 s (the first past 600 s), exit four later.
  EXPECT_EQ(wakeUps + 1, 301 + 4);
  EXPECT_EQ(run.now - run.heartbeat, 610 * kSecond);
}

TEST(Watchdog, OnePollResetsTheIdleCount) {
  IdleClock run;
  run.heartbeat = run.now;
  for (int i = 0; i < 300; ++i) ASSERT_FALSE(run.wakeAfter(2));
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(run.wakeAfter(2));
  EXPECT_EQ(run.state.idleCount(), 4);
  run.heartbeat = run.now;  // a poll
  EXPECT_FALSE(run.wakeAfter(2));
  EXPECT_EQ(run.state.idleCount(), 0);
}

TEST(Watchdog, ClockJumpCountsAsLife) {
  IdleClock run;
  run.heartbeat = run.now;
  // The machine slept for an hour: the first wake-up refreshes the heartbeat.
  EXPECT_FALSE(run.wakeAfter(3600));
  EXPECT_EQ(run.heartbeat.load(), run.now);
  EXPECT_EQ(run.state.idleCount(), 0);
  // A jump of exactly 10 s is not a jump.
  run.heartbeat = run.now - 700 * kSecond;
  EXPECT_FALSE(run.wakeAfter(10));
  EXPECT_EQ(run.state.idleCount(), 1);
}

TEST(Watchdog, HeartbeatInTheFutureIsAlive) {
  IdleClock run;
  run.heartbeat = run.now + 10'000 * kSecond;  // clock set back
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(run.wakeAfter(2));
}

TEST(Watchdog, RunLoopCallsExitWithInjectedClock) {
  std::atomic<std::int64_t> heartbeat{0};
  std::int64_t now = 0;
  int sleeps = 0;
  bool exited = false;
  const WatchdogClock clock{[&] { return now; },
                            [&](std::chrono::nanoseconds tick) {
                              ++sleeps;
                              now += tick.count();
                            }};
  runWatchdog(heartbeat, clock, [&] { exited = true; });
  EXPECT_TRUE(exited);
  EXPECT_EQ(sleeps, 305);
}

}  // namespace
}  // namespace tolva::app

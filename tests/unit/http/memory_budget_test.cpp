/*
 * Checks that reservations against a fixed byte budget block until they fit, and that bytes return
 * when a grant shrinks or is dropped. Reservations expected to block run on their own threads, and
 * the test watches their futures while it holds or releases other grants. The last test has eight
 * threads compete and keeps its own tally of held bytes.
 */
#include "http/memory_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace tolva::http {
namespace {

using namespace std::chrono_literals;

// Starts a reservation on a thread of its own; the future is ready once it is granted.
std::future<std::shared_ptr<MemoryBudget::Grant>> reserveLater(MemoryBudget& budget, std::uint64_t bytes) {
  // A deferred launch would never report ready or timeout, so both helpers below need the real
  // thread. The budget is captured by reference and must outlive the call.
  return std::async(std::launch::async, [&budget, bytes] { return budget.reserve(bytes); });
}

// Whether the future becomes ready within a moment (for what must not wait).
template <typename T>
bool readySoon(std::future<T>& future) {
  // Returns as soon as the grant arrives; the full ten seconds pass only on failure.
  return future.wait_for(10s) == std::future_status::ready;
}

// Whether the future is still waiting after a moment (for what must wait).
template <typename T>
bool stillWaiting(std::future<T>& future) {
  return future.wait_for(100ms) == std::future_status::timeout;
}

TEST(MemoryBudget, GrantsWhatFitsAndGivesItBackWhenDropped) {
  MemoryBudget budget(100);
  auto first = budget.reserve(60);
  EXPECT_EQ(first->bytes(), 60u);
  EXPECT_EQ(budget.available(), 40u);
  first.reset();
  EXPECT_EQ(budget.available(), 100u);
}

TEST(MemoryBudget, WhatDoesNotFitWaitsUntilEnoughIsGivenBack) {
  MemoryBudget budget(100);
  auto held = budget.reserve(70);
  auto waiting = reserveLater(budget, 50);
  EXPECT_TRUE(stillWaiting(waiting));
  held->shrinkTo(40);  // 60 free now
  ASSERT_TRUE(readySoon(waiting));
  EXPECT_EQ(waiting.get()->bytes(), 50u);
}

TEST(MemoryBudget, SmallWorkPassesWhileLargeWorkWaits) {
  MemoryBudget budget(100);
  auto held = budget.reserve(80);
  auto large = reserveLater(budget, 90);
  EXPECT_TRUE(stillWaiting(large));
  // 20 bytes are free: too few for the waiting 90, enough for 10.
  auto small = reserveLater(budget, 10);
  ASSERT_TRUE(readySoon(small));
  small.get().reset();
  held.reset();
  ASSERT_TRUE(readySoon(large));
}

TEST(MemoryBudget, MoreThanTheWholeBudgetRunsAlone) {
  MemoryBudget budget(100);
  auto whole = budget.reserve(1000);
  // The request is cut to the budget, so it needs every byte free and then even one more byte
  // waits.
  EXPECT_EQ(whole->bytes(), 100u);
  auto next = reserveLater(budget, 1);
  EXPECT_TRUE(stillWaiting(next));
  whole.reset();
  ASSERT_TRUE(readySoon(next));
}

TEST(MemoryBudget, ShrinkingNeverGrows) {
  MemoryBudget budget(100);
  auto grant = budget.reserve(30);
  grant->shrinkTo(50);
  EXPECT_EQ(grant->bytes(), 30u);
  EXPECT_EQ(budget.available(), 70u);
}

TEST(MemoryBudget, ManyThreadsNeverHoldMoreThanTheBudget) {
  MemoryBudget budget(100);
  std::atomic<std::uint64_t> held{0};
  std::atomic<bool> exceeded{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        // Sizes run from 10 to 59, so some pairs fit together and others do not.
        const std::uint64_t bytes = 10 + (t * 7 + round) % 50;
        auto grant = budget.reserve(bytes);
        if (held.fetch_add(bytes) + bytes > 100) exceeded = true;
        // Subtracted before the grant drops at the end of the round; otherwise another thread
        // could count the same bytes while they are still in the tally.
        held.fetch_sub(bytes);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(exceeded);
  EXPECT_EQ(budget.available(), 100u);
}

}  // namespace
}  // namespace tolva::http

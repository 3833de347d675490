/*
 * Checks that detached threads run their tasks, contain exceptions and honour the requested stack
 * size. A detached thread cannot be joined, so the tests learn of its end through promises and
 * atomics. The tasks hold these by shared pointer, which keeps them alive even if a test gives up
 * waiting and returns first.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

namespace tolva::platform {
namespace {

// Shared with the tasks, which may still hold it after the test has seen them done.
struct Tally {
  std::atomic<int> ran{0};
  std::atomic<bool> onCaller{false};
  std::promise<void> allDone;
};

TEST(DetachedThreads, RunEveryTaskOnAThreadOfItsOwn) {
  constexpr int kTasks = 200;
  const auto tally = std::make_shared<Tally>();
  std::future<void> done = tally->allDone.get_future();
  const std::thread::id caller = std::this_thread::get_id();
  for (int i = 0; i < kTasks; ++i) {
    ASSERT_TRUE(startDetachedThread([tally, caller] {
      if (std::this_thread::get_id() == caller) tally->onCaller = true;
      // fetch_add returns the count before the addition, so exactly one task sees 199 + 1 == 200.
      // That matters because a second set_value would throw.
      if (tally->ran.fetch_add(1) + 1 == kTasks) tally->allDone.set_value();
    }));
  }
  // The limit turns a lost task into a failure instead of an endless wait.
  ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_FALSE(tally->onCaller);
}

TEST(DetachedThreads, AnExceptionEndsOnlyItsTask) {
  const auto after = std::make_shared<std::promise<void>>();
  std::future<void> done = after->get_future();
  // An exception leaving a plain std::thread's function would end the whole process, and the
  // second task could not report.
  ASSERT_TRUE(startDetachedThread([] { throw std::runtime_error("not caught by the task"); }));
  ASSERT_TRUE(startDetachedThread([after] { after->set_value(); }));
  EXPECT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

// Deep enough to need most of the stack asked for, far more than the smallest
// stack a system gives.
int useStack(int depth) {
  // volatile keeps the compiler from dropping the array, so each call really takes at least 1 KiB
  // of stack.
  volatile char frame[1024];
  frame[0] = 1;
  // Adding after the call returns keeps the frame in use during the recursion; each level above
  // the last adds 1, so the result equals the depth.
  return depth == 0 ? 0 : frame[0] + useStack(depth - 1);
}

TEST(DetachedThreads, TheStackIsAsLargeAsAsked) {
  const auto done = std::make_shared<std::promise<int>>();
  std::future<int> result = done->get_future();
  // Depth 300 means 301 frames, so over 301 KiB of the 512 KiB asked for.
  ASSERT_TRUE(startDetachedThread([done] { done->set_value(useStack(300)); }, 512u << 10));
  ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(result.get(), 300);
}

TEST(DetachedThreads, AStackThatCannotBeHadStartsNothing) {
  const auto ran = std::make_shared<std::atomic<bool>>(false);
  // 2^62 bytes is more than an address space can give, so the start must report failure.
  EXPECT_FALSE(startDetachedThread([ran] { *ran = true; }, std::size_t{1} << 62));
  // A thread started in spite of the failure would get time to set the flag.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(*ran);
}

}  // namespace
}  // namespace tolva::platform

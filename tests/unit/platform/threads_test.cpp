/*
 * Starts detached threads and waits on a promise that a task fulfils, since such threads cannot be
 * joined; the 60-second limits turn a lost task into a failed test instead of a hang.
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
      // fetch_add returns the count before the addition, so just one task gets 199 + 1 == 200 and
      // fulfils the promise; a second set_value would throw.
      if (tally->ran.fetch_add(1) + 1 == kTasks) tally->allDone.set_value();
    }));
  }
  ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_FALSE(tally->onCaller);
}

TEST(DetachedThreads, AnExceptionEndsOnlyItsTask) {
  const auto after = std::make_shared<std::promise<void>>();
  std::future<void> done = after->get_future();
  // An exception that leaves a thread's function ends the process through std::terminate, so it
  // has to be stopped inside the started thread.
  ASSERT_TRUE(startDetachedThread([] { throw std::runtime_error("not caught by the task"); }));
  ASSERT_TRUE(startDetachedThread([after] { after->set_value(); }));
  EXPECT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

}  // namespace
}  // namespace tolva::platform

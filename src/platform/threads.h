#pragma once
// Threads that nobody waits for: one per connection.

#include <functional>

namespace tolva::platform {

// Runs the task on a thread of its own, never joined. False when no thread
// could be started; the task is then dropped without running. The task must
// not throw: an exception that reaches the thread's end is swallowed.
bool startDetachedThread(std::function<void()> task);

}  // namespace tolva::platform

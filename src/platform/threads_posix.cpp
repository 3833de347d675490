#include <exception>
#include <thread>

#include "platform/threads.h"

namespace tolva::platform {

bool startDetachedThread(std::function<void()> task) {
  try {
    std::thread([task = std::move(task)] {
      try {
        task();
      } catch (...) {
        // Nothing may escape a detached thread.
      }
    }).detach();
    return true;
  } catch (const std::exception&) {
    return false;  // no thread (std::system_error) or no memory for the task
  }
}

}  // namespace tolva::platform

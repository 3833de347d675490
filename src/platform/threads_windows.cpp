// The system's own threads rather than std::thread: with MinGW-w64, a
// std::thread is a winpthreads thread, and when many short detached threads
// started and ended together (a browser opening a page), some lost their task
// or started with none and crashed (seen under Wine on a busy machine: a
// connection never answered, then a read of address 0 in the thread start).
// A thread started here has no such bookkeeping: it owns its task and frees
// it at its end.

#include <process.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <new>

#include "platform/threads.h"

namespace tolva::platform {
namespace {

unsigned __stdcall runTask(void* parameter) {
  const std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(parameter));
  try {
    (*task)();
  } catch (...) {
    // Nothing may escape a detached thread.
  }
  return 0;
}

}  // namespace

bool startDetachedThread(std::function<void()> task, std::size_t stackBytes) {
  std::unique_ptr<std::function<void()>> owned;
  try {
    owned = std::make_unique<std::function<void()>>(std::move(task));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // _beginthreadex rather than CreateThread: the task uses the C runtime.
  // The size is what the stack reserves, not what it commits at once.
  const unsigned reserve = stackBytes > 0xffff'ffffu ? 0xffff'ffffu : static_cast<unsigned>(stackBytes);
  const std::uintptr_t thread =
      _beginthreadex(nullptr, reserve, runTask, owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) return false;
  owned.release();  // runTask owns it now
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
}

void limitHeapArenas() {
  // The Windows heap is one per process: nothing to limit.
}

}  // namespace tolva::platform

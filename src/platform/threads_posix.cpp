// pthreads rather than std::thread: std::thread cannot choose its stack size.

#include <pthread.h>

#include <climits>
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <memory>
#include <new>

#include "platform/threads.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tolva::platform {
namespace {

void* runTask(void* parameter) {
  const std::unique_ptr<std::function<void()>> task(static_cast<std::function<void()>*>(parameter));
  try {
    (*task)();
  } catch (...) {
    // Nothing may escape a detached thread.
  }
  return nullptr;
}

// Sets up detached threads with the stack size; false when the system refuses it.
bool prepareAttributes(pthread_attr_t& attributes, std::size_t stackBytes) {
  if (::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) != 0) return false;
  if (stackBytes == 0) return true;
  const std::size_t least = PTHREAD_STACK_MIN;
  return ::pthread_attr_setstacksize(&attributes, stackBytes < least ? least : stackBytes) == 0;
}

}  // namespace

bool startDetachedThread(std::function<void()> task, std::size_t stackBytes) {
  std::unique_ptr<std::function<void()>> owned;
  try {
    owned = std::make_unique<std::function<void()>>(std::move(task));
  } catch (const std::bad_alloc&) {
    return false;
  }
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return false;
  bool started = false;
  if (prepareAttributes(attributes, stackBytes)) {
    pthread_t thread;
    started = ::pthread_create(&thread, &attributes, runTask, owned.get()) == 0;
  }
  ::pthread_attr_destroy(&attributes);
  if (started) static_cast<void>(owned.release());  // runTask owns it now
  return started;
}

void limitHeapArenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 4);
#endif
}

}  // namespace tolva::platform

// What a lock does the same on every system: it moves, and it ends with its
// object. Taking and ending it are the system's own (file_lock_*.cpp).

#include "platform/file_lock.h"

namespace tolva::platform {

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) {
  other.handle_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  release();
}

}  // namespace tolva::platform

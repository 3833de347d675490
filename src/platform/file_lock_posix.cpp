/*
 * Takes the lock with flock on a descriptor that the FileLock then owns, and ends it by closing
 * that descriptor.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_lock.h"

namespace tolva::platform {

std::optional<FileLock> FileLock::acquire(const std::string& path, std::string& error) {
  // O_CLOEXEC matters for the lock itself: a descriptor inherited by a started program would keep
  // it held after release().
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = "open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    // The message is built before close, which may change errno.
    error = "lock " + path + ": " + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
  }
  return FileLock(fd);
}

void FileLock::release() {
  if (handle_ < 0) return;
  // Closing the only descriptor of the open file ends the lock.
  ::close(static_cast<int>(handle_));
  // Makes a second release() do nothing.
  handle_ = -1;
}

}  // namespace tolva::platform

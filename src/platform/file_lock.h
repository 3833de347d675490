#pragma once
// An exclusive lock that the operating system holds for a process on a lock
// file: flock on POSIX systems, LockFileEx on Windows. Processes that lock the
// same file take turns; the lock ends with the object or with the process,
// however it ends, so a crashed holder never leaves it taken.

#include <cstdint>
#include <optional>
#include <string>

namespace tolva::platform {

class FileLock {
 public:
  // Opens (creating it, with the permission bits 0644 less the umask) the
  // lock file and waits until this process holds it alone. Nothing when the
  // file cannot be opened or locked; `error` then names the file and the
  // system's reason. The file's content is never read or written.
  static std::optional<FileLock> acquire(const std::string& path, std::string& error);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(std::intptr_t handle) : handle_(handle) {}
  void release();

  // A descriptor on POSIX systems, a HANDLE on Windows; -1 when none.
  std::intptr_t handle_ = -1;
};

}  // namespace tolva::platform

/*
 * Locks one fixed byte range of the file with LockFileEx and keeps the handle as an integer, so
 * that the shared class needs no Windows types.
 */
#include <windows.h>

#include "platform/file_lock.h"
#include "platform/wide_text.h"

namespace tolva::platform {
namespace {

HANDLE asHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::optional<FileLock> FileLock::acquire(const std::string& path, std::string& error) {
  const std::optional<std::wstring> wide = toWidePath(path);
  if (!wide) {
    error = "open " + path + ": not a valid path";
    return std::nullopt;
  }
  // Others may open, rename and delete the file meanwhile: only the locked
  // range counts, never the right to open it.
  HANDLE file = CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "open " + path + ": " + systemErrorText(GetLastError());
    return std::nullopt;
  }
  // Zeroed, it sets the range's start to offset 0; the two MAXDWORD give its length. Without
  // LOCKFILE_FAIL_IMMEDIATELY the call waits for the current holder.
  OVERLAPPED whole{};
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) == 0) {
    error = "lock " + path + ": " + systemErrorText(GetLastError());
    CloseHandle(file);
    return std::nullopt;
  }
  return FileLock(reinterpret_cast<std::intptr_t>(file));
}

void FileLock::release() {
  // INVALID_HANDLE_VALUE is -1 as well, so one test covers both.
  if (handle_ == -1) return;
  OVERLAPPED whole{};
  // The range must match the locked one exactly. Unlocking before the close frees it at once,
  // whereas the system may take its time over locks left on a closed handle.
  UnlockFileEx(asHandle(handle_), 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(asHandle(handle_));
  handle_ = -1;
}

}  // namespace tolva::platform

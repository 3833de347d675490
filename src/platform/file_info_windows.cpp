/*
 * Reads file metadata and whole files through the wide Windows API, with paths converted from
 * UTF-8 first. A path that cannot be converted ends the call before any file is touched. statFile
 * asks by path and opens a handle only for reparse points, while both readers open one handle and
 * do all further work on it. readWholeFile reads without a limit; readRegularFile first rules out
 * device names and non-disk handles, then takes size and location from the open handle, so they
 * describe the file actually read. Both share openForReading and readUpTo.
 */
#include <windows.h>

#include <limits>

#include "platform/device_names.h"
#include "platform/file_info.h"
#include "platform/final_path_windows.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/wide_text.h"

namespace tolva::platform {
namespace {

// FILETIME counts 100 ns steps since 1601-01-01; the stamps count ns since 1970.
constexpr std::int64_t kFileTimeUnixEpoch = 116'444'736'000'000'000;

std::int64_t unixNanos(FILETIME time) {
  // The high half is widened to 64 bits before the shift, which would otherwise push it out of a
  // 32-bit DWORD. A FILETIME of 116444736010000000 is 10000000 ticks past the Unix epoch, which
  // gives 1000000000 ns, one second. Times before 1970 come out negative.
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (ticks - kFileTimeUnixEpoch) * 100;
}

std::uint64_t combine(DWORD high, DWORD low) {
  // High 1 and low 5 give 4294967301, so sizes of 4 GiB and more stay whole.
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// "open C:\x\a.md: The system cannot find the file specified".
std::string describeError(const char* operation, const std::string& path, DWORD code) {
  return std::string(operation) + " " + path + ": " + systemErrorText(code);
}

FileInfo fileInfoOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileInfo result;
  result.modifiedNanos = unixNanos(info.ftLastWriteTime);
  result.isDirectory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A folder's size fields carry no meaning, so it reports 0.
  result.size = result.isDirectory ? 0 : combine(info.nFileSizeHigh, info.nFileSizeLow);
  return result;
}

// A link's own attributes describe the link; opening the path reaches its target.
std::optional<FileInfo> statThroughLink(const std::wstring& path) {
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all, as the target may be one.
  // FILE_READ_ATTRIBUTES asks for no access to the content, so a target whose data cannot be read
  // can still be described. Without FILE_FLAG_OPEN_REPARSE_POINT the system follows the link; a
  // dangling one fails here.
  HANDLE file =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  // The result is kept so that the handle is closed on both outcomes.
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return fileInfoOf(info);
}

}  // namespace

std::optional<FileInfo> statFile(const std::string& path) {
  const std::optional<std::wstring> wide = toWidePath(path);
  if (!wide) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  // GetFileAttributesExW does not follow links, so for a reparse point the time and size in data
  // are not the target's.
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return statThroughLink(*wide);
  FileInfo result;
  result.modifiedNanos = unixNanos(data.ftLastWriteTime);
  result.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.size = result.isDirectory ? 0 : combine(data.nFileSizeHigh, data.nFileSizeLow);
  return result;
}

namespace {

// Closes the handle on every way out.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    // A failed open is held as INVALID_HANDLE_VALUE, which must not be closed; callers test get()
    // for it.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Sharing everything lets an editor save (or replace) the file while it is read.
HANDLE openForReading(const std::wstring& path) {
  // A folder cannot be opened this way, since the backup flag is not given: it fails at the open,
  // not at the first read.
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Appends what the file gives until its end or `limit` bytes in all; the
// error code of a failed read, or 0.
DWORD readUpTo(HANDLE file, std::uint64_t limit, std::string& content) {
  char buffer[65536];
  while (content.size() < limit) {
    // The last block is cut to what the limit leaves: with a limit of 70000, the first call asks
    // for 65536 bytes and, if it gets them all, the next for 4464.
    const std::uint64_t room = limit - content.size();
    DWORD got = 0;
    if (!ReadFile(file, buffer, room < sizeof buffer ? static_cast<DWORD>(room) : sizeof buffer, &got,
                  nullptr)) {
      return GetLastError();
    }
    // A successful read of 0 bytes marks the end of the file.
    if (got == 0) break;
    content.append(buffer, got);
  }
  return 0;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path, std::string& error) {
  const std::optional<std::wstring> wide = toWidePath(path);
  if (!wide) {
    error = describeError("open", path, ERROR_INVALID_NAME);
    return std::nullopt;
  }
  const FileHandle file(openForReading(*wide));
  if (file.get() == INVALID_HANDLE_VALUE) {
    error = describeError("open", path, GetLastError());
    return std::nullopt;
  }
  std::string content;
  LARGE_INTEGER size{};
  // The size is only a hint that saves reallocations. If the query fails or reports 0, the loop
  // below still reads to the end.
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
      static_cast<std::uint64_t>(size.QuadPart) < content.max_size()) {
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  // Bytes read before a failure are dropped with content, so the caller never gets part of a file.
  if (const DWORD code = readUpTo(file.get(), std::numeric_limits<std::uint64_t>::max(), content)) {
    error = describeError("read", path, code);
    return std::nullopt;
  }
  return content;
}

FileRead readRegularFile(const std::string& path, std::uint64_t maxBytes) {
  FileRead result;
  // Moves result out, so it has to be the last use of it on that path. Whatever was filled in
  // before, such as info and location, goes along with the refusal.
  const auto refuse = [&](FileRead::Outcome outcome, std::string error) {
    result.outcome = outcome;
    result.error = std::move(error);
    return std::move(result);
  };
  const auto failure = [&](const char* operation, DWORD code) {
    // Only these two codes mean that nothing is there; others, such as access denied, count as
    // failed.
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    return refuse(missing ? FileRead::Outcome::missing : FileRead::Outcome::failed,
                  describeError(operation, path, code));
  };
  // Opening "com1.md" opens the serial port, which may never answer.
  if (isWindowsDeviceName(baseName(PathStyle::windows, path))) {
    return refuse(FileRead::Outcome::notRegular, "open " + path + ": a device name, not a file");
  }
  const std::optional<std::wstring> wide = toWidePath(path);
  if (!wide) return failure("open", ERROR_INVALID_NAME);
  const FileHandle file(openForReading(*wide));
  if (file.get() == INVALID_HANDLE_VALUE) return failure("open", GetLastError());
  // Pipes and character devices can be opened by path too, under names that the check above does
  // not know.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    return refuse(FileRead::Outcome::notRegular, "open " + path + ": not a regular file");
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return failure("stat", GetLastError());
  result.info = fileInfoOf(info);
  // An unknown location is left empty and does not stop the read.
  result.location = finalPathOf(file.get()).value_or(std::string());
  // Checked before the reserve, so an oversized file costs no memory. A size equal to maxBytes is
  // accepted.
  if (result.info.size > maxBytes) {
    return refuse(FileRead::Outcome::tooLarge, "read " + path + ": " + std::to_string(result.info.size) +
                                                   " bytes, more than " + std::to_string(maxBytes));
  }
  result.content.reserve(static_cast<std::size_t>(result.info.size));
  // The file may grow after its size was taken. The margin lets some of that growth in, and the
  // limit ends the read even if a writer keeps appending, so content can be longer than info.size.
  if (const DWORD code = readUpTo(file.get(), result.info.size + kGrowthMargin, result.content)) {
    // A failed read must not hand out a partial document.
    result.content.clear();
    return failure("read", code);
  }
  result.outcome = FileRead::Outcome::read;
  return result;
}

}  // namespace tolva::platform

#ifdef _WIN32
#include <windows.h>

#include "platform/file_info.h"
#include "platform/wide_text.h"

namespace tolva::platform {
namespace {

// FILETIME counts 100 ns steps since 1601-01-01; the stamps count ns since 1970.
constexpr std::int64_t kFileTimeUnixEpoch = 116'444'736'000'000'000;

std::int64_t unixNanos(FILETIME time) {
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (ticks - kFileTimeUnixEpoch) * 100;
}

std::uint64_t combine(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// "open C:\x\a.md: The system cannot find the file specified".
std::string describeError(const char* operation, const std::string& path, DWORD code) {
  return std::string(operation) + " " + path + ": " + systemErrorText(code);
}

// A link's own attributes describe the link; opening the path reaches its target.
std::optional<FileInfo> statThroughLink(const std::wstring& path) {
  HANDLE file =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!ok) return std::nullopt;
  FileInfo result;
  result.modifiedNanos = unixNanos(info.ftLastWriteTime);
  result.isDirectory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.size = result.isDirectory ? 0 : combine(info.nFileSizeHigh, info.nFileSizeLow);
  return result;
}

}  // namespace

std::optional<FileInfo> statFile(const std::string& path) {
  const std::optional<std::wstring> wide = toWidePath(path);
  if (!wide) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return statThroughLink(*wide);
  FileInfo result;
  result.modifiedNanos = unixNanos(data.ftLastWriteTime);
  result.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  result.size = result.isDirectory ? 0 : combine(data.nFileSizeHigh, data.nFileSizeLow);
  return result;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& error) {
  const std::optional<std::wstring> wide = toWidePath(path);
  if (!wide) {
    error = describeError("open", path, ERROR_INVALID_NAME);
    return std::nullopt;
  }
  // Sharing everything lets an editor save (or replace) the file while it is read.
  HANDLE file =
      CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = describeError("open", path, GetLastError());
    return std::nullopt;
  }
  std::string content;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
      static_cast<std::uint64_t>(size.QuadPart) < content.max_size()) {
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      error = describeError("read", path, GetLastError());
      CloseHandle(file);
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, got);
  }
  CloseHandle(file);
  return content;
}

}  // namespace tolva::platform
#endif

/*
 * Finds the real location by opening the path, which makes the system follow the links, and asking
 * the open handle for its final name. realPath owns the handle and finalPathOf only borrows it;
 * isReparsePoint opens nothing and looks at the attributes of the name itself.
 */
#include <windows.h>

#include "platform/final_path_windows.h"
#include "platform/real_path.h"
#include "platform/wide_text.h"

namespace tolva::platform {

std::optional<std::string> finalPathOf(HANDLE handle) {
  std::wstring wide(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    // A length below the buffer size is a finished name without its NUL; anything else is the size
    // to retry with.
    if (length < wide.size()) {
      wide.resize(length);
      std::string path = fromWide(wide);
      // The share form is tested first because it also begins with the shorter prefix.
      // "\\?\UNC\server\share\a.md" loses 8 characters and gets two backslashes back, giving
      // "\\server\share\a.md"; "\\?\C:\a.md" loses 4 and becomes "C:\a.md".
      if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + path.substr(8);
      if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
      return path;
    }
    wide.assign(length, L'\0');  // the size needed, with its NUL
  }
  return std::nullopt;
}

bool isReparsePoint(const std::string& path) {
  const std::optional<std::wstring> wide = toWidePath(path);
  if (!wide) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a failed query would count
  // as a reparse point.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

RealPath realPath(const std::string& path) {
  RealPath result;
  const std::optional<std::wstring> wide = toWidePath(path);
  if (!wide) {
    result.failure = RealPath::Failure::missing;
    return result;
  }
  // Backup semantics opens folders too; no access beyond the attributes.
  const HANDLE handle =
      CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
      case ERROR_INVALID_NAME:
      case ERROR_DIRECTORY:
        result.failure = RealPath::Failure::missing;
        break;
      case ERROR_CANT_RESOLVE_FILENAME:
      case ERROR_TOO_MANY_LINKS:
        result.failure = RealPath::Failure::loop;
        break;
      case ERROR_FILENAME_EXCED_RANGE:
        result.failure = RealPath::Failure::nameTooLong;
        break;
      default:
        result.failure = RealPath::Failure::other;
    }
    return result;
  }
  std::optional<std::string> final = finalPathOf(handle);
  // Closed before the result is examined, so both outcomes release the handle.
  CloseHandle(handle);
  if (!final) {
    result.failure = RealPath::Failure::other;
    return result;
  }
  result.path = std::move(*final);
  return result;
}

}  // namespace tolva::platform

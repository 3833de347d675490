/*
 * Asks GetLongPathNameW for the long name with a buffer of MAX_PATH characters that grows to the
 * size the call reports, and gives up after three calls.
 */
#include <windows.h>

#include "platform/long_path.h"
#include "platform/wide_text.h"

namespace tolva::platform {

std::optional<std::string> longPathName(const std::string& path) {
  const std::optional<std::wstring> wide = toWidePath(path);
  if (!wide) return std::nullopt;
  std::wstring result(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = GetLongPathNameW(wide->c_str(), result.data(), static_cast<DWORD>(result.size()));
    if (length == 0) return std::nullopt;
    // On success the length leaves out the NUL, so it stays below the buffer size.
    if (length < result.size()) {
      result.resize(length);
      return fromWide(result);
    }
    result.assign(length, L'\0');  // the size needed, with its NUL
  }
  return std::nullopt;
}

}  // namespace tolva::platform

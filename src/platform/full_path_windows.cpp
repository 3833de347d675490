/*
 * Converts the path to UTF-16, has GetFullPathNameW resolve it and cleans the UTF-8 result for
 * makeAbsolute.
 */
#include <windows.h>

#include "platform/full_path.h"
#include "platform/paths.h"
#include "platform/wide_text.h"

namespace tolva::platform {

std::optional<std::string> fullPathName(std::string_view path) {
  const std::optional<std::wstring> wide = toWide(path);
  if (!wide || wide->empty()) return std::nullopt;
  std::wstring full(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length =
        GetFullPathNameW(wide->c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return std::nullopt;
    // On success the length leaves out the NUL and is below the buffer size. Otherwise it is the
    // size needed, and the loop tries again with that much.
    if (length < full.size()) {
      full.resize(length);
      const std::string utf8 = fromWide(full);
      if (!isAbsolutePath(PathStyle::windows, utf8)) return std::nullopt;
      return cleanPath(PathStyle::windows, utf8);
    }
    full.assign(length, L'\0');  // the size needed, with its NUL
  }
  return std::nullopt;
}

}  // namespace tolva::platform

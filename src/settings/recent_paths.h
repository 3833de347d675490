#pragma once
// The paths of the recent files list: how an entry is made absolute and
// cleaned, and when two entries name the same file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace tolva::settings {

// What cleaning a path depends on: the path flavour and the folder that
// relative paths resolve against. Lets the Windows flavour run anywhere.
struct PathContext {
  platform::PathStyle style = platform::kNativePathStyle;
  // Absolute and cleaned; nothing when it cannot be known, and then a
  // relative path cannot be made absolute.
  std::optional<std::string> currentDir;
  // The long form of a path holding short (8.3) names, as the file system
  // answers it; nothing when it cannot. Unset: names are taken as they are.
  std::function<std::optional<std::string>(const std::string& path)> longName;
};

// The running system's flavour and current directory.
PathContext nativePathContext();

// The absolute, cleaned form of a path, or "" when the path is empty or
// cannot be made absolute. On Windows a path rooted without a drive takes
// the current directory's volume, and a drive-relative one ("D:x") resolves
// against the current directory when it is on that drive, else the drive's
// root. Windows spellings of one file become one: the "\\?\" prefix goes
// where the path means the same without it, and short (8.3) names are
// expanded to long ones through `longName`. Letter case stays as given.
std::string cleanRecentPath(const PathContext& context, std::string_view path);
std::string cleanRecentPath(std::string_view path);

// "\\?\C:\x" as "C:\x" and "\\?\UNC\server\share\x" as
// "\\server\share\x" when the path without the prefix names the same file:
// it fits in MAX_PATH, and no element is empty, "." or "..", ends with a dot or
// a space, holds a "/" or is a device name (which Windows reads otherwise
// without the prefix). Nothing for any other path.
std::optional<std::string> withoutVerbatimPrefix(std::string_view path);

// What two paths of one file have in common, as the file system compares
// names: POSIX systems compare bytes, so the cleaned path itself; Windows
// ignores letter case by upper-casing each UTF-16 unit one to one (no
// further folding: KELVIN SIGN stays apart from K), so the cleaned path with
// each character of the Basic Multilingual Plane in simple upper case.
// Bytes that are not UTF-8 stay as they are.
std::string pathKey(platform::PathStyle style, std::string_view path);
// The same for a path already cleaned (as cleanRecentPath returns it).
std::string cleanPathKey(platform::PathStyle style, std::string_view cleaned);

// True when both paths name the same file: their keys are equal.
bool samePath(platform::PathStyle style, std::string_view a, std::string_view b);
bool samePath(std::string_view a, std::string_view b);

}  // namespace tolva::settings

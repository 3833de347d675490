#pragma once
// The paths of the recent files list: how an entry is made absolute and
// cleaned, and when two entries name the same file.

#include <optional>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace tolva::settings {

// What cleaning a path depends on: the path flavour and the folder that
// relative paths resolve against. Lets the Windows flavour run anywhere.
struct PathContext {
  platform::PathStyle style = platform::nativePathStyle;
  // Absolute and cleaned; nothing when it cannot be known, and then a
  // relative path cannot be made absolute.
  std::optional<std::string> currentDir;
};

// The running system's flavour and current directory.
PathContext nativePathContext();

// The absolute, cleaned form of a path, or "" when the path is empty or
// cannot be made absolute. On Windows a path rooted without a drive takes
// the current directory's volume, and a drive-relative one ("D:x") resolves
// against the current directory when it is on that drive, else the drive's root.
std::string cleanRecentPath(const PathContext& context, std::string_view path);
std::string cleanRecentPath(std::string_view path);

// True when the cleaned forms are equal under Unicode simple case folding.
// Bytes that are not UTF-8 match only themselves.
bool samePath(platform::PathStyle style, std::string_view a, std::string_view b);
bool samePath(std::string_view a, std::string_view b);

}  // namespace tolva::settings

#pragma once
// The system's own resolution of a path against the current folder.

#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

// The absolute, cleaned form of a path as the system resolves it: "\x" on the
// current drive, "D:x" against drive D's own current folder, anything else
// against the current folder. Nothing when the system cannot resolve it or
// the result is not a drive or share path (such as a device name). On other
// systems always nothing: a relative path there depends on the current folder
// alone, which makeAbsolute joins itself.
std::optional<std::string> fullPathName(std::string_view path);

}  // namespace tolva::platform

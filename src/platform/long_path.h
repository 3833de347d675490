#pragma once
// The long form of a path that may hold short (8.3) names.

#include <optional>
#include <string>

namespace tolva::platform {

// The path with every short (8.3) element, such as "DEEPDO~1.MD", replaced
// by the element's long name as the file system keeps it (GetLongPathNameW).
// Nothing when the path does not exist or cannot be read so, and on systems
// without short names.
std::optional<std::string> longPathName(const std::string& path);

}  // namespace tolva::platform

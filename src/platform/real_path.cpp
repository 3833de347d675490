#include "platform/real_path.h"

#include "platform/paths.h"

namespace tolva::platform {

bool liesWithin(std::string_view path, std::string_view folder) {
  if (folder.empty() || path.size() < folder.size() || path.substr(0, folder.size()) != folder) return false;
  if (path.size() == folder.size()) return true;
  const char separator = kNativePathStyle == PathStyle::windows ? '\\' : '/';
  // A root ("/", "C:\") already ends in its separator.
  return folder.back() == separator || path[folder.size()] == separator;
}

}  // namespace tolva::platform

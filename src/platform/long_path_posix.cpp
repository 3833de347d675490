/*
 * Answers nothing for any path, without consulting the file system.
 */
#include "platform/long_path.h"

namespace tolva::platform {

std::optional<std::string> longPathName(const std::string& /*path*/) {
  return std::nullopt;
}

}  // namespace tolva::platform

/*
 * Declines every path, which sends makeAbsolute on to its own join.
 */
#include "platform/full_path.h"

namespace tolva::platform {

std::optional<std::string> fullPathName(std::string_view) {
  return std::nullopt;
}

}  // namespace tolva::platform

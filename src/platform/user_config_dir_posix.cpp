#include <cstdlib>

#include "platform/paths.h"

namespace tolva::platform {

// $XDG_CONFIG_HOME when set (nothing when it is not absolute), else $HOME/.config.
std::optional<std::string> userConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0') {
    if (xdg[0] != '/') return std::nullopt;
    return std::string(xdg);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return std::nullopt;
  return joinPath(PathStyle::posix, home, ".config");
}

}  // namespace tolva::platform

/*
 * Takes the user's configuration folder from the AppData variable; unset and empty both give
 * nothing.
 */
#include "platform/environment.h"
#include "platform/paths.h"

namespace tolva::platform {

std::optional<std::string> userConfigDir() {
  std::optional<std::string> appData = environmentVariable("AppData");
  if (!appData || appData->empty()) return std::nullopt;
  return appData;
}

}  // namespace tolva::platform

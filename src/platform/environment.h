#pragma once
// The process environment, in UTF-8.

#include <optional>
#include <string>

namespace tolva::platform {

// The value of an environment variable; nothing when it is not set. On
// Windows the name is matched without regard to case and the value is read
// from the wide environment, so that non-ASCII folder names survive.
std::optional<std::string> environmentVariable(const std::string& name);

}  // namespace tolva::platform

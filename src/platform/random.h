#pragma once
// The operating system's cryptographically secure random source.

#include <cstddef>
#include <optional>
#include <string>

namespace tolva::platform {

// `count` random bytes, or nothing when the source fails.
std::optional<std::string> secureRandomBytes(std::size_t count);

}  // namespace tolva::platform

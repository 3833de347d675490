#include "platform/media_types.h"

namespace tolva::platform {

// The built-in table serves alone here: there is no registry to consult.
std::optional<std::string> systemMediaType(std::string_view) {
  return std::nullopt;
}

}  // namespace tolva::platform

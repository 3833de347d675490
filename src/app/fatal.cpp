#include "app/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/desktop.h"

namespace tolva::app {

void fatal(std::string_view message) {
  const std::string text = "tolva: " + std::string(message);
  std::fprintf(stderr, "tolva: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  platform::fatalUI(text);
  // Other threads may be running: end at once, without static destructors.
  std::_Exit(1);
}

}  // namespace tolva::app

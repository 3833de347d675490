#include "app/fatal.h"

#include <cstdlib>
#include <string>

#include "platform/desktop.h"

namespace tolva::app {

void fatal(std::string_view message) {
  // The same words in both places; a console gets them as wide text, so
  // Korean shows whatever its code page.
  const std::string text = "tolva: " + std::string(message);
  platform::writeStandardError(text + "\n");
  platform::fatalUI(text);
  // Other threads may be running: end at once, without static destructors.
  std::_Exit(1);
}

}  // namespace tolva::app

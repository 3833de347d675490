/*
 * Copies argv into owned strings; a null entry becomes an empty string, so later arguments keep
 * their positions.
 */
#include <cstddef>

#include "platform/command_line.h"

namespace tolva::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(argc > 0 ? static_cast<std::size_t>(argc) : 0);
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return arguments;
}

}  // namespace tolva::platform

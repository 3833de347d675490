#pragma once
// The one way the program gives up: a line on standard error, the message
// box, and exit code 1.

#include <string_view>

namespace tolva::app {

[[noreturn]] void fatal(std::string_view message);

}  // namespace tolva::app

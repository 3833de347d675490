#pragma once
// Start-up: the command line, the shared state, the listener, and serving.

#include "app/version.h"

namespace tolva::app {

inline constexpr const char* kProductName = "tolva";

// Runs the program; returns only for the version and help requests (exit code 0).
// Every other way out ends the process: the watchdog (0) or `fatal` (1).
int run(int argc, char** argv);

}  // namespace tolva::app

#pragma once
// Starting other programs: the desktop helpers on systems other than Windows.

#include <optional>
#include <string>
#include <vector>

namespace tolva::platform {

// Starts the program (looked up on PATH when the name has no slash) with the
// arguments and does not wait for it; it is reaped in the background.
// False when it cannot be started.
bool spawnDetached(const std::vector<std::string>& argv);

// Runs the program, waits for it and collects its standard output.
// Nothing when it cannot be started; otherwise its exit status.
std::optional<int> runAndCapture(const std::vector<std::string>& argv, std::string& output);

// The full path of an executable found on PATH, or nothing.
std::optional<std::string> findOnPath(const std::string& name);

}  // namespace tolva::platform

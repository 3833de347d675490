#pragma once
// Starting other programs: the desktop helpers on systems other than Windows.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tolva::platform {

// Starts the program (looked up on PATH when the name has no slash) with the
// arguments and does not wait for it; it is reaped in the background.
// False when it cannot be started.
bool spawnDetached(const std::vector<std::string>& argv);

// How a started program was seen to end, watched for a while.
enum class LaunchOutcome {
  notStarted,    // it could not be started at all
  failed,        // it ended with a non-zero status or by a signal
  succeeded,     // it ended with status 0
  stillRunning,  // it runs on after `patience` (a browser itself, say)
};

// Starts the program like spawnDetached and watches it for at most
// `patience`; a program still running then is left to run and reaped in the
// background.
LaunchOutcome launchAndWatch(const std::vector<std::string>& argv, std::chrono::milliseconds patience);

// Runs the program, waits for it and collects its standard output.
// Nothing when it cannot be started; otherwise its exit status.
std::optional<int> runAndCapture(const std::vector<std::string>& argv, std::string& output);

// The full path of an executable found on PATH, or nothing.
std::optional<std::string> findOnPath(const std::string& name);

}  // namespace tolva::platform

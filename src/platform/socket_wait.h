#pragma once
// Waiting for input on a socket with a time limit, which the blocking reads
// of the HTTP layer cannot do by themselves.

#include <chrono>
#include <cstdint>

namespace tolva::platform {

enum class SocketWait {
  ready,     // input (or the peer's end of it) is there to read
  timedOut,  // nothing came within the time
  failed,    // the socket is unusable
};

// Waits until `socket` (the system's handle of a connected socket) has input
// or `timeout` has passed; a negative time waits for good.
SocketWait waitForInput(std::uintptr_t socket, std::chrono::milliseconds timeout);

}  // namespace tolva::platform

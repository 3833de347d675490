/*
 * Waits with poll until a socket has input, the timeout passes or the call fails; a negative
 * timeout waits without limit.
 */
#include <poll.h>

#include <cerrno>

#include "platform/socket_wait.h"

namespace tolva::platform {

SocketWait waitForInput(std::uintptr_t socket, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int wait = -1;
    if (timeout.count() >= 0) {
      // Rounded up: 0.3 ms left waits 1 ms, where truncation would give 0 and report timedOut
      // before the deadline.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      wait = left.count() <= 0
                 ? 0
                 : static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 1 << 30));
    }
    struct pollfd entry {};
    entry.fd = static_cast<int>(socket);
    entry.events = POLLIN;
    const int result = ::poll(&entry, 1, wait);
    if (result > 0) return (entry.revents & POLLNVAL) != 0 ? SocketWait::failed : SocketWait::ready;
    if (result == 0) return SocketWait::timedOut;
    // A signal ends poll with EINTR; the loop then waits only for what is left.
    if (errno != EINTR) return SocketWait::failed;
  }
}

}  // namespace tolva::platform

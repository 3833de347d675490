/*
 * Makes one WSAPoll call for input on a socket and maps its result to ready, timedOut or failed.
 */
#include <winsock2.h>

#include <algorithm>

#include "platform/socket_wait.h"

namespace tolva::platform {

SocketWait waitForInput(std::uintptr_t socket, std::chrono::milliseconds timeout) {
  WSAPOLLFD entry{};
  entry.fd = static_cast<SOCKET>(socket);
  entry.events = POLLRDNORM;
  // Every negative timeout becomes -1, which waits without limit; the cap keeps the cast to INT in
  // range.
  const INT wait = timeout.count() < 0
                       ? -1
                       : static_cast<INT>(std::min<std::chrono::milliseconds::rep>(timeout.count(), 1 << 30));
  const int result = ::WSAPoll(&entry, 1, wait);
  if (result > 0) return (entry.revents & POLLNVAL) != 0 ? SocketWait::failed : SocketWait::ready;
  if (result == 0) return SocketWait::timedOut;
  return SocketWait::failed;
}

}  // namespace tolva::platform

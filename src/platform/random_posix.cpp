/*
 * Fills the string from getrandom, looping because a call may deliver fewer bytes than asked or be
 * interrupted by a signal; a count of 0 makes no call.
 */
#include <sys/random.h>

#include <cerrno>

#include "platform/random.h"

namespace tolva::platform {

std::optional<std::string> secureRandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace tolva::platform

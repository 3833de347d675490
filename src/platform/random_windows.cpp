/*
 * Fills a string from the system's preferred random generator, in pieces because BCryptGenRandom
 * takes a 32-bit length. A count of zero gives an empty string without calling it.
 */
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <bcrypt.h>

#include <algorithm>
#include <limits>

#include "platform/random.h"

namespace tolva::platform {

std::optional<std::string> secureRandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    const ULONG chunk =
        static_cast<ULONG>(std::min<std::size_t>(count - filled, std::numeric_limits<ULONG>::max()));
    const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data() + filled), chunk,
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // Failure codes are negative; the partly filled string is then dropped.
    if (status < 0) return std::nullopt;
    filled += chunk;
  }
  return bytes;
}

}  // namespace tolva::platform

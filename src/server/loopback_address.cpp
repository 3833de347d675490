/*
 * Turns random bytes into a loopback host address, or into nothing when the caller must draw
 * again.
 */
#include "server/loopback_address.h"

namespace tolva::server {

std::optional<std::string> loopbackAddressFrom(std::string_view bytes) {
  if (bytes.size() < kLoopbackAddressBytes) return std::nullopt;
  const unsigned second = static_cast<unsigned char>(bytes[0]);
  const unsigned third = static_cast<unsigned char>(bytes[1]);
  // Byte 253 gives 254, while 254 wraps round to 1.
  const unsigned last = 1 + (static_cast<unsigned char>(bytes[2]) % 254);
  if (second == 0 && third == 0 && last == 1) return std::nullopt;
  return "127." + std::to_string(second) + "." + std::to_string(third) + "." + std::to_string(last);
}

}  // namespace tolva::server

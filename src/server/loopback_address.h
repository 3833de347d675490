#pragma once
// Which loopback address the viewer listens on. Browsers keep cookies by host
// and not by port, and all ports of one address are one site, so on
// 127.0.0.1 the access cookie would go to whatever listens on any other port
// there: a listener of another local user, named in a document's link. A
// random 127.X.Y.Z of each run is a host no document can name in advance;
// the cookie, set by that address, goes to it alone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::server {

// How many random bytes loopbackAddressFrom takes.
inline constexpr std::size_t kLoopbackAddressBytes = 3;

// The address the listener falls back to where no other loopback address
// can be bound (only 127.0.0.1 is routed on some systems).
inline constexpr std::string_view kFallbackLoopbackAddress = "127.0.0.1";

// "127.X.Y.Z" from three random bytes: X and Y as they are, Z in 1..254 (no
// network or broadcast-looking last part). Nothing when the bytes are too
// few or would give 127.0.0.1, which is not to be chosen: draw again.
std::optional<std::string> loopbackAddressFrom(std::string_view bytes);

}  // namespace tolva::server

#pragma once
// The limits the system puts on the process.

namespace tolva::platform {

// Raises the soft limit on open descriptors to the hard limit, as servers
// commonly do: each connection holds one, and with the usual soft limit of
// 1,024 about a thousand idle connections would stop all service. POSIX
// only (Windows has no such per-process limit on sockets); failures leave
// the limit as it was.
void raiseDescriptorLimit();

}  // namespace tolva::platform

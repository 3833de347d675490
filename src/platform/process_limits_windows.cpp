#include "platform/process_limits.h"

namespace tolva::platform {

// Sockets on Windows are not counted against a per-process descriptor limit.
void raiseDescriptorLimit() {}

}  // namespace tolva::platform

#pragma once
// Giving freed memory back to the system.

namespace tolva::platform {

// Returns the heap's free pages to the system. The C library keeps memory
// freed in small blocks for its next allocations; after a very large page
// that is hundreds of megabytes the process would otherwise keep for good.
// Costs a walk over the heap: call it after large pieces of work only.
void releaseFreeMemory();

}  // namespace tolva::platform

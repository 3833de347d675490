#ifdef _WIN32
#include <malloc.h>

#include "platform/memory.h"

namespace tolva::platform {

void releaseFreeMemory() {
  // Large blocks go back to the system when freed; this returns what the C
  // run-time heap keeps of the small ones.
  _heapmin();
}

}  // namespace tolva::platform
#endif

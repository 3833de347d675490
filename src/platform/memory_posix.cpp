#ifndef _WIN32
#include <cstdlib>  // defines __GLIBC__ on glibc

#include "platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tolva::platform {

void releaseFreeMemory() {
#if defined(__GLIBC__)
  // Gives back the free pages of every arena, not only those at the top.
  malloc_trim(0);
#endif
}

}  // namespace tolva::platform
#endif

#include <sys/resource.h>

#include <initializer_list>

#include "platform/process_limits.h"

namespace tolva::platform {

void raiseDescriptorLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  const rlim_t wanted = limit.rlim_max;
  limit.rlim_cur = wanted;
  if (::setrlimit(RLIMIT_NOFILE, &limit) == 0 || wanted != RLIM_INFINITY) return;
  // An unlimited hard limit is more than some systems take as a soft one.
  for (const rlim_t fallback : {rlim_t{1} << 20, rlim_t{1} << 16}) {
    limit.rlim_cur = fallback;
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) return;
  }
}

}  // namespace tolva::platform

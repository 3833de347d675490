/*
 * Judges containment by real locations: reachOf resolves the path and opensInside the folder
 * before the two are compared, so a link leading out of the folder counts as outside.
 */
#include "server/containment.h"

#include "platform/real_path.h"

namespace tolva::server {

Reach reachOf(const std::string& folder, const std::string& path) {
  const platform::RealPath real = platform::realPath(path);
  switch (real.failure) {
    case platform::RealPath::Failure::none:
      break;
    case platform::RealPath::Failure::loop:
    case platform::RealPath::Failure::nameTooLong:
      return Reach::outside;
    case platform::RealPath::Failure::missing:
    case platform::RealPath::Failure::other:
      return Reach::unknown;
  }
  return opensInside(folder, real.path) ? Reach::inside : Reach::outside;
}

bool opensInside(const std::string& folder, const std::string& location) {
  const platform::RealPath real = platform::realPath(folder);
  // A folder that cannot be resolved contains nothing; `location` is compared as given, so it must
  // already be real.
  return real.failure == platform::RealPath::Failure::none && platform::liesWithin(location, real.path);
}

}  // namespace tolva::server

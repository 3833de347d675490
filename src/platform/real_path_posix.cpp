/*
 * Resolves links through realpath and sorts its errno values into the failures of RealPath.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/real_path.h"

namespace tolva::platform {

RealPath realPath(const std::string& path) {
  RealPath result;
  // c_str() ends at the first NUL, so a path containing one would resolve as a shorter, different
  // path.
  if (path.empty() || path.find('\0') != std::string::npos) {
    result.failure = RealPath::Failure::missing;
    return result;
  }
  // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (resolved) {
    result.path = resolved.get();
    return result;
  }
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      result.failure = RealPath::Failure::missing;
      break;
    case ELOOP:
      result.failure = RealPath::Failure::loop;
      break;
    case ENAMETOOLONG:
      result.failure = RealPath::Failure::nameTooLong;
      break;
    default:
      result.failure = RealPath::Failure::other;
  }
  return result;
}

bool isReparsePoint(const std::string&) {
  return false;
}

}  // namespace tolva::platform

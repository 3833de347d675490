#pragma once
// Where a path really leads: every link resolved, as the system opens it.
// The server answers only for files whose real location lies inside the
// real location of the document's folder.

#include <string>
#include <string_view>

namespace tolva::platform {

struct RealPath {
  enum class Failure {
    none,         // `path` holds the real location
    missing,      // the path, or a folder on it, does not exist (a dangling link too)
    loop,         // links lead round in a circle, or too many deep
    nameTooLong,  // a name or the whole path is longer than the system takes
    other,        // anything else (no permission to look, ...)
  };
  std::string path;  // absolute, cleaned, native flavour; empty on failure
  Failure failure = Failure::none;
};

// The real location of a file or folder: realpath on POSIX systems, the
// final path of the opened file or folder on Windows.
RealPath realPath(const std::string& path);

// Whether the name is a redirection that the standard library may not call
// a link: on Windows any reparse point (junctions and mount points as well
// as symbolic links); elsewhere never, since links there are symbolic links.
bool isReparsePoint(const std::string& path);

// Whether the real location `path` is `folder` itself or lies below it (both
// real locations of the native flavour, compared byte for byte).
bool liesWithin(std::string_view path, std::string_view folder);

}  // namespace tolva::platform

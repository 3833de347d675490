#pragma once
// Links in the document's folder may point anywhere; only what really lies
// inside the folder is answered. The document itself (the path "/") is the
// one exception: it may be a link to anywhere.

#include <string>

namespace tolva::server {

enum class Reach {
  inside,   // the real location lies inside the folder's real location
  outside,  // outside it, or a link loop or a name too long: answered as missing
  unknown,  // nothing there (yet), or not to be looked at: opening it will tell
};

// Where `path`, a path below `folder` that resolve gave, really leads.
Reach reachOf(const std::string& folder, const std::string& path);

// Whether `location`, the real location of an opened file, lies inside `folder`.
bool opensInside(const std::string& folder, const std::string& location);

}  // namespace tolva::server

/*
 * Sends each request to one handler chosen by its cleaned path. Redirects are settled first, so a
 * handler only sees a path already in canonical form. Routes are kept in the order added and
 * scanned in full for prefixes, with an exact match ending the search.
 */
#include "http/router.h"

#include "http/escaping.h"
#include "http/responses.h"
#include "platform/paths.h"

namespace tolva::http {

namespace {

// The canonical form of a request path: rooted, cleaned, and keeping a
// trailing slash (a folder-like path stays one).
std::string canonicalPath(std::string_view path) {
  if (path.empty()) return "/";
  std::string rooted(path);
  if (rooted.front() != '/') rooted.insert(0, "/");
  std::string cleaned = platform::cleanUrlPath(rooted);
  // Restores the slash if cleaning removed it; the root is left out, as it would become "//".
  if (rooted.back() == '/' && cleaned != "/") cleaned += "/";
  return cleaned;
}

std::string withQuery(std::string location, const Request& request) {
  if (!request.rawQuery.empty()) location += "?" + request.rawQuery;
  return location;
}

}  // namespace

void Router::handle(std::string pattern, Handler handler) {
  routes_.push_back(Route{std::move(pattern), std::move(handler)});
}

void Router::serve(Response& response, const Request& request) const {
  const std::string path = canonicalPath(request.path);

  // "/tree" with only "/tree/" registered leads to the folder-like route.
  bool exact = false, slashed = false;
  for (const Route& route : routes_) {
    if (route.pattern == path) exact = true;
    // For path "/tree" (5 characters) this accepts only the 6-character pattern "/tree/".
    if (route.pattern.size() == path.size() + 1 && route.pattern.back() == '/' &&
        route.pattern.compare(0, path.size(), path) == 0) {
      slashed = true;
    }
  }
  // Tested before the canonical check so that "/x/../tree" reaches "/tree/" in one redirect, not
  // two. An exact "/tree" route takes precedence.
  if (slashed && !exact) {
    redirect(response, request, withQuery(escapeUrlPath(path + "/"), request), 307);
    return;
  }
  if (path != request.path) {
    redirect(response, request, withQuery(escapeUrlPath(path), request), 307);
    return;
  }

  const Route* best = nullptr;
  for (const Route& route : routes_) {
    if (route.pattern == path) {
      best = &route;
      break;
    }
    // The strict comparison leaves the earlier of two identical prefixes in place; with "/" and
    // "/a/", the path "/a/b" goes to "/a/".
    if (!route.pattern.empty() && route.pattern.back() == '/' && path.starts_with(route.pattern) &&
        (best == nullptr || route.pattern.size() > best->pattern.size())) {
      best = &route;
    }
  }
  if (best == nullptr) {
    writeError(response, 404, "404 page not found");
    return;
  }
  best->handler(response, request);
}

}  // namespace tolva::http

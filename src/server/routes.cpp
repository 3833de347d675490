/*
 * Builds the single handler that stands between the listener and the endpoints. A request passes
 * the Host check first, and only then does the router choose an endpoint; the open, pick and theme
 * routes add three header checks of their own. The handlers keep references to the server, the
 * heartbeat and the retry counter, so these must outlive the returned handler.
 */
#include "server/routes.h"

#include <memory>

#include "http/responses.h"
#include "http/router.h"
#include "text/utf8.h"

namespace tolva::server {
namespace {

// The endpoints that change the theme or the document, or open a dialog, are
// for the page's own script and for the user's own navigations only.
http::Handler viewerOnly(http::Handler handler, std::uint16_t port) {
  return [handler = std::move(handler), port](http::Response& response, const http::Request& request) {
    if (fromAnotherSite(request) || embeddedInADocument(request) || fromAnotherOrigin(request, port)) {
      http::writeError(response, 403, "403 Forbidden");
      return;
    }
    handler(response, request);
  };
}

}  // namespace

bool hostAllowed(const http::Request& request, std::uint16_t port) {
  const std::optional<std::string_view> host = request.header("Host");
  if (!host) return true;
  const std::string lowered = text::asciiLower(*host);
  const std::size_t colon = lowered.rfind(':');
  // The port must be written out: with port 8080, "LocalHost:8080" passes, while "localhost" and
  // "localhost:80" are refused.
  if (colon == std::string::npos ||
      lowered.compare(colon + 1, std::string::npos, std::to_string(port)) != 0) {
    return false;
  }
  const std::string_view name = std::string_view(lowered).substr(0, colon);
  return name == "127.0.0.1" || name == "localhost";
}

bool embeddedInADocument(const http::Request& request) {
  const std::optional<std::string_view> destination = request.header("Sec-Fetch-Dest");
  if (!destination) return false;
  const std::string lowered = text::asciiLower(*destination);
  return lowered != "empty" && lowered != "document";
}

bool fromAnotherOrigin(const http::Request& request, std::uint16_t port) {
  const std::optional<std::string_view> origin = request.header("Origin");
  if (!origin) return false;
  const std::string lowered = text::asciiLower(*origin);
  const std::string portText = std::to_string(port);
  return lowered != "http://127.0.0.1:" + portText && lowered != "http://localhost:" + portText;
}

bool fromAnotherSite(const http::Request& request) {
  const std::optional<std::string_view> site = request.header("Sec-Fetch-Site");
  if (!site) return false;
  // The values left over pass: "same-origin" for the page's own requests and "none" for an address
  // the user typed or a bookmark.
  const std::string lowered = text::asciiLower(*site);
  return lowered == "cross-site" || lowered == "same-site";
}

http::Handler buildRoutes(Server& server, Heartbeat& heartbeat, RetryStamps& retries,
                          const SettingsHooks& hooks, std::uint16_t port) {
  // Shared with the returned lambda, so the router lives as long as any copy of that handler.
  auto router = std::make_shared<http::Router>();
  router->handle("/__tolva/assets/", assetHandler());
  router->handle("/__tolva/open", viewerOnly(openRecentHandler(server, hooks), port));
  router->handle("/__tolva/pick", viewerOnly(pickFileHandler(server, hooks), port));
  router->handle("/__tolva/status", statusHandler(server, heartbeat));
  router->handle("/__tolva/theme", viewerOnly(setThemeHandler(server, hooks), port));
  router->handle("/", rootHandler(server, retries, hooks));
  return [router, port](http::Response& response, const http::Request& request) {
    if (!hostAllowed(request, port)) {
      http::writeError(response, 403, "403 Forbidden");
      return;
    }
    router->serve(response, request);
  };
}

}  // namespace tolva::server

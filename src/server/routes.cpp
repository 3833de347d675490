/*
 * Builds the one handler that stands before all endpoints and decides which requests reach them. A
 * request passes the host check first, then checkAccess, and only a granted one gets to the
 * router. There the endpoints wrapped in viewerOnly also ask for the endpoint token and for
 * headers that fit the viewer's own use.
 */
#include "server/routes.h"

#include <memory>

#include "http/query.h"
#include "http/request_target.h"
#include "http/responses.h"
#include "http/router.h"
#include "text/utf8.h"

namespace tolva::server {
namespace {

// The endpoints that change the theme or the document, or open a dialog, are
// for the page's own script and for the user's own navigations only.
http::Handler viewerOnly(http::Handler handler, std::string token, std::string authority) {
  return [handler = std::move(handler), token = std::move(token), authority = std::move(authority)](
             http::Response& response, const http::Request& request) {
    // The token is required of every request. The other three tests judge headers that a client
    // may leave out, and an absent header passes.
    if (lacksEndpointToken(request, token) || fromAnotherSite(request) || embeddedInADocument(request) ||
        fromAnotherOrigin(request, authority)) {
      http::writeError(response, 403, "403 Forbidden");
      return;
    }
    handler(response, request);
  };
}

}  // namespace

bool namesThisServer(std::string_view given, std::string_view authority) {
  return text::asciiLower(given) == text::asciiLower(authority);
}

// Returns 0 to let the request through, 403 for a single Host that names another server, and 400
// for a missing or repeated Host or an absolute target that disagrees.
int hostRefusal(const http::Request& request, std::string_view authority) {
  std::optional<std::string_view> host;
  for (const http::Header& header : request.headers) {
    if (!http::sameHeaderName(header.name, "Host")) continue;
    // A second Host is refused even when it repeats the first value.
    if (host) return 400;
    host = header.value;
  }
  if (!host) return 400;
  if (const std::optional<std::string_view> target = http::absoluteFormAuthority(request.target)) {
    if (!namesThisServer(*target, authority) || !namesThisServer(*host, authority)) return 400;
  }
  return namesThisServer(*host, authority) ? 0 : 403;
}

bool lacksEndpointToken(const http::Request& request, std::string_view token) {
  if (const std::optional<std::string_view> sent = request.header(kEndpointTokenHeader)) {
    // A wrong token in the header is not final: the query parameter is still tried.
    if (sameSecret(*sent, token)) return false;
  }
  const http::QueryValues query = http::QueryValues::parse(request.rawQuery);
  // The has test comes first, so an absent parameter is never compared with the token.
  return !(query.has(kEndpointTokenParameter) && sameSecret(query.first(kEndpointTokenParameter), token));
}

bool embeddedInADocument(const http::Request& request) {
  const std::optional<std::string_view> destination = request.header("Sec-Fetch-Dest");
  if (!destination) return false;
  const std::string lowered = text::asciiLower(*destination);
  // Browsers send "empty" for script requests and "document" for top-level navigation; values such
  // as "iframe" or "image" count as embedded.
  return lowered != "empty" && lowered != "document";
}

bool fromAnotherOrigin(const http::Request& request, std::string_view authority) {
  const std::optional<std::string_view> origin = request.header("Origin");
  if (!origin) return false;
  constexpr std::string_view kScheme = "http://";
  const std::string lowered = text::asciiLower(*origin);
  // An origin of "null" lacks the scheme and so counts as another origin, as does any https one.
  return !std::string_view(lowered).starts_with(kScheme) ||
         !namesThisServer(std::string_view(lowered).substr(kScheme.size()), authority);
}

bool fromAnotherSite(const http::Request& request) {
  const std::optional<std::string_view> site = request.header("Sec-Fetch-Site");
  if (!site) return false;
  const std::string lowered = text::asciiLower(*site);
  // The values "same-origin" and "none", the latter sent for addresses the user typed, pass.
  return lowered == "cross-site" || lowered == "same-site";
}

http::Handler buildRoutes(Server& server, Heartbeat& heartbeat, RetryStamps& retries,
                          const SettingsHooks& hooks, const AccessSecrets& secrets, std::string_view address,
                          std::uint16_t port, std::function<void()> whenKeyUsed) {
  auto router = std::make_shared<http::Router>();
  const std::string& token = secrets.endpointToken;
  std::string authority = std::string(address) + ":" + std::to_string(port);
  router->handle("/__tolva/assets/", assetHandler());
  router->handle("/__tolva/open", viewerOnly(openRecentHandler(server, hooks), token, authority));
  router->handle("/__tolva/pick", viewerOnly(pickFileHandler(server, hooks), token, authority));
  router->handle("/__tolva/status", statusHandler(server, heartbeat));
  router->handle("/__tolva/theme", viewerOnly(setThemeHandler(server, hooks), token, authority));
  // This handler keeps references to server and retries, so both must outlive the returned
  // handler.
  router->handle("/", rootHandler(server, retries, hooks));
  // The authority is moved only here, after each viewerOnly wrapper has taken its own copy.
  return [router, key = secrets.key, authority = std::move(authority), port,
          whenKeyUsed = std::move(whenKeyUsed)](http::Response& response, const http::Request& request) {
    if (const int refusal = hostRefusal(request, authority)) {
      http::writeError(response, refusal, refusal == 403 ? "403 Forbidden" : "400 Bad Request");
    } else {
      switch (checkAccess(request, key, port)) {
        case Access::granted:
          router->serve(response, request);
          break;
        case Access::keyInQuery:
          // A request carrying the key is answered here and does not reach the router.
          grantAccess(response, request, key, port);
          if (whenKeyUsed) whenKeyUsed();
          break;
        case Access::refused:
          refuseAccess(response);
          break;
      }
    }
  };
}

}  // namespace tolva::server

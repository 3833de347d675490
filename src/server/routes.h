#pragma once
// The route table and the request checks in front of it.

#include <cstdint>
#include <functional>
#include <string_view>

#include "http/request.h"
#include "http/response.h"
#include "server/access_key.h"
#include "server/handlers.h"

namespace tolva::server {

// The one handler the listener serves: the Host check, the access check
// (the key or its cookie), then the router with the program's six routes.
// `address` and `port` are where the listener listens. `whenKeyUsed` is
// called (on a connection's thread) each time a request brings the key, so
// that whatever led the browser to it can go.
http::Handler buildRoutes(Server& server, Heartbeat& heartbeat, RetryStamps& retries,
                          const SettingsHooks& hooks, const AccessSecrets& secrets, std::string_view address,
                          std::uint16_t port, std::function<void()> whenKeyUsed = {});

// The request header and the query parameter that carry the endpoint token.
inline constexpr std::string_view kEndpointTokenHeader = "X-Tolva-Token";
inline constexpr std::string_view kEndpointTokenParameter = "token";

// `authority` below is this server's own "ADDRESS:PORT", the address it
// listens on (see loopback_address.h).

// 0 when the request names this server, else the status to refuse it with:
// 400 without exactly one Host header, or with an absolute-form target whose
// authority is not ours; 403 for a Host other than our authority. Otherwise a
// page of any site could read the document's folder through DNS rebinding.
// No other name is taken: the access cookie is sent only to our address.
int hostRefusal(const http::Request& request, std::string_view authority);

// Whether `given` ("host:port") is our authority, in any letter case.
bool namesThisServer(std::string_view given, std::string_view authority);

// The checks in front of the theme, open and pick endpoints: a request that
// any of them finds is refused with 403, since it may not change the theme
// or the document, nor open a dialog.

// No endpoint token (the header or the query parameter): only the viewer's
// own pages know it, so a document's links, prefetches or refreshes lack it.
bool lacksEndpointToken(const http::Request& request, std::string_view token);

// The second line, for browsers' own marks of where a request came from.
// Requests without these headers pass.

// Sec-Fetch-Site "cross-site" or "same-site": another site made the browser send it.
bool fromAnotherSite(const http::Request& request);
// Sec-Fetch-Dest other than "empty" (the page script's fetch) or "document"
// (a navigation the user made): an image, frame, script or the like in a
// document made the browser ask.
bool embeddedInADocument(const http::Request& request);
// An Origin other than this server's own ("http://" and our authority),
// "null" included.
bool fromAnotherOrigin(const http::Request& request, std::string_view authority);

}  // namespace tolva::server

#pragma once
// The route table and the request checks in front of it.

#include <cstdint>
#include <string_view>

#include "http/request.h"
#include "http/response.h"
#include "server/handlers.h"

namespace tolva::server {

// The one handler the listener serves: the Host check, then the router with
// the program's six routes.
http::Handler buildRoutes(Server& server, Heartbeat& heartbeat, RetryStamps& retries,
                          const SettingsHooks& hooks, std::uint16_t port);

// True unless the request names a host other than this server: a Host header,
// when present, must be 127.0.0.1 or localhost with our port. Otherwise a page
// of any site could read the document's folder through DNS rebinding.
bool hostAllowed(const http::Request& request, std::uint16_t port);

// The checks in front of the theme, open and pick endpoints: a request that
// any of them finds is refused with 403, since it may not change the theme
// or the document, nor open a dialog. Requests without these headers (not
// from a browser) pass.

// Sec-Fetch-Site "cross-site" or "same-site": another site made the browser send it.
bool fromAnotherSite(const http::Request& request);
// Sec-Fetch-Dest other than "empty" (the page script's fetch) or "document"
// (a navigation the user made): an image, frame, script or the like in a
// document made the browser ask.
bool embeddedInADocument(const http::Request& request);
// An Origin other than this server's own (http://127.0.0.1 or localhost with
// our port), "null" included.
bool fromAnotherOrigin(const http::Request& request, std::uint16_t port);

}  // namespace tolva::server

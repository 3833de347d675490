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
http::Handler buildRoutes(Server& server, LiveCounters& counters, const SettingsHooks& hooks,
                          std::uint16_t port);

// True unless the request names a host other than this server: a Host header,
// when present, must be 127.0.0.1 or localhost with our port. Otherwise a page
// of any site could read the document's folder through DNS rebinding.
bool hostAllowed(const http::Request& request, std::uint16_t port);

// True for requests another site made the browser send (Sec-Fetch-Site
// "cross-site" or "same-site"); such requests may not change the document
// or the theme, nor open a dialog.
bool fromAnotherSite(const http::Request& request);

}  // namespace tolva::server

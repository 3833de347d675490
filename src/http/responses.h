#pragma once
// Small standard answers shared by all handlers.

#include <string_view>

#include "http/request.h"
#include "http/response.h"

namespace tolva::http {

// A plain-text error: the status, "Content-Type: text/plain; charset=utf-8",
// "X-Content-Type-Options: nosniff", any length header dropped, and the
// message followed by a line feed as the body.
void writeError(Response& response, int status, std::string_view message);

// A redirect: "Location" set to the target; for GET and HEAD also
// "Content-Type: text/html; charset=utf-8", and for GET a one-line body
// "<a href=\"TARGET\">STATUS TEXT</a>.\n" with the target HTML-escaped.
// A relative target is kept as given (the browser resolves it).
void redirect(Response& response, const Request& request, std::string_view location, int status);

}  // namespace tolva::http

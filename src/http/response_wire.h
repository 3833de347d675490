#pragma once
// The bytes of a response's status line and headers.

#include <string>
#include <string_view>

#include "http/response.h"

namespace tolva::http {

struct WireOptions {
  bool head = false;             // a HEAD request: no body, the length kept
  bool close = false;            // the connection closes after this response
  bool keepAliveHeader = false;  // an HTTP/1.0 client asked for keep-alive
  std::string_view date;         // the Date value, unless the handler set one
  bool chunked = false;          // a produced body goes in chunks (else up to the close)
};

// Appends the status line and the headers, ending in the blank line, to `out`.
// Sets Content-Length from the body (a streamed body's length; for HEAD a
// length the handler set wins; a produced body has none, but
// "Transfer-Encoding: chunked" when `chunked`),
// none for 1xx, 204 and 304; a missing Content-Type is sniffed from a
// non-empty body; "X-Content-Type-Options: nosniff" on every response and
// "X-Frame-Options: DENY" on every HTML one, unless the handler set them;
// CR and LF in values become spaces.
void appendResponseHead(std::string& out, Response& response, const WireOptions& options);

// Whether the response with this status carries a body at all.
bool statusAllowsBody(int status);

}  // namespace tolva::http

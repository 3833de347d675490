#pragma once
// Conditional requests: If-Match, If-Unmodified-Since, If-None-Match,
// If-Modified-Since and If-Range, evaluated in the standard order.

#include <chrono>
#include <optional>
#include <string_view>

#include "http/request.h"
#include "http/response.h"

namespace tolva::http {

enum class Precondition { proceed, notModified, failed };

struct PreconditionResult {
  Precondition outcome = Precondition::proceed;
  // The Range header still in force: empty when absent or when If-Range did not match.
  std::string_view range;
};

// Checks the request's conditions against the "Etag" the handler set on the
// response and the modification time (nothing: no time known).
PreconditionResult checkPreconditions(const Request& request, const Response& response,
                                      std::optional<std::chrono::system_clock::time_point> modified);

// True when a GET or HEAD carries an If-Modified-Since at or after the time.
bool isNotModifiedSince(const Request& request,
                        std::optional<std::chrono::system_clock::time_point> modified);

// Turns the response into a 304: drops the type, the length and the encoding,
// and Last-Modified when an Etag is set.
void writeNotModified(Response& response);

// The first entity tag at the start of the text (W/"x" or "x") and the text after it.
struct ScannedEtag {
  std::string_view etag;  // empty when there is no valid tag
  std::string_view rest;
};
ScannedEtag scanEtag(std::string_view text);

}  // namespace tolva::http

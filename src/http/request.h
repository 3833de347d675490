#pragma once
// An HTTP request as handlers see it: parsed once by the connection, read-only after.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::http {

struct Header {
  std::string name;
  std::string value;
};

struct Request {
  std::string method;    // as sent, e.g. "GET"; every method reaches the handlers
  std::string target;    // the request target as sent (path and query, still encoded)
  std::string path;      // the target's path, percent-decoded
  std::string rawQuery;  // the part after "?", undecoded; empty when none
  std::vector<Header> headers;
  // No body: no handler reads one, so the connection skips or refuses it.

  // First value of the header with this name (compared without regard to case).
  std::optional<std::string_view> header(std::string_view name) const;
};

// Case-insensitive comparison of ASCII header names.
bool sameHeaderName(std::string_view a, std::string_view b);

}  // namespace tolva::http

#pragma once
// The request target of a request line, split and decoded.

#include <optional>
#include <string>
#include <string_view>

namespace tolva::http {

struct RequestTarget {
  std::string path;      // percent-decoded, begins with "/"
  std::string rawQuery;  // after the first "?", undecoded
};

// Accepts the origin form ("/a/b?q") and the absolute form
// ("http://host/a?q", giving "/a"). Nothing for any other form, for a
// malformed percent escape, a control character, or a NUL byte once decoded.
// ("*" of "OPTIONS *" is left to the caller.)
std::optional<RequestTarget> parseRequestTarget(std::string_view target);

// The authority ("host:port") of an absolute-form target as sent, "" for an
// absolute-form target with an empty one, nothing for the origin form.
std::optional<std::string_view> absoluteFormAuthority(std::string_view target);

}  // namespace tolva::http

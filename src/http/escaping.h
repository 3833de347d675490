#pragma once
// Escaping for the HTML and the URLs the HTTP layer writes itself.

#include <string>
#include <string_view>

namespace tolva::http {

// Escapes &, <, >, " and ' for use in HTML text and attribute values.
std::string escapeHtml(std::string_view text);

// Escapes a URL path: letters, digits, "-_.~" and "$&+,/:;=@" stay, every
// other byte (including "?", "#", "%", space and non-ASCII) becomes "%XX".
std::string escapeUrlPath(std::string_view path);

// Percent-encodes the bytes outside printable ASCII, keeping the rest as given
// (for Location values that may already be partly encoded).
std::string escapeNonAscii(std::string_view text);

}  // namespace tolva::http

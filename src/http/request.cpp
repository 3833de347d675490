/*
 * Looks up request headers by name, folding only ASCII letters so that the locale plays no part.
 */
#include "http/request.h"

namespace tolva::http {

namespace {

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool sameHeaderName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

std::optional<std::string_view> Request::header(std::string_view name) const {
  for (const Header& h : headers) {
    // The view points into this request's header list, so it must not outlive or survive changes
    // to it.
    if (sameHeaderName(h.name, name)) return std::string_view(h.value);
  }
  return std::nullopt;
}

}  // namespace tolva::http

/*
 * Splits a request target into a decoded path and a still encoded query, from a target that begins
 * with "/" or one with a scheme and authority. Both public functions use the same helper to
 * recognise the second form, so they agree on what counts as one. The authority is a view into the
 * caller's text, while the parsed result owns its strings.
 */
#include "http/request_target.h"

#include "text/percent_encoding.h"

namespace tolva::http {

namespace {

bool isSchemeChar(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The path-and-query part of an absolute-form target ("" when the target
// has no path), or nothing when the target has no scheme and authority.
std::optional<std::string_view> pathOfAbsoluteForm(std::string_view target) {
  const std::size_t colon = target.find("://");
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!isSchemeChar(target[i], i == 0)) return std::nullopt;
  }
  const std::string_view afterScheme = target.substr(colon + 3);
  const std::size_t pathStart = afterScheme.find_first_of("/?");
  if (pathStart == std::string_view::npos) return std::string_view();
  return afterScheme.substr(pathStart);
}

}  // namespace

std::optional<std::string_view> absoluteFormAuthority(std::string_view target) {
  if (target.empty() || target.front() == '/' || !pathOfAbsoluteForm(target)) return std::nullopt;
  const std::string_view afterScheme = target.substr(target.find("://") + 3);
  return afterScheme.substr(0, afterScheme.find_first_of("/?"));
}

std::optional<RequestTarget> parseRequestTarget(std::string_view target) {
  for (const char c : target) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return std::nullopt;
  }
  std::string_view pathAndQuery = target;
  if (target.empty() || target.front() != '/') {
    const auto absolute = pathOfAbsoluteForm(target);
    if (!absolute) return std::nullopt;
    pathAndQuery = *absolute;
  }
  // Split before decoding, so that an escaped "?" stays in the path: "/a%3Fb?c" gives the path
  // "/a?b" and the query "c".
  const std::size_t question = pathAndQuery.find('?');
  auto path = text::percentDecode(pathAndQuery.substr(0, question), false);
  // "%00" passes the loop above as three printable characters and becomes a NUL only here.
  if (!path || path->find('\0') != std::string::npos) return std::nullopt;
  RequestTarget parsed;
  parsed.path = path->empty() ? std::string("/") : std::move(*path);
  if (question != std::string_view::npos) parsed.rawQuery = std::string(pathAndQuery.substr(question + 1));
  return parsed;
}

}  // namespace tolva::http

#include "server/access_key.h"

#include "http/escaping.h"
#include "http/query.h"
#include "http/responses.h"
#include "text/html_escape.h"
#include "text/percent_encoding.h"
#include "text/utf8.h"

namespace tolva::server {
namespace {

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether any Cookie header holds a cookie of this name with the key as its
// value. Every cookie of that name is tried: a browser may send an old one
// of an earlier viewer on the same port beside ours.
bool carriesCookie(const http::Request& request, std::string_view name, std::string_view key) {
  bool found = false;
  for (const http::Header& header : request.headers) {
    if (!http::sameHeaderName(header.name, "Cookie")) continue;
    std::string_view rest = header.value;
    while (!rest.empty()) {
      const std::size_t semicolon = rest.find(';');
      const std::string_view pair = trimSpaces(rest.substr(0, semicolon));
      rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
      const std::size_t eq = pair.find('=');
      if (eq == std::string_view::npos || trimSpaces(pair.substr(0, eq)) != name) continue;
      // No early return: every candidate costs the same comparison.
      found = sameSecret(trimSpaces(pair.substr(eq + 1)), key) || found;
    }
  }
  return found;
}

// Whether the request came from a page of another origin (or a local file),
// as far as the browser says: a missing header counts as our own.
bool arrivesFromElsewhere(const http::Request& request) {
  const std::optional<std::string_view> site = request.header("Sec-Fetch-Site");
  if (!site) return false;
  const std::string lowered = text::asciiLower(*site);
  return lowered != "none" && lowered != "same-origin";
}

// 200 with a page that moves on to `location` (no script: a meta refresh).
void writeMovingPage(http::Response& response, const std::string& location) {
  std::string body =
      "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0;url=";
  text::appendHtmlEscaped(body, location, text::kServerText);
  body += "\">\n<title>tolva</title>\n<a href=\"";
  text::appendHtmlEscaped(body, location, text::kServerText);
  body += "\">tolva 문서 열기</a>\n";
  response.setStatus(200);
  response.setHeader("Content-Type", "text/html; charset=utf-8");
  response.setHeader("Content-Security-Policy", "default-src 'none'");
  response.setHeader("X-Frame-Options", "DENY");
  response.setHeader("X-Content-Type-Options", "nosniff");
  // The address it was asked at holds the key: not for the next page's Referer.
  response.setHeader("Referrer-Policy", "no-referrer");
  response.setBody(std::move(body));
}

}  // namespace

std::string accessCookieName(std::uint16_t port) {
  return "tolva-" + std::to_string(port);
}

std::string openingAddress(std::string_view address, std::uint16_t port, std::string_view key) {
  std::string opening = "http://";
  opening += address;
  opening += ':' + std::to_string(port) + "/?";
  opening += kAccessKeyParameter;
  opening += '=';
  opening += key;
  return opening;
}

Access checkAccess(const http::Request& request, std::string_view key, std::uint16_t port) {
  const http::QueryValues query = http::QueryValues::parse(request.rawQuery);
  if (query.has(kAccessKeyParameter) && sameSecret(query.first(kAccessKeyParameter), key)) {
    return Access::keyInQuery;
  }
  return carriesCookie(request, accessCookieName(port), key) ? Access::granted : Access::refused;
}

void grantAccess(http::Response& response, const http::Request& request, std::string_view key,
                 std::uint16_t port) {
  std::string cookie = accessCookieName(port);
  cookie += '=';
  cookie += key;
  cookie += "; HttpOnly; SameSite=Strict; Path=/";
  response.setHeader("Set-Cookie", std::move(cookie));
  response.setHeader("Cache-Control", "no-store");
  // A path that begins "//" would be read by the browser as the address of
  // another host ("//host/"): the viewer's own path has one slash there.
  std::string_view path = request.path;
  while (path.size() > 1 && path[1] == '/') path.remove_prefix(1);
  std::string location = http::escapeUrlPath(path);
  const std::string rest = queryWithoutKey(request.rawQuery);
  if (!rest.empty()) location += "?" + rest;
  if (arrivesFromElsewhere(request)) {
    writeMovingPage(response, location);
    return;
  }
  // 307 repeats the request as it was, whatever its method.
  http::redirect(response, request, location, 307);
}

void refuseAccess(http::Response& response) {
  // "Access denied: open the address tolva opened in the browser or printed."
  http::writeError(response, 403,
                   "403 접근 거부: tolva가 브라우저로 연 주소나 화면에 출력한 주소로 접속하세요.");
}

std::string queryWithoutKey(std::string_view rawQuery) {
  std::string kept;
  while (!rawQuery.empty()) {
    const std::size_t amp = rawQuery.find('&');
    const std::string_view pair = rawQuery.substr(0, amp);
    rawQuery = amp == std::string_view::npos ? std::string_view() : rawQuery.substr(amp + 1);
    const std::optional<std::string> name = text::percentDecode(pair.substr(0, pair.find('=')), true);
    if (pair.empty() || (name && *name == kAccessKeyParameter)) continue;
    if (!kept.empty()) kept += '&';
    kept += pair;
  }
  return kept;
}

bool sameSecret(std::string_view given, std::string_view secret) {
  if (given.size() != secret.size()) return false;
  unsigned difference = 0;
  for (std::size_t i = 0; i < secret.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(secret[i]);
  }
  return difference == 0;
}

}  // namespace tolva::server

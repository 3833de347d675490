#pragma once
// Who may talk to the viewer: the browser it opened. At start-up the viewer
// makes a secret key and opens the browser at an address that carries it;
// the first request with the key gets it back as a cookie of this viewer's
// port, and every later request must carry that cookie (or the key again).
// Other local users, other sites and the folder's own files (sandboxed, so
// they send no cookie) are refused.

#include <cstdint>
#include <string>
#include <string_view>

#include "http/request.h"
#include "http/response.h"

namespace tolva::server {

// The process's two secrets, each 32 lower-case hex digits of 16 random bytes.
struct AccessSecrets {
  std::string key;            // in the opened address, then the cookie's value
  std::string endpointToken;  // known only to the viewer's own pages (see routes.h)
};

// The query parameter of the opened address that carries the key.
inline constexpr std::string_view kAccessKeyParameter = "key";

// "tolva-PORT": cookies ignore ports, so two viewers at once need two names.
std::string accessCookieName(std::uint16_t port);

// The address the browser is opened at: "http://ADDRESS:PORT/?key=KEY", with
// the address and port the listener listens on.
std::string openingAddress(std::string_view address, std::uint16_t port, std::string_view key);

enum class Access {
  granted,     // the request carries this viewer's cookie
  keyInQuery,  // the request carries the key: answer it with grantAccess
  refused,     // neither: answer it with refuseAccess
};
Access checkAccess(const http::Request& request, std::string_view key, std::uint16_t port);

// Sets the cookie (HttpOnly, SameSite=Strict, Path=/) and sends the browser
// on to the same path and the rest of the query, without the key, so the key
// does not stay in the address bar or the history. A request the browser
// made itself or from our own origin (Sec-Fetch-Site "none" or
// "same-origin", or none given) gets a 307. One that came from elsewhere
// (the private local page the browser may be opened at is another site)
// gets a tiny page that moves on by itself: a redirect would stay part of
// that cross-site navigation, which sends no SameSite=Strict cookie, while
// the page's own move is a same-origin one, which does.
void grantAccess(http::Response& response, const http::Request& request, std::string_view key,
                 std::uint16_t port);

// 403 with a short plain-text note that says which address to use.
void refuseAccess(http::Response& response);

// The raw query without the pairs named like the key parameter, the others
// kept in order as they were sent.
std::string queryWithoutKey(std::string_view rawQuery);

// Compares two secrets in time that depends on their lengths only, so that
// how long a refusal takes tells nothing about how much of a guess was right.
bool sameSecret(std::string_view given, std::string_view secret);

}  // namespace tolva::server

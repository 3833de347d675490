/*
 * Checks how requests are admitted: by the key in the query, by a cookie, by an endpoint token and
 * by the Host header. A request carrying the key is answered by grantAccess, which sets the cookie
 * and sends the browser on to the same address without the key; later requests are then granted by
 * the cookie. The tests build requests by hand and inspect the returned values and responses, so
 * no server or socket is involved. The key and port below are shared by the cases.
 */
#include "server/access_key.h"

#include <gtest/gtest.h>

#include "server/routes.h"

namespace tolva::server {
namespace {

// The port is part of the cookie's name, "tolva-4567". Cookies are not separated by port, so
// servers on one host would otherwise overwrite each other's.
constexpr std::uint16_t kPort = 4567;
const std::string kKey = "00112233445566778899aabbccddeeff";

// The query is stored raw, still percent-encoded, so decoding is left to the functions under test.
http::Request requestWith(std::string rawQuery, std::vector<http::Header> headers = {}) {
  http::Request request;
  request.method = "GET";
  request.path = "/";
  request.rawQuery = std::move(rawQuery);
  request.headers = std::move(headers);
  return request;
}

TEST(AccessKey, KeyCookieOrNothing) {
  // Parameter names are decoded before comparison, so "k%65y" counts as "key". With repeated keys
  // the first decides, but among cookies of the same name any match is enough, even behind an old
  // value or in a second Cookie header. Cookie names must match whole, so "xtolva-4567" and
  // another port's cookie are refused. A wrong key in the query does not spoil a valid cookie.
  const struct {
    std::string query;
    std::vector<http::Header> headers;
    Access expected;
  } cases[] = {
      {"key=" + kKey, {}, Access::keyInQuery},
      {"a=1&k%65y=" + kKey, {}, Access::keyInQuery},
      {"key=" + kKey.substr(1), {}, Access::refused},
      {"key=" + kKey + "&key=x", {}, Access::keyInQuery},  // the first value counts
      {"key=x&key=" + kKey, {}, Access::refused},
      {"", {{"Cookie", "tolva-4567=" + kKey}}, Access::granted},
      {"", {{"cookie", " a=b ;tolva-4567 = " + kKey + " ; c"}}, Access::granted},
      {"", {{"Cookie", "a=b"}, {"Cookie", "tolva-4567=" + kKey}}, Access::granted},
      {"", {{"Cookie", "tolva-4567=old; tolva-4567=" + kKey}}, Access::granted},
      {"", {{"Cookie", "tolva-4568=" + kKey}}, Access::refused},
      {"", {{"Cookie", "xtolva-4567=" + kKey}}, Access::refused},
      {"", {{"Cookie", "tolva-4567"}}, Access::refused},
      {"", {{"Set-Cookie", "tolva-4567=" + kKey}}, Access::refused},
      {"key=wrong", {{"Cookie", "tolva-4567=" + kKey}}, Access::granted},
      {"", {}, Access::refused},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkAccess(requestWith(c.query, c.headers), kKey, kPort), c.expected) << c.query;
  }
}

TEST(AccessKey, GrantSetsThePortsCookieAndDropsTheKey) {
  // The key sits between two parameters, so its removal must leave a single "&". The "%20+" has to
  // come through byte for byte, neither decoded nor encoded again.
  http::Request request = requestWith("a=1&key=" + kKey + "&b=%20+");
  request.path = "/sub/노트 1.md";
  http::Response response;
  grantAccess(response, request, kKey, kPort);
  EXPECT_EQ(response.status(), 307);
  // The path is held decoded and must be encoded for the header: each Hangul syllable becomes
  // three UTF-8 bytes and the space "%20", while slashes stay.
  EXPECT_EQ(response.header("Location").value_or(""), "/sub/%EB%85%B8%ED%8A%B8%201.md?a=1&b=%20+");
  EXPECT_EQ(response.header("Set-Cookie").value_or(""),
            "tolva-4567=" + kKey + "; HttpOnly; SameSite=Strict; Path=/");
}

// A navigation from another site (the private local page the browser is
// opened at on Linux) would not carry the SameSite=Strict cookie through a
// redirect: it gets a page that moves on by itself as a same-origin one.
TEST(AccessKey, GrantFromElsewhereAnswersAPageThatMovesOn) {
  // Only a missing header, "none" and "same-origin" in any letter case lead to a redirect. Any
  // other value, even an unknown one, gets the page, which works in both situations.
  const struct {
    std::vector<http::Header> headers;
    int status;
  } cases[] = {
      {{}, 307},
      {{{"Sec-Fetch-Site", "none"}}, 307},
      {{{"Sec-Fetch-Site", "Same-Origin"}}, 307},
      {{{"Sec-Fetch-Site", "cross-site"}}, 200},
      {{{"Sec-Fetch-Site", "same-site"}}, 200},
      {{{"Sec-Fetch-Site", "something-new"}}, 200},
  };
  for (const auto& c : cases) {
    // The quote and the angle bracket in the query would break out of the page's attribute if they
    // were not escaped.
    http::Request request = requestWith("key=" + kKey + "&x=\"<", c.headers);
    request.path = "/a b.md";
    http::Response response;
    grantAccess(response, request, kKey, kPort);
    const std::string site = c.headers.empty() ? "(none)" : c.headers[0].value;
    EXPECT_EQ(response.status(), c.status) << site;
    EXPECT_EQ(response.header("Set-Cookie").value_or(""),
              "tolva-4567=" + kKey + "; HttpOnly; SameSite=Strict; Path=/")
        << site;
    // The remaining checks concern the page, which a redirect does not have.
    if (c.status != 200) continue;
    EXPECT_FALSE(response.header("Location")) << site;
    EXPECT_EQ(response.header("Content-Security-Policy").value_or(""), "default-src 'none'");
    EXPECT_EQ(response.header("X-Frame-Options").value_or(""), "DENY");
    EXPECT_EQ(response.header("X-Content-Type-Options").value_or(""), "nosniff");
    const std::string body(response.body());
    // The path is percent-encoded and the query HTML-escaped: x="< appears as x=&#34;&lt;, and the
    // key is gone from it.
    EXPECT_NE(body.find("<meta http-equiv=\"refresh\" content=\"0;url=/a%20b.md?x=&#34;&lt;\">"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find(kKey), std::string::npos) << body;
    // The policy above forbids scripts, so the page has to move on by the meta refresh alone.
    EXPECT_EQ(body.find("<script"), std::string::npos) << body;
  }
}

TEST(AccessKey, GrantStaysOnThisHost) {
  // Leading slashes, given or decoded from %2F, never make "//host".
  for (const char* path : {"//evil.example/", "///evil.example/x", "//"}) {
    http::Request request = requestWith("key=" + kKey);
    request.path = path;
    http::Response response;
    grantAccess(response, request, kKey, kPort);
    const std::string location(response.header("Location").value_or(""));
    // A browser reads a Location starting with "//" as a host name followed by a path, so exactly
    // one leading slash may remain.
    EXPECT_EQ(location.substr(0, 1), "/") << path;
    EXPECT_NE(location.substr(0, 2), "//") << path;
  }
}

TEST(AccessKey, QueryWithoutKey) {
  // Parameters are matched by decoded name, so "%6Bey" goes, but "keys" and "akey" stay. Those
  // kept are copied undecoded, even the malformed "%zz". Empty parts vanish: "&&a&&" gives "a".
  const struct {
    const char* query;
    const char* kept;
  } cases[] = {
      {"", ""},
      {"key=1", ""},
      {"key", ""},
      {"a=1&key=2&b", "a=1&b"},
      {"%6Bey=2", ""},
      {"keys=1&akey=2", "keys=1&akey=2"},
      {"&&a&&", "a"},
      {"key=1&key=2&text", "text"},
      {"a=%zz&key=1", "a=%zz"},
  };
  for (const auto& c : cases) EXPECT_EQ(queryWithoutKey(c.query), c.kept) << c.query;
}

TEST(AccessKey, SameSecret) {
  EXPECT_TRUE(sameSecret(kKey, kKey));
  // A shorter, a longer and an empty value are all refused, so a matching prefix is not enough.
  EXPECT_FALSE(sameSecret(kKey.substr(0, 31), kKey));
  EXPECT_FALSE(sameSecret(kKey + "0", kKey));
  EXPECT_FALSE(sameSecret("", kKey));
  std::string lastDiffers = kKey;
  // The key ends in "f", so only the very last character differs; a comparison that stopped early
  // would miss it.
  lastDiffers.back() = 'e';
  EXPECT_FALSE(sameSecret(lastDiffers, kKey));
  EXPECT_EQ(openingAddress("127.9.8.7", kPort, kKey), "http://127.9.8.7:4567/?key=" + kKey);
}

TEST(EndpointToken, HeaderOrQuery) {
  const std::string token = "ffeeddccbbaa99887766554433221100";
  // The function answers true when the token is missing, so false means the request may pass.
  // Either place is enough, and header names ignore case.
  EXPECT_FALSE(lacksEndpointToken(requestWith("", {{"X-Tolva-Token", token}}), token));
  EXPECT_FALSE(lacksEndpointToken(requestWith("", {{"x-tolva-token", token}}), token));
  EXPECT_FALSE(lacksEndpointToken(requestWith("set=dark&token=" + token), token));
  // A wrong header does not outweigh a right token in the query.
  EXPECT_FALSE(lacksEndpointToken(requestWith("token=" + token, {{"X-Tolva-Token", "bad"}}), token));
  EXPECT_TRUE(lacksEndpointToken(requestWith("set=dark"), token));
  EXPECT_TRUE(lacksEndpointToken(requestWith("token=" + token.substr(2)), token));
  EXPECT_TRUE(lacksEndpointToken(requestWith("", {{"X-Tolva-Token", ""}}), token));
  // The right value under another parameter's name does not count.
  EXPECT_TRUE(lacksEndpointToken(requestWith("key=" + token), token));
}

TEST(HostRefusal, OneHostNamingUs) {
  // Each host becomes a header of its own, so a request can carry none or several.
  const auto withHosts = [](std::string target, std::vector<std::string> hosts) {
    http::Request request;
    request.target = std::move(target);
    for (std::string& host : hosts) request.headers.push_back(http::Header{"Host", std::move(host)});
    return request;
  };
  // 0 means no refusal. Zero or two Host headers give 400, even when both are equal, and a single
  // one that differs from our address gives 403, including "localhost" and a missing port. A
  // target in absolute form must name our address as well. That mismatch gives 400 and comes
  // before the 403, as the case with the same foreign name in both places shows.
  const struct {
    const char* target;
    std::vector<std::string> hosts;
    int expected;
  } cases[] = {
      {"/", {"127.9.8.7:4567"}, 0},
      {"/", {}, 400},
      {"/", {"127.9.8.7:4567", "127.9.8.7:4567"}, 400},
      {"/", {"127.9.8.7"}, 403},
      {"/", {"127.9.8.7:45678"}, 403},
      {"/", {"127.9.8.77:4567"}, 403},
      {"/", {"127.0.0.1:4567"}, 403},
      {"/", {"localhost:4567"}, 403},
      {"/", {"attacker.example:4567"}, 403},
      {"http://127.9.8.7:4567/a", {"127.9.8.7:4567"}, 0},
      {"http://127.9.8.7:4567?x", {"127.9.8.7:4567"}, 0},
      {"http://localhost:4567/a", {"127.9.8.7:4567"}, 400},
      {"http://127.0.0.1:4567/a", {"127.9.8.7:4567"}, 400},
      {"http://attacker.example/a", {"127.9.8.7:4567"}, 400},
      {"http://attacker.example:4567/a", {"attacker.example:4567"}, 400},
      {"http://u@127.9.8.7:4567/a", {"127.9.8.7:4567"}, 400},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostRefusal(withHosts(c.target, c.hosts), "127.9.8.7:4567"), c.expected) << c.target;
  }
}

}  // namespace
}  // namespace tolva::server

/*
 * Sends in-memory requests through a router and checks which handler answers, when a path is
 * redirected and what a miss returns. The later tests cover the helpers that write errors and
 * redirects, and the header and body rules of the response object they fill.
 */
#include "http/router.h"

#include <gtest/gtest.h>

#include "http/responses.h"
#include "support.h"

namespace tolva::http {
namespace {

using testing::headerOr;
using testing::makeRequest;

Router sampleRouter() {
  Router router;
  // Each handler keeps its own copy of the name and writes it as the body, so the body tells which
  // pattern won.
  const auto named = [](std::string name) {
    return [name](Response& response, const Request&) { response.setBody(name); };
  };
  router.handle("/__tolva/assets/", named("assets"));
  router.handle("/__tolva/open", named("open"));
  router.handle("/__tolva/status", named("status"));
  router.handle("/", named("root"));
  return router;
}

Response route(const Router& router, std::string method, std::string path, std::string query = "") {
  Response response;
  router.serve(response, makeRequest(std::move(method), std::move(path), {}, std::move(query)));
  return response;
}

TEST(Router, ExactAndPrefixPatternsLongestFirst) {
  const Router router = sampleRouter();
  // A pattern ending in a slash covers everything below it, while one without matches that exact
  // path. So /__tolva/open/x misses open and falls to the root pattern.
  const std::pair<std::string, std::string> cases[] = {
      {"/", "root"},
      {"/__tolva/open", "open"},
      {"/__tolva/open/x", "root"},
      {"/__tolva/opener", "root"},
      {"/__tolva/assets/", "assets"},
      {"/__tolva/assets/katex/fonts/a.woff2", "assets"},
      {"/__tolva/status", "status"},
      {"/docs/readme.md", "root"},
      {"/__tolva/", "root"},
  };
  for (const auto& [path, handler] : cases) {
    const Response response = route(router, "GET", path);
    EXPECT_EQ(response.status(), 200) << path;
    EXPECT_EQ(response.body(), handler) << path;
  }
}

TEST(Router, NonCanonicalPathsRedirectWith307KeepingTheQuery) {
  const Router router = sampleRouter();
  struct Case {
    std::string path;
    std::string query;
    std::string location;
  };
  // Dot segments and doubled slashes are resolved first, and parent steps stop at the root. A path
  // that lacks just the final slash of a registered prefix gains it, and /__tolva//assets gets
  // both corrections in one redirect. The query is carried over as it stands, while the path is
  // percent-encoded again.
  const Case cases[] = {
      {"/a/../b", "", "/b"},
      {"/a/./b/", "x=1", "/a/b/?x=1"},
      {"//a//b", "", "/a/b"},
      {"/..", "", "/"},
      {"/../../etc/passwd", "", "/etc/passwd"},
      {"/a/..", "q", "/?q"},
      {"/__tolva/assets", "v=2", "/__tolva/assets/?v=2"},
      {"/__tolva//assets", "", "/__tolva/assets/"},
      {"/x/../a b?/./", "", "/a%20b%3F/"},
      {"/\xED\x95\x9C/./x", "", "/%ED%95%9C/x"},
  };
  for (const Case& c : cases) {
    const Response response = route(router, "GET", c.path, c.query);
    EXPECT_EQ(response.status(), 307) << c.path;
    EXPECT_EQ(headerOr(response, "Location"), c.location) << c.path;
  }
}

TEST(Router, NoMatchIs404) {
  Router router;
  // With no root pattern registered, nothing catches the other paths.
  router.handle("/only", [](Response& response, const Request&) { response.setBody("x"); });
  const Response response = route(router, "GET", "/other");
  EXPECT_EQ(response.status(), 404);
  EXPECT_EQ(response.body(), "404 page not found\n");
}

TEST(Responses, PlainTextError) {
  Response response;
  // Stale headers are set first to show that an error replaces the type and drops a length that no
  // longer fits the body.
  response.setHeader("Content-Length", "99");
  response.setHeader("Content-Type", "text/html");
  writeError(response, 400, "invalid theme");
  EXPECT_EQ(response.status(), 400);
  EXPECT_EQ(response.body(), "invalid theme\n");
  EXPECT_EQ(headerOr(response, "Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(headerOr(response, "X-Content-Type-Options"), "nosniff");
  EXPECT_FALSE(response.header("Content-Length"));
}

TEST(Responses, SeeOtherRedirectByMethod) {
  struct Case {
    std::string method;
    std::string contentType;
    std::string body;
  };
  // GET gets a small HTML page with the link, HEAD gets its type without the body, and POST gets
  // neither.
  const Case cases[] = {
      {"GET", "text/html; charset=utf-8", "<a href=\"/\">See Other</a>.\n"},
      {"HEAD", "text/html; charset=utf-8", ""},
      {"POST", "", ""},
  };
  for (const Case& c : cases) {
    Response response;
    redirect(response, makeRequest(c.method, "/__tolva/pick"), "/", 303);
    EXPECT_EQ(response.status(), 303);
    EXPECT_EQ(headerOr(response, "Location"), "/");
    EXPECT_EQ(headerOr(response, "Content-Type"), c.contentType) << c.method;
    EXPECT_EQ(response.body(), c.body) << c.method;
  }
  Response escaped;
  redirect(escaped, makeRequest("GET", "/"), "/a?b=\"<x>\"&c=\xED\x95\x9C", 302);
  // In the header only the non-ASCII bytes are percent-encoded; quotes and angle brackets stay.
  // The page escapes those for HTML as well.
  EXPECT_EQ(headerOr(escaped, "Location"), "/a?b=\"<x>\"&c=%ED%95%9C");
  EXPECT_EQ(escaped.body(), "<a href=\"/a?b=&#34;&lt;x&gt;&#34;&amp;c=%ED%95%9C\">Found</a>.\n");
}

TEST(ResponseHeaders, SetReplacesAddAppendsLookupIgnoresCase) {
  Response response;
  response.addHeader("Vary", "a");
  response.addHeader("vary", "b");
  EXPECT_EQ(response.headers().size(), 2u);
  // Setting replaces every field of that name whatever its case, so the two added values become
  // one.
  response.setHeader("VARY", "c");
  ASSERT_EQ(response.headers().size(), 1u);
  EXPECT_EQ(headerOr(response, "vary"), "c");
  response.removeHeader("Vary");
  EXPECT_TRUE(response.headers().empty());
  response.setStaticBody("abc");
  // Appending to a static body must keep the static text in front.
  response.appendBody("def");
  EXPECT_EQ(response.body(), "abcdef");
  EXPECT_EQ(statusText(416), "Requested Range Not Satisfiable");
  // An unknown status code gives empty text, not an error.
  EXPECT_EQ(statusText(299), "");
}

}  // namespace
}  // namespace tolva::http

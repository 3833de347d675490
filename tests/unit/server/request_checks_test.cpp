/*
 * Checks two tests of a request's headers that tell the viewer's own page and navigations from
 * other senders. Both treat a missing header as acceptable, but an empty one as foreign.
 */
#include <gtest/gtest.h>

#include "server/routes.h"

namespace tolva::server {
namespace {

http::Request withHeader(std::string name, std::string value) {
  http::Request request;
  request.method = "GET";
  request.path = "/__tolva/pick";
  request.headers.push_back(http::Header{std::move(name), std::move(value)});
  return request;
}

// What a browser sends when a document's <img>, <iframe> or <script> names
// an endpoint, against what the page script's fetch and a navigation send.
TEST(RequestChecks, FetchDestinations) {
  // Only "empty", which fetch sends, and "document" pass, in any letter case. Other values count
  // as embedded, the empty string included.
  for (const char* embedded : {"image", "iframe", "frame", "script", "style", "video", "object", "embed",
                               "font", "IMAGE", "", "worker"}) {
    EXPECT_TRUE(embeddedInADocument(withHeader("Sec-Fetch-Dest", embedded))) << embedded;
  }
  for (const char* own : {"empty", "document", "Document"}) {
    EXPECT_FALSE(embeddedInADocument(withHeader("sec-fetch-dest", own))) << own;
  }
  EXPECT_FALSE(embeddedInADocument(http::Request{}));
}

TEST(RequestChecks, Origins) {
  // An origin must match in scheme, host and port. Another port, https, a trailing slash or the
  // name localhost makes it foreign, even where it leads to the same machine; letter case does not
  // matter.
  constexpr std::string_view kOurs = "127.9.8.7:4567";
  for (const char* foreign :
       {"http://attacker.example", "null", "http://127.9.8.7:4568", "https://127.9.8.7:4567",
        "http://127.9.8.7:4567/", "http://127.0.0.1:4567", "http://localhost:4567", "127.9.8.7:4567",
        "http://localhost.example:4567", ""}) {
    EXPECT_TRUE(fromAnotherOrigin(withHeader("Origin", foreign), kOurs)) << foreign;
  }
  for (const char* own : {"http://127.9.8.7:4567", "HTTP://127.9.8.7:4567"}) {
    EXPECT_FALSE(fromAnotherOrigin(withHeader("Origin", own), kOurs)) << own;
  }
  EXPECT_FALSE(fromAnotherOrigin(http::Request{}, kOurs));
}

}  // namespace
}  // namespace tolva::server

#include <gtest/gtest.h>

#include <string>

#include "markdown/ext/autolink_scan.h"

namespace tolva::markdown::ext {
namespace {

struct ScanCase {
  std::string text;
  std::string link;  // "" when no autolink starts at the beginning
  std::string href;
};

TEST(AutolinkScan, RecognisesAndTrims) {
  const ScanCase cases[] = {
      {"www.commonmark.org", "www.commonmark.org", "http://www.commonmark.org"},
      {"www.commonmark.org/help for", "www.commonmark.org/help", "http://www.commonmark.org/help"},
      {"www.commonmark.org.", "www.commonmark.org", "http://www.commonmark.org"},
      {"www.commonmark.org/a.b.", "www.commonmark.org/a.b", "http://www.commonmark.org/a.b"},
      {"www.google.com/search?q=Markup+(business)))", "www.google.com/search?q=Markup+(business)",
       "http://www.google.com/search?q=Markup+(business)"},
      {"www.google.com/search?q=(business))+ok", "www.google.com/search?q=(business))+ok",
       "http://www.google.com/search?q=(business))+ok"},
      {"www.google.com/search?q=commonmark&hl;", "www.google.com/search?q=commonmark",
       "http://www.google.com/search?q=commonmark"},
      {"www.commonmark.org/he<lp", "www.commonmark.org/he", "http://www.commonmark.org/he"},
      {"www._xxx.yyy.zzz", "www._xxx.yyy.zzz", "http://www._xxx.yyy.zzz"},
      {"www.example.c_m", "", ""},
      {"www.ex_ample.com", "", ""},
      {"www.", "", ""},
      {"www. x", "", ""},
      {"www.한국.kr/길", "www.한국.kr/길", "http://www.한국.kr/길"},
      {"http://commonmark.org", "http://commonmark.org", "http://commonmark.org"},
      {"https://localhost:8080/x", "https://localhost:8080/x", "https://localhost:8080/x"},
      {"HTTPS://A.B", "HTTPS://A.B", "HTTPS://A.B"},
      {"ftp://files.example.org/a?!", "ftp://files.example.org/a", "ftp://files.example.org/a"},
      {"http://", "", ""},
      {"http:// x", "", ""},
      {"httpx://a.b", "", ""},
      {"foo@bar.baz", "foo@bar.baz", "mailto:foo@bar.baz"},
      {"hello+xyz@mail.example is", "hello+xyz@mail.example", "mailto:hello+xyz@mail.example"},
      {"hello@mail+xyz.example", "", ""},
      {"a.b-c_d@a.b.", "a.b-c_d@a.b", "mailto:a.b-c_d@a.b"},
      {"a.b-c_d@a.b-", "", ""},
      {"a.b-c_d@a.b_", "", ""},
      {"foo@bar", "", ""},
      {"@bar.baz", "", ""},
      {"mailto:foo@bar.baz", "mailto:foo@bar.baz", "mailto:foo@bar.baz"},
      {"MailTo:foo@bar.baz/x", "MailTo:foo@bar.baz", "MailTo:foo@bar.baz"},
      {"plain words", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto match = scanAutolink(c.text);
    if (c.link.empty()) {
      EXPECT_FALSE(match.has_value());
      continue;
    }
    ASSERT_TRUE(match.has_value());
    const std::string link = c.text.substr(0, match->length);
    EXPECT_EQ(link, c.link);
    EXPECT_EQ(autolinkDestination(link, match->kind), c.href);
  }
}

TEST(AutolinkScan, LeftBoundaries) {
  for (char c : {' ', '\t', '\n', '*', '_', '~', '('}) EXPECT_TRUE(canPrecedeAutolink(c)) << c;
  for (char c : {'a', '.', '[', '"', ':'}) EXPECT_FALSE(canPrecedeAutolink(c)) << c;
}

}  // namespace
}  // namespace tolva::markdown::ext

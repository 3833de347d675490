// The bare-autolink scanners, case by case as GitHub's renderer decides
// them (each expectation checked against cmark-gfm).

#include <gtest/gtest.h>

#include <string>

#include "markdown/ext/autolink_scan.h"

namespace tolva::markdown::ext {
namespace {

struct Case {
  std::string text;
  std::string link;  // "" when no link starts at the beginning
};

TEST(AutolinkScan, WwwAddresses) {
  const Case cases[] = {
      {"www.commonmark.org", "www.commonmark.org"},
      {"www.commonmark.org/help for", "www.commonmark.org/help"},
      {"www.commonmark.org.", "www.commonmark.org"},
      {"www.google.com/search?q=Markup+(business)))", "www.google.com/search?q=Markup+(business)"},
      {"www.google.com/search?q=(business))+ok", "www.google.com/search?q=(business))+ok"},
      {"www.google.com/search?q=commonmark&hl;", "www.google.com/search?q=commonmark"},
      {"www.a.b/a&b1;", "www.a.b/a&b1"},  // not an entity-like name: only the ";" goes
      {"www.a.com/?x=1&y=\"2\"", "www.a.com/?x=1&y=\"2"},
      {"www.commonmark.org/he<lp", "www.commonmark.org/he"},
      {"www._xxx.yyy.zzz", "www._xxx.yyy.zzz"},
      {"www.a", "www.a"},  // "www." is the period a host name needs
      {"www..a", "www..a"},
      {"www.a_", "www.a"},             // the last byte of the text is never part of the host check
      {"www.é_x.b_c", "www.é_x.b_c"},  // the host name ends at the first non-ASCII byte
      {"www.example.c_m", ""},
      {"www.ex_ample.com", ""},
      {"www.a.b_c x", ""},
      {"www.", ""},
      {"www. x", "www"},  // "www." is a host name, and its period trailing punctuation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text.substr(0, matchWww(c.text)), c.link);
  }
}

TEST(AutolinkScan, Urls) {
  const Case cases[] = {
      {"http://commonmark.org", "http://commonmark.org"},
      {"https://localhost:8080/x", "https://localhost:8080/x"},
      {"HTTPS://A.B", "HTTPS://A.B"},
      {"http://a", "http://a"},
      {"ftp://files.example.org/a?!", "ftp://files.example.org/a"},
      {"http://a.b/'c'", "http://a.b/'c"},
      {"http://a.b/&amp;", "http://a.b/"},
      {"http://a\\_b.c", "http://a\\_b.c"},  // a backslash ends the host name, not the link
      {"http://a\\ b", "http://a\\"},
      {"http://€a.b", "http://€a.b"},  // a symbol may start a host name, a punctuation mark not
      {"http://—a.b", ""},
      {"http://-a.b", ""},
      {"http://_a.b", ""},
      {"http://a_b.c", ""},
      {"http://", ""},
      {"http:// x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t scheme = c.text.find(':');
    EXPECT_EQ(c.text.substr(0, matchUrl(c.text, scheme)), c.link);
  }
}

TEST(AutolinkScan, SchemeBeforeColon) {
  EXPECT_EQ(schemeBefore("see http://", 8), 4u);
  EXPECT_EQ(schemeBefore("1https://", 6), 5u);
  EXPECT_EQ(schemeBefore("FtP://", 3), 3u);
  EXPECT_EQ(schemeBefore("xhttp://", 5), 0u);
  EXPECT_EQ(schemeBefore("ftps://", 4), 0u);
}

TEST(AutolinkScan, EmailAddresses) {
  const Case cases[] = {
      {"foo@bar.baz", "foo@bar.baz"},
      {"mail hello+xyz@mail.example is", "hello+xyz@mail.example"},
      {"a.b-c_d@a.b.", "a.b-c_d@a.b"},
      {"a@.a", "a@.a"},
      {"a@-b.c", "a@-b.c"},
      {"mailto:foo@bar.baz", "mailto:foo@bar.baz"},
      {"a.mailto:a@b.c", "a.mailto:a@b.c"},
      {"mailto:@.a", "mailto:@.a"},
      {"xmailto:a@b.c", "a@b.c"},
      {"xmpp:foo@bar.baz", ""},  // XMPP addresses are not linked
      {"xmpp:foo@bar.baz/txt@bin.com", "txt@bin.com"},
      {"MAILTO:foo@bar.baz", "foo@bar.baz"},
      {"a/b@c.d", "b@c.d"},
      {"a@b.c@d.e", "b.c@d.e"},
      {"a@b.c/x", "a@b.c"},
      {"hello@mail+xyz.example", ""},
      {"a.b-c_d@a.b-", ""},
      {"a.b-c_d@a.b_", ""},
      {"a@b.c1", ""},
      {"a@b..c", ""},
      {"foo@bar", ""},
      {"@bar.baz", ""},
      {"é@b.c", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto match = findEmail(c.text, 0);
    EXPECT_EQ(match ? c.text.substr(match->start, match->end - match->start) : "", c.link);
  }
}

TEST(AutolinkScan, WwwBoundaries) {
  for (char c : {' ', '\t', '\n', '*', '_', '~', '('}) EXPECT_TRUE(canPrecedeWww(c)) << c;
  for (char c : {'a', '.', '[', '"', ':', '`'}) EXPECT_FALSE(canPrecedeWww(c)) << c;
}

TEST(AutolinkScan, Destinations) {
  EXPECT_EQ(autolinkDestination("www.a.b", AutolinkKind::www), "http://www.a.b");
  EXPECT_EQ(autolinkDestination("HTTP://a", AutolinkKind::url), "HTTP://a");
  EXPECT_EQ(autolinkDestination("a@b.c", AutolinkKind::email), "mailto:a@b.c");
}

}  // namespace
}  // namespace tolva::markdown::ext

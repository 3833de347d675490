#include "text/html_escape.h"

#include <gtest/gtest.h>

namespace tolva::text {
namespace {

TEST(HtmlEscape, BothQuoteStyles) {
  struct Case {
    std::string_view text;
    std::string_view quot;
    std::string_view references;
  };
  const Case cases[] = {
      {"", "", ""},
      {"plain text, long enough to be scanned in steps", "plain text, long enough to be scanned in steps",
       "plain text, long enough to be scanned in steps"},
      {"a & b < c > d", "a &amp; b &lt; c &gt; d", "a &amp; b &lt; c &gt; d"},
      {"\"it's\"", "&quot;it's&quot;", "&#34;it&#39;s&#34;"},
      {"&&<<>>", "&amp;&amp;&lt;&lt;&gt;&gt;", "&amp;&amp;&lt;&lt;&gt;&gt;"},
      {"0123456789abcde\"", "0123456789abcde&quot;", "0123456789abcde&#34;"},
      {"한글 \xFF\x80 '", "한글 \xFF\x80 '", "한글 \xFF\x80 &#39;"},
  };
  for (const Case& c : cases) {
    std::string quot = "<";
    appendHtmlEscaped(quot, c.text, HtmlQuotes::doubleAsQuot);
    EXPECT_EQ(quot, "<" + std::string(c.quot)) << c.text;
    std::string references;
    appendHtmlEscaped(references, c.text, HtmlQuotes::bothAsReferences);
    EXPECT_EQ(references, c.references) << c.text;
  }
}

}  // namespace
}  // namespace tolva::text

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

// The page template's values also escape + and replace NUL; the server's
// own text replaces NUL but keeps +.
TEST(HtmlEscape, TemplateAndServerVariants) {
  const std::string text("a+b\0<'\">&", 9);
  std::string value;
  appendHtmlEscaped(value, text, kTemplateValue);
  EXPECT_EQ(value, "a&#43;b\xEF\xBF\xBD&lt;&#39;&#34;&gt;&amp;");
  std::string server;
  appendHtmlEscaped(server, text, kServerText);
  EXPECT_EQ(server, "a+b\xEF\xBF\xBD&lt;&#39;&#34;&gt;&amp;");
  std::string plain;
  appendHtmlEscaped(plain, text, HtmlQuotes::bothAsReferences);
  EXPECT_EQ(plain, std::string("a+b\0&lt;&#39;&#34;&gt;&amp;", 27));
}

}  // namespace
}  // namespace tolva::text

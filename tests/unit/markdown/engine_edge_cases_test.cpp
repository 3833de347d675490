// Documents that the example files (tests/examples) cannot hold: a last line
// without a line ending, and carriage returns. Each case is the smallest
// input of a class of faults that random documents showed; the example
// files hold the others.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "markdown/engine.h"

namespace tolva::markdown {
namespace {

std::string renderCore(std::string_view markdown) {
  static const Engine engine;
  std::string html;
  ParseContext context;
  EXPECT_TRUE(engine.convert(markdown, html, context).ok());
  return html;
}

struct Case {
  std::string_view markdown;
  std::string_view html;
};

// A code block's content ends with a line ending, also where the document ends without one.
TEST(EngineEdgeCases, CodeBlockAtTheEndWithoutLineEnding) {
  const Case cases[] = {
      {"\ta", "<pre><code>a\n</code></pre>\n"},
      {"2.  \ta", "<ol start=\"2\">\n<li>\n<pre><code> a\n</code></pre>\n</li>\n</ol>\n"},
      {"```\na", "<pre><code>a\n</code></pre>\n"},
      {"> ```\n> ######", "<blockquote>\n<pre><code>######\n</code></pre>\n</blockquote>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(renderCore(c.markdown), c.html) << c.markdown;
}

// A last line that the indentation of its containers takes whole is still a
// (blank) line of the open block.
TEST(EngineEdgeCases, LastLineTakenWholeByIndentation) {
  const Case cases[] = {
      {"+ <?\n ", "<ul>\n<li>\n<?\n\n</li>\n</ul>\n"},
      {"- ```\n  ", "<ul>\n<li>\n<pre><code>\n</code></pre>\n</li>\n</ul>\n"},
      {" ~~~\n\n ", "<pre><code>\n\n</code></pre>\n"},
      {">```\n>\n>", "<blockquote>\n<pre><code>\n\n</code></pre>\n</blockquote>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(renderCore(c.markdown), c.html) << c.markdown;
}

// A lone carriage return ends a line like a line feed, the last one too.
TEST(EngineEdgeCases, CarriageReturnsEndLines) {
  const Case cases[] = {
      {"<?\r", "<?\n"},
      {"<?\r\r", "<?\n\n"},
      {"```\r", "<pre><code></code></pre>\n"},
      {"~~~\r\r", "<pre><code>\n</code></pre>\n"},
      {"+ a\r\r  [a]:'", "<ul>\n<li>\n<p>a</p>\n</li>\n</ul>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(renderCore(c.markdown), c.html) << c.markdown;
}

}  // namespace
}  // namespace tolva::markdown

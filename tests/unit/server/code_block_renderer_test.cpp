// Fenced code blocks in converted documents go through the highlighter;
// indented code keeps the core's plain form.

#include "server/code_block_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "markdown/engine.h"
#include "server/viewer_engine.h"

namespace tolva::server {
namespace {

// A failed conversion is reported but does not stop the test; the caller then compares whatever
// was written so far.
std::string convert(const markdown::Engine& engine, std::string_view source) {
  std::string out;
  markdown::ParseContext context;
  const auto result = engine.convert(source, out, context);
  EXPECT_TRUE(result.ok()) << result.error();
  return out;
}

TEST(CodeBlockRenderer, FencedBlocksInADocument) {
  markdown::Engine engine;
  // The renderer must be registered before the engine converts anything, since a plain engine
  // would use the core's form.
  registerCodeBlockRenderer(engine);
  struct Case {
    std::string_view markdown;
    std::string_view html;
  };
  // The info string decides the form. A known language is split into token spans, and its entities
  // are decoded first, so "c&#43;&#43;" means "c++". The "nohl" attribute, "mermaid" and a missing
  // language keep the plain form with its escaping. Highlighted output has no newline after
  // "</pre>", whereas the plain form ends with one.
  const Case cases[] = {
      {"```json\n[1]\n```\nafter\n",
       "<pre class=\"hilite\"><code><span class=\"line\"><span class=\"cl\"><span class=\"p\">[</span>"
       // Nothing follows "</code></pre>", not even before the next block.
       "<span class=\"mi\">1</span><span class=\"p\">]</span>\n</span></span></code></pre><p>after</p>\n"},
      {"```json {nohl}\n[1]\n```\n", "<pre><code class=\"language-json\">[1]\n</code></pre>\n"},
      {"```mermaid\nA --> B\n```\n", "<pre><code class=\"language-mermaid\">A --&gt; B\n</code></pre>\n"},
      {"```\n<b>\n```\n", "<pre><code>&lt;b&gt;\n</code></pre>\n"},
      {"```c&#43;&#43;\nx\n```\n",
       "<pre class=\"hilite\"><code><span class=\"line\"><span class=\"cl\"><span class=\"n\">x</span>\n"
       "</span></span></code></pre>"},
      {"    indented <b>\n", "<pre><code>indented &lt;b&gt;\n</code></pre>\n"},
      {"~~~ text\nplain\n~~~\n",
       "<pre class=\"hilite\"><code><span class=\"line\"><span "
       "class=\"cl\">plain\n</span></span></code></pre>"},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(engine, c.markdown), c.html) << c.markdown;
}

TEST(CodeBlockRenderer, TheViewerEngineHighlights) {
  // The viewer's engine comes with the renderer already registered, so nothing is added here.
  // "text" has no tokens to mark, yet it still gets the line spans, which tells it from the plain
  // form.
  EXPECT_EQ(
      convert(viewerEngine(), "```text\nx\n```\n"),
      "<pre class=\"hilite\"><code><span class=\"line\"><span class=\"cl\">x\n</span></span></code></pre>");
}

}  // namespace
}  // namespace tolva::server

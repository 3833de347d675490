// The HTML forms of fenced code blocks: plain, highlighted, line numbers and
// highlighted lines.

#include "highlight/fenced_code.h"

#include <gtest/gtest.h>

#include <string>

namespace tolva::highlight {
namespace {

// The diagram source stays in one code element with its language class and is only escaped, so
// "-->" becomes "--&gt;" and no span cuts through it.
TEST(FencedCode, MermaidIsNeverHighlighted) {
  EXPECT_EQ(renderFencedCode("mermaid", "graph TD\n  A --> B\n"),
            "<pre><code class=\"language-mermaid\">graph TD\n  A --&gt; B\n</code></pre>\n");
}

// Neighbouring characters of one kind share a span, as "[]" does, while the space and the newlines
// are plain text and get none. The quotes come out as &#34; here, where the plain form writes
// &quot;.
TEST(FencedCode, JsonIsHighlightedWithOneLineSpanPairPerLine) {
  EXPECT_EQ(renderFencedCode("json", "{\"a\": 1}\n[]\n"),
            "<pre class=\"hilite\"><code>"
            "<span class=\"line\"><span class=\"cl\"><span class=\"p\">{</span><span "
            "class=\"nt\">&#34;a&#34;</span>"
            "<span class=\"p\">:</span> <span class=\"mi\">1</span><span class=\"p\">}</span>\n</span></span>"
            "<span class=\"line\"><span class=\"cl\"><span class=\"p\">[]</span>\n</span></span>"
            "</code></pre>");
  // A word after a tab is not part of the language.
  EXPECT_EQ(renderFencedCode("json\tlabel", "[]\n"), renderFencedCode("json", "[]\n"));
}

// A block falls back to this form for mermaid, for nohl, for an empty language and for one without
// a lexer. It has no line spans, ends with a newline after the closing pre tag and leaves single
// quotes as they are. Line number options have no effect on it: nohl wins over linenos=true, and
// mermaid gets no table.
TEST(FencedCode, PlainForms) {
  struct Case {
    std::string_view info;
    std::string_view code;
    std::string_view html;
  };
  const Case cases[] = {
      {"json {nohl}", "{}\n", "<pre><code class=\"language-json\">{}\n</code></pre>\n"},
      {"json {linenos=true, nohl}", "{}\n", "<pre><code class=\"language-json\">{}\n</code></pre>\n"},
      {"", "a < b & \"c\" 'd'\n", "<pre><code>a &lt; b &amp; &quot;c&quot; 'd'\n</code></pre>\n"},
      {"no-such-language", "x\n", "<pre><code class=\"language-no-such-language\">x\n</code></pre>\n"},
      {"a\"<b> rest", "x\n", "<pre><code class=\"language-a&quot;&lt;b&gt;\">x\n</code></pre>\n"},
      {"mermaid {linenos=table}", "", "<pre><code class=\"language-mermaid\"></code></pre>\n"},
      // The language runs to the first space or tab, braces included.
      {"text{nohl}", "x\n", "<pre><code class=\"language-text{nohl}\">x\n</code></pre>\n"},
      {"zz\ttitle", "x\n", "<pre><code class=\"language-zz\">x\n</code></pre>\n"},
      {"json\t{nohl}", "{}\n", "<pre><code class=\"language-json\">{}\n</code></pre>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(renderFencedCode(c.info, c.code), c.html) << c.info;
}

// These names do select a lexer, so the block takes the highlighted form. Its tokens are of the
// plain text kind, which is written without a span, and the single quote is escaped as &#39;,
// unlike in the plain form.
TEST(FencedCode, PlainTextLexerWritesLineSpansButNoTokenSpans) {
  for (std::string_view language : {"text", "plain", "no-highlight"}) {
    EXPECT_EQ(renderFencedCode(language, "a 'b'\nc\n"),
              "<pre class=\"hilite\"><code>"
              "<span class=\"line\"><span class=\"cl\">a &#39;b&#39;\n</span></span>"
              "<span class=\"line\"><span class=\"cl\">c\n</span></span>"
              "</code></pre>")
        << language;
  }
}

// CRLF and a lone CR both count as one newline and are written as "\n". A final newline ends the
// last line without opening an empty one after it.
TEST(FencedCode, LineEndingsAndLastLine) {
  const std::string twoLines =
      "<pre class=\"hilite\"><code>"
      "<span class=\"line\"><span class=\"cl\">a\n</span></span>"
      "<span class=\"line\"><span class=\"cl\">b\n</span></span></code></pre>";
  EXPECT_EQ(renderFencedCode("text", "a\r\nb\r\n"), twoLines);
  EXPECT_EQ(renderFencedCode("text", "a\rb\r"), twoLines);
  // Without a final newline the last line is still closed, and no newline is added to it.
  EXPECT_EQ(renderFencedCode("text", "a\nb"),
            "<pre class=\"hilite\"><code>"
            "<span class=\"line\"><span class=\"cl\">a\n</span></span>"
            "<span class=\"line\"><span class=\"cl\">b</span></span></code></pre>");
  // Empty code has no lines at all, so not even an empty line span is written.
  EXPECT_EQ(renderFencedCode("text", ""), "<pre class=\"hilite\"><code></code></pre>");
}

TEST(FencedCode, NewlineIsInsideTheLastTokenOfItsLine) {
  // A comment spanning lines is split at the newline, which stays in the
  // first part.
  EXPECT_EQ(renderFencedCode("c", "/* a\nb */\n"),
            "<pre class=\"hilite\"><code>"
            "<span class=\"line\"><span class=\"cl\"><span class=\"cm\">/* a\n</span></span></span>"
            "<span class=\"line\"><span class=\"cl\"><span class=\"cm\">b */</span>\n</span></span>"
            "</code></pre>");
}

// All numbers are padded to the width of the widest: ten lines from 1 end at 10, so the first is
// written as " 1".
TEST(FencedCode, InlineLineNumbersAreRightAligned) {
  std::string code;
  for (int i = 0; i < 10; ++i) code += "x\n";
  const std::string html = renderFencedCode("text {linenos=true}", code);
  EXPECT_TRUE(
      html.starts_with("<pre class=\"hilite\"><code><span class=\"line\"><span class=\"ln\"> 1</span>"
                       "<span class=\"cl\">x\n</span></span>"));
  EXPECT_NE(html.find("<span class=\"line\"><span class=\"ln\">10</span><span class=\"cl\">x\n</span></span>"
                      "</code></pre>"),
            std::string::npos);
  // Any string that is not one of the known styles, and the bare name, mean inline numbers. With a
  // single line the width is 1, so there is no padding.
  for (std::string_view info : {"text {linenos=inline}", "text {linenos=\"anything\"}", "text {linenos}"}) {
    EXPECT_TRUE(renderFencedCode(info, "x\n").find("<span class=\"ln\">1</span>") != std::string::npos)
        << info;
  }
  // In the case after this one the lines are -1 and 0. The first number is the wider, so a width
  // taken from the last number alone would leave the 0 unpadded.
  EXPECT_EQ(renderFencedCode("text {linenos=false}", "x\n"), renderFencedCode("text", "x\n"));
  // The width counts a minus sign.
  EXPECT_NE(renderFencedCode("text {linenos=true linenostart=-1}", "x\ny\n")
                .find("<span class=\"ln\">-1</span><span class=\"cl\">x\n</span></span><span class=\"line\">"
                      "<span class=\"ln\"> 0</span>"),
            std::string::npos);
}

// hl_lines counts from the block's first line, whatever number is shown: with a start of 9, entry
// 1 marks the line numbered 9 and "3-4" the one numbered 11. The range may run past the end of
// three lines, and the entries "x" and true are skipped.
TEST(FencedCode, LineNumberStartAndHighlightedLines) {
  EXPECT_EQ(
      renderFencedCode("text {linenos=true linenostart=9 hl_lines=[1, \"3-4\", \"x\", true]}", "a\nb\nc\n"),
      "<pre class=\"hilite\"><code>"
      "<span class=\"line hl\"><span class=\"ln\"> 9</span><span class=\"cl\">a\n</span></span>"
      "<span class=\"line\"><span class=\"ln\">10</span><span class=\"cl\">b\n</span></span>"
      "<span class=\"line hl\"><span class=\"ln\">11</span><span class=\"cl\">c\n</span></span>"
      "</code></pre>");
  // hl_style is accepted but leaves no trace in the HTML; the marked line just carries the hl
  // class.
  EXPECT_EQ(renderFencedCode("text {hl_lines=[2] hl_style=\"color: red\"}", "a\nb\n"),
            "<pre class=\"hilite\"><code>"
            "<span class=\"line\"><span class=\"cl\">a\n</span></span>"
            "<span class=\"line hl\"><span class=\"cl\">b\n</span></span>"
            "</code></pre>");
}

// Numbers and code go into two cells, each with its own pre, so the code cell has no number spans.
// A marked line is marked in both cells, and the numbers are padded as in the inline form: 99 and
// 100 need width 3. This form ends with a newline, unlike the inline one.
TEST(FencedCode, TableLineNumbers) {
  EXPECT_EQ(renderFencedCode("text {linenos=table, hl_lines=[2], linenostart=99}", "a\nb\n"),
            "<div class=\"hilite\">\n"
            "<table class=\"lntable\"><tr><td class=\"lntd\">\n"
            "<pre class=\"hilite\"><span class=\"lnt\"> 99\n</span>"
            "<span class=\"hl\"><span class=\"lnt\">100\n</span></span></pre></td>\n"
            "<td class=\"lntd\">\n"
            "<pre class=\"hilite\"><code>"
            "<span class=\"line\"><span class=\"cl\">a\n</span></span>"
            "<span class=\"line hl\"><span class=\"cl\">b\n</span></span>"
            "</code></pre></td></tr></table>\n"
            "</div>\n");
}

// Each result must equal that of the bare language, so a bad list costs the block its options but
// not its highlighting. The last entry is well formed; its name is simply not known.
TEST(FencedCode, MalformedAttributeListsHaveNoEffect) {
  const std::string plain = renderFencedCode("text", "x\n");
  for (std::string_view info :
       {"text {linenos=table", "text {linenos=[1,}", "text {=1}", "text {linenos=\"a}", "text {unknown=1}"}) {
    EXPECT_EQ(renderFencedCode(info, "x\n"), plain) << info;
  }
}

}  // namespace
}  // namespace tolva::highlight

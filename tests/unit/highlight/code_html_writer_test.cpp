// The code part of a highlighted block written token by token: escaping,
// the split of tokens at newlines, and long tokens in every line layout.

#include "highlight/code_html_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/html_escape.h"

namespace tolva::highlight {
namespace {

std::string written(const std::vector<Token>& tokens, const std::vector<bool>& marked = {},
                    const LineNumbers* numbers = nullptr) {
  std::string out = "before|";
  CodeHtmlWriter writer(out, marked, numbers);
  for (const Token& token : tokens) writer.take(token);
  writer.end();
  return out;
}

TEST(CodeHtmlWriter, EscapesEveryByteAsTheHtmlEscaping) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) {
    if (c != '\n') bytes += static_cast<char>(c);
  }
  std::string expected = "before|<pre class=\"hilite\"><code><span class=\"line\"><span class=\"cl\">";
  text::appendHtmlEscaped(expected, bytes, text::HtmlQuotes::bothAsReferences);
  expected += "</span></span></code></pre>";
  EXPECT_EQ(written({{TokenKind::Text, bytes}}), expected);
}

TEST(CodeHtmlWriter, TokensSplitAtNewlinesIntoLines) {
  const std::string source = "a<b\n\n\"c\"\nd";
  const std::string_view view = source;
  EXPECT_EQ(written({{TokenKind::Keyword, view.substr(0, 6)}, {TokenKind::Text, view.substr(6)}}),
            "before|<pre class=\"hilite\"><code>"
            "<span class=\"line\"><span class=\"cl\"><span class=\"k\">a&lt;b\n</span></span></span>"
            "<span class=\"line\"><span class=\"cl\"><span class=\"k\">\n</span></span></span>"
            "<span class=\"line\"><span class=\"cl\"><span class=\"k\">&#34;</span>c&#34;\n</span></span>"
            "<span class=\"line\"><span class=\"cl\">d</span></span></code></pre>");
}

TEST(CodeHtmlWriter, MarkedLinesAndInlineNumbers) {
  const LineNumbers numbers(99, 2);
  EXPECT_EQ(written({{TokenKind::Text, "x\ny\n"}}, {false, true}, &numbers),
            "before|<pre class=\"hilite\"><code>"
            "<span class=\"line\"><span class=\"ln\"> 99</span><span class=\"cl\">x\n</span></span>"
            "<span class=\"line hl\"><span class=\"ln\">100</span><span class=\"cl\">y\n</span></span>"
            "</code></pre>");
}

// The reference form: each token's pieces, split after each newline,
// escaped, in lines opened as `marked` and `numbers` say.
std::string referenceMarkup(const std::vector<Token>& tokens, const std::vector<bool>& marked,
                            const LineNumbers* numbers) {
  std::string expected = "<pre class=\"hilite\"><code>";
  bool lineOpen = false;
  std::size_t line = 0;
  for (const Token& token : tokens) {
    std::string_view rest = token.text;
    while (!rest.empty()) {
      if (!lineOpen) {
        expected +=
            line < marked.size() && marked[line] ? "<span class=\"line hl\">" : "<span class=\"line\">";
        if (numbers != nullptr) {
          expected += "<span class=\"ln\">";
          numbers->append(expected, line);
          expected += "</span>";
        }
        expected += "<span class=\"cl\">";
        lineOpen = true;
      }
      const std::size_t newline = rest.find('\n');
      const std::size_t length = newline == std::string_view::npos ? rest.size() : newline + 1;
      if (token.kind != TokenKind::Text) expected += "<span class=\"s\">";
      text::appendHtmlEscaped(expected, rest.substr(0, length), text::HtmlQuotes::bothAsReferences);
      if (token.kind != TokenKind::Text) expected += "</span>";
      if (newline != std::string_view::npos) {
        expected += "</span></span>";
        lineOpen = false;
        ++line;
      }
      rest.remove_prefix(length);
    }
  }
  if (lineOpen) expected += "</span></span>";
  return expected + "</code></pre>";
}

// Tokens of thousands of bytes, with and without newlines, in many lines of
// every layout: plain, marked, numbered, both.
TEST(CodeHtmlWriter, LongTokensInEveryLineLayout) {
  std::string source;
  for (int i = 0; i < 20000; ++i) source += i % 7 == 0 ? "<&>'\"\n" : "text";
  source += std::string(5000, '&');  // one long line of nothing but escapes
  const std::string_view view = source;
  std::vector<Token> tokens;
  for (std::size_t at = 0; at < view.size(); at += 3001) {
    const TokenKind kind = (at / 3001) % 2 == 0 ? TokenKind::LiteralString : TokenKind::Text;
    tokens.push_back({kind, view.substr(at, 3001)});
  }
  const std::size_t lines = 20000 / 7 + 2;
  std::vector<bool> everyThird(lines);
  for (std::size_t line = 0; line < lines; line += 3) everyThird[line] = true;
  const LineNumbers numbers(998, lines);
  const struct {
    const char* layout;
    std::vector<bool> marked;
    const LineNumbers* numbers;
  } cases[] = {
      {"plain", {}, nullptr},
      {"marked", everyThird, nullptr},
      {"numbered", {}, &numbers},
      {"numbered and marked", everyThird, &numbers},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written(tokens, c.marked, c.numbers), "before|" + referenceMarkup(tokens, c.marked, c.numbers))
        << c.layout;
  }
}

// Through a TokenWriter the writer receives tokens in batches; a run of one
// kind that crosses a batch's end is still one token, and the form is the
// one token by token gives.
TEST(CodeHtmlWriter, TokensInBatchesWriteAsOneByOne) {
  std::string source;
  for (int i = 0; i < 300; ++i) source += i % 5 == 0 ? "<\n" : "ab";
  const std::string_view view = source;
  const auto kindOf = [](std::size_t piece) {
    // Runs of one to three pieces of a kind, so that merges fall anywhere.
    return (piece / (1 + piece % 3)) % 2 == 0 ? TokenKind::Keyword : TokenKind::Text;
  };
  std::vector<Token> merged;
  TokenWriter list(merged, view);
  for (std::size_t at = 0; at < view.size(); at += 2) list.emit(kindOf(at / 2), view.substr(at, 2));
  list.finish();
  ASSERT_GT(merged.size(), 64u);

  std::string batched = "before|";
  const std::vector<bool> noMarks;
  CodeHtmlWriter writer(batched, noMarks, nullptr);
  TokenWriter tokens(writer, view);
  for (std::size_t at = 0; at < view.size(); at += 2) tokens.emit(kindOf(at / 2), view.substr(at, 2));
  tokens.finish();
  ASSERT_TRUE(tokens.tiled());
  writer.end();
  EXPECT_EQ(batched, written(merged));
}

}  // namespace
}  // namespace tolva::highlight

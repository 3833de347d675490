/*
 * Checks appendHtmlEscaped in two ways: against fixed tables, and against a plain loop that
 * handles one byte at a time. The tables pin the exact output of the quote styles and of the
 * template and server variants. The loop then supplies the expected text for inputs too long to
 * write out, so a new quote style has to be taught to it as well.
 */
#include "text/html_escape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tolva::text {
namespace {

TEST(HtmlEscape, BothQuoteStyles) {
  struct Case {
    std::string_view text;
    std::string_view quot;
    std::string_view references;
  };
  // The quote after fifteen plain bytes is the sixteenth, so it falls on the end of a block. The
  // bytes \xFF\x80 are not valid UTF-8 and must come through unchanged.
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
    // The output starts with a character that would itself be escaped, which shows that only the
    // appended text is changed.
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
  // The length 27 counts the NUL: 4 bytes for a+b and NUL, then 4 + 5 + 5 + 4 + 5 for the
  // references.
  EXPECT_EQ(plain, std::string("a+b\0&lt;&#39;&#34;&gt;&amp;", 27));
}

// Byte by byte, as the escaping is defined: the reference for the test below.
std::string escapedByteByByte(std::string_view text, HtmlQuotes quotes) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += quotes == HtmlQuotes::doubleAsQuot ? "&quot;" : "&#34;";
        break;
      case '\'':
        out += quotes == HtmlQuotes::doubleAsQuot ? "'" : "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Texts of every length around the sixteen-byte blocks and the buffer's
// size, dense with bytes to escape, sparse, or free of them.
TEST(HtmlEscape, AgreesWithByteByByteEscaping) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(15);
  const std::string_view alphabets[] = {"ab<>&\"'", "abcdefghijklmnopqrstuvwxyz <", "abc def\n"};
  for (std::string_view alphabet : alphabets) {
    for (std::size_t length : {1, 15, 16, 17, 31, 33, 200, 1000, 5000, 20000}) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
      for (HtmlQuotes quotes : {HtmlQuotes::doubleAsQuot, HtmlQuotes::bothAsReferences}) {
        std::string out = "x";
        appendHtmlEscaped(out, text, quotes);
        ASSERT_EQ(out, "x" + escapedByteByByte(text, quotes)) << length << " " << alphabet;
      }
    }
  }
  // Brings in NUL, the control characters and the bytes from 0x80 up, which the alphabets above
  // lack. Three rounds make 768 bytes.
  std::string everyByte;
  for (int round = 0; round < 3; ++round) {
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  }
  for (HtmlQuotes quotes : {HtmlQuotes::doubleAsQuot, HtmlQuotes::bothAsReferences}) {
    std::string out;
    appendHtmlEscaped(out, everyByte, quotes);
    EXPECT_EQ(out, escapedByteByByte(everyByte, quotes));
  }
}

}  // namespace
}  // namespace tolva::text

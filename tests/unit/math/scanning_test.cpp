// Byte-level pieces of the math extension: white space, escapes, the content
// test, the delimiter searches and the span markup.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "math/delimiter_search.h"
#include "math/escaped_bars.h"
#include "math/inline_math_content.h"
#include "math/math_span.h"
#include "math/math_text.h"

namespace tolva::math {
namespace {

// The set is tested from both sides, because trimming and the blank test rest on it.
TEST(MathWhiteSpace, HoldsExactlyTheWhiteSpaceProperty) {
  for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A, 0x2028,
                     0x2029, 0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(isMathWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
  }
  // These are near misses: 0x08 and 0x0E border the range 0x09 to 0x0D, and U+200B follows the
  // last of the spaces from U+2000 to U+200A.
  for (char32_t c : {0x00, 0x08, 0x0E, 0x1C, 0x1F, 0x21, 0x180E, 0x200B, 0x200C, 0x2060, 0xFEFF, 0x78}) {
    EXPECT_FALSE(isMathWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(MathWhiteSpace, TrimAndBlank) {
  struct Case {
    std::string_view text;
    std::string_view trimmed;
  };
  // Trimming has to decode UTF-8 from both ends. An incomplete sequence counts as a character and
  // stays, even when its first bytes match those of a white space character.
  const Case cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"\xC2\xA0x\xE3\x80\x80", "x"},        // U+00A0 and U+3000 around x
      {"\xE2\x80\xA8 a b \xC2\x85", "a b"},  // U+2028 and U+0085
      {"\xE2\x80\x8B", "\xE2\x80\x8B"},      // U+200B is not white space
      {"\xC2 ", "\xC2"},                     // a broken sequence is a character
      {" \xE2\x80", "\xE2\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimMathWhiteSpace(c.text), c.trimmed) << c.text;
    EXPECT_EQ(isBlankMath(c.text), c.trimmed.empty()) << c.text;
  }
}

// The backslashes directly before pos are counted backwards, not past floor. An even run, zero
// included, is made of escaped backslashes and leaves the delimiter active; an odd run escapes it.
TEST(MathEscapes, BackslashRunParity) {
  struct Case {
    std::string_view source;
    std::size_t pos;
    std::size_t floor;
    bool even;
  };
  const Case cases[] = {
      {"$", 0, 0, true},        {"a$", 1, 0, true},        {"\\$", 1, 0, false},    {"\\\\$", 2, 0, true},
      {"\\\\\\$", 3, 0, false}, {"a\\\\\\$", 4, 0, false}, {"\\\\\\$", 3, 1, true},  // the floor cuts the run
                                                                                     // to two
  };
  for (const Case& c : cases) EXPECT_EQ(hasEvenBackslashRun(c.source, c.pos, c.floor), c.even) << c.source;
}

// Outer white space is ignored. What remains is math if it is one ASCII letter with optional
// digits, or if it holds a sign such as an operator, a brace, an underscore or a backslash. That
// is why "-5" passes and "5" does not, and why "f(x)" fails: parentheses are no such sign.
TEST(InlineMathContent, TellsMathFromProse) {
  struct Case {
    std::string_view content;
    bool math;
  };
  const Case cases[] = {
      {"x", true},
      {"n", true},
      {"x2", true},
      {"Z123", true},
      {" x ", true},
      {"a_1", true},
      {"\\alpha", true},
      {"a<b", true},
      {"-5", true},
      {"a+b", true},
      {"x^2", true},
      {"{}", true},
      {"a=b", true},
      {"a*b", true},
      {"a/b", true},
      {"a>b", true},
      {"\xE2\x88\x91", true},  // U+2211
      {"\xE2\x88\x9A", true},
      {"\xE2\x88\x9E", true},
      {"\xE2\x88\xAB", true},
      {"\xE2\x89\x88", true},
      {"\xE2\x89\xA0", true},
      {"x\xE2\x89\xA4y", true},  // x ≤ y
      {"\xE2\x89\xA5", true},
      {"", false},
      {"  ", false},
      {"5", false},
      {"3.14", false},
      {"1,000", false},
      {"ab", false},
      {"f(x)", false},
      {"2x", false},
      {"x y", false},
      {"5 and ", false},
      {"\xCE\xB1", false},  // α alone
      {"\xE2\x88", false},  // broken U+2211
      {"x\xC2\xA0", true},  // trailing U+00A0 is trimmed
      {"\xC3\xA9", false},  // é is not an ASCII letter
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeInlineMathBytes(c.content), c.math) << c.content;
}

// Used as the stop, it lies beyond the end of any text, so the search is bounded by the source
// alone.
constexpr std::size_t kAll = std::string_view::npos;

// The search starts behind the opening dollar and gives the index of the closing one. In "$a$$b$"
// the dollars at 2 and 3 form a pair and are passed over together, so the close is at 5. A line
// break, either CR or LF, ends the search, and stop is exclusive.
TEST(DelimiterSearch, SingleDollar) {
  struct Case {
    std::string_view source;
    std::size_t start;
    std::size_t stop;
    std::optional<std::size_t> close;
  };
  const Case cases[] = {
      {"$x$", 1, kAll, 2},
      {"$x", 1, kAll, std::nullopt},
      {"$x\\$y$", 1, kAll, 5},   // escaped dollar passed over
      {"$x\\\\$y", 1, kAll, 4},  // even run closes
      {"$a$$b$", 1, kAll, 5},    // "$$" is no closing "$"
      {"$a$$", 1, kAll, std::nullopt},
      {"$x\ny$", 1, kAll, std::nullopt},
      {"$x\ry$", 1, kAll, std::nullopt},
      {"$a+b | c$", 1, 5, std::nullopt},  // the cell ends at 5
      {"$a$b$", 1, kAll, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findSingleDollarClose(c.source, c.start, c.stop), c.close) << c.source;
}

TEST(DelimiterSearch, BackslashPairs) {
  struct Case {
    std::string_view source;
    std::size_t start;
    std::size_t stop;
    char closing;
    std::optional<std::size_t> close;
  };
  // The result is the index of the backslash. In the fourth case the backslashes at 3 and 4 pair
  // up, so the one at 5 belongs to the parenthesis. In the last case the backslash at 3 lies
  // before the stop of 4 but its parenthesis does not, so the pair does not count.
  const Case cases[] = {
      {"\\(x\\)", 2, kAll, ')', 3},
      {"\\(\\)", 2, kAll, ')', 2},
      {"\\(x\\\\)", 2, kAll, ')', std::nullopt},  // "\\)" is an escaped backslash
      {"\\(x\\\\\\)", 2, kAll, ')', 5},
      {"\\(x\\]", 2, kAll, ')', std::nullopt},
      {"\\(x\n\\)", 2, kAll, ')', std::nullopt},
      {"\\(x\\", 2, kAll, ')', std::nullopt},
      {"\\(x\\) y", 2, 4, ')', std::nullopt},  // pair cut by the cell end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findBackslashClose(c.source, c.start, c.stop, c.closing), c.close) << c.source;
  }
  EXPECT_EQ(findBackslashPair("a\\]\n", 0, kAll, ']'), 1u);
  EXPECT_EQ(findBackslashPair("\\\\]\n", 0, kAll, ']'), std::nullopt);
  // Unlike findBackslashClose, this search crosses line breaks, as bracket formulas need.
  EXPECT_EQ(findBackslashPair("x\n\\]", 0, kAll, ']'), 2u);
}

TEST(DelimiterSearch, DoubleDollarInLine) {
  EXPECT_EQ(findDoubleDollarPair("a$$$", 0, kAll), 1u);
  // The dollar at 2 is escaped and the one at 3 has a space behind it, so the first whole pair is
  // at 5.
  EXPECT_EQ(findDoubleDollarPair("a\\$$ $$", 0, kAll), 5u);
  EXPECT_EQ(findDoubleDollarPair("a\\\\$$", 0, kAll), 3u);
  EXPECT_EQ(findDoubleDollarPair("a$ $\n", 0, kAll), std::nullopt);
  // The pair takes up bytes 1 and 2, and the stop of 2 cuts it in half.
  EXPECT_EQ(findDoubleDollarPair("a$$", 0, 2), std::nullopt);
}

TEST(EscapedBars, ReplacedLeftToRight) {
  EXPECT_EQ(replaceEscapedBars("a \\| b"), "a | b");
  // A backslash does not escape another one here: the first is kept, and the second goes with its
  // bar.
  EXPECT_EQ(replaceEscapedBars("\\\\|"), "\\|");
  EXPECT_EQ(replaceEscapedBars("\\"), "\\");
  EXPECT_EQ(replaceEscapedBars("|\\||"), "|||");
}

// The quotes become the numeric forms &#39; and &#34;. Dollars, backslashes, line breaks and UTF-8
// bytes pass unchanged.
TEST(MathSpan, EscapesFiveCharactersOnly) {
  std::string out;
  appendEscapedTeX(out, "\\text{it's} > 1 & \"q\" < $\n\xCE\xB1");
  EXPECT_EQ(out, "\\text{it&#39;s} &gt; 1 &amp; &#34;q&#34; &lt; $\n\xCE\xB1");
}

TEST(MathSpan, InlineAndDisplayMarkup) {
  std::string out;
  appendMathSpan(out, "a \\& b", false);
  EXPECT_EQ(out, R"(<span class="tolva-math tolva-math-inline" data-display="false">a \&amp; b</span>)");
  // The span is appended to what out already holds, so it is emptied first. Empty TeX still gives
  // a span, as an empty block needs.
  out.clear();
  appendMathSpan(out, "", true);
  EXPECT_EQ(out, R"(<span class="tolva-math tolva-math-display" data-display="true"></span>)");
}

}  // namespace
}  // namespace tolva::math

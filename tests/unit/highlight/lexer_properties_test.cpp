// Properties every lexer keeps on any input: the tokens tile the source (no
// byte dropped, added or reordered), and the highlighted HTML holds exactly
// the source text.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "highlight/fenced_code.h"
#include "highlight/html_formatter.h"
#include "highlight/lexer_registry.h"

namespace tolva::highlight {
namespace {

// Pieces that open or close the constructs lexers track, plus text, non-ASCII
// characters and bytes that are not UTF-8.
const std::vector<std::string>& fragments() {
  // Built on the first call and shared by later ones, so that drawing a piece costs one index. The
  // NUL is spelled std::string(1, '\0') because a plain "\0" literal would convert to an empty
  // string. "+" is listed twice and so is drawn twice as often as a piece listed once.
  static const std::vector<std::string> all = {
      "\"",          "'",
      "`",           "$",
      "#",           "{",
      "}",           "(",
      ")",           "[",
      "]",           "<",
      ">",           "/",
      "\\",          "*",
      "-",           "+",
      "=",           ":",
      ";",           ",",
      ".",           "@",
      "%",           "!",
      "?",           "&",
      "|",           "^",
      "~",           "\n",
      "\t",          " ",
      "  ",          "\r",
      "\r\n",        "x",
      "foo",         "if",
      "def",         "fn",
      "func",        "class",
      "function",    "import",
      "0",           "0x1F",
      "1.5e3",       "9",
      "<<EOF",       "<<-EOF",
      "<<~EOF",      "<<<EOF",
      "EOF",         "/*",
      "*/",          "//",
      "<!--",        "-->",
      "<?php",       "?>",
      "<?",          "${",
      "#{",          "\\(",
      "$(",          "\"\"\"",
      "'''",         "[[",
      "]]",          "--[[",
      "--[==[",      "```",
      "~~~",         "R\"x(",
      ")x\"",        "r#\"",
      "\"#",         "<script>",
      "</script>",   "<style>",
      "</style>",    "q{",
      "qw(",         "s/",
      "%w[",         "=begin",
      "=end",        "=pod",
      "=cut",        "|\n  ",
      ">-\n",        "- ",
      "key: ",       "[table]",
      "@@ -1 +1 @@", "+",
      "$ ",          "user@host:~$ ",
      "\tcmd",       "FROM x",
      "RUN ",        "f\"",
      "r'",          "b\"",
      "@\"",         "$\"",
      "'a",          "'\\n'",
      "&amp;",       "&#x41;",
      "<a href=",    "é",
      "한글",        "😀",
      "\xff",        "\x80",
      "\xc3",        std::string(1, '\0'),
      "#include <",  "#define X \\\n",
      "\\\n",        "**",
      "__",          "_",
      "#!",
  };
  return all;
}

// `pieces` counts fragments, not bytes; zero gives an empty source. The generator is taken by
// reference and moves on with each draw, so successive calls give different sources while a fixed
// seed keeps the run repeatable.
std::string randomSource(std::mt19937& random, std::size_t pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, fragments().size() - 1);
  std::string source;
  for (std::size_t i = 0; i < pieces; ++i) source += fragments()[pick(random)];
  return source;
}

// Joins the tokens in list order, so one comparison with the source shows a dropped, added or
// moved byte alike.
std::string concatenated(const std::vector<Token>& tokens) {
  std::string text;
  for (const Token& token : tokens) text += token.text;
  return text;
}

// The text content of highlighted HTML: tags removed, entities resolved.
std::string htmlText(std::string_view html) {
  // Relies on the markup being well formed: each tag has its '>' and each reference its ';'. No
  // attribute value may hold a '>', since the first one found ends the tag.
  std::string text;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      // Leaves i on the '>', and the loop's own ++i steps past it.
      i = html.find('>', i);
      continue;
    }
    if (html[i] == '&') {
      std::size_t end = html.find(';', i);
      std::string_view entity = html.substr(i, end - i + 1);
      // The view takes in both '&' and ';': with i = 10 and end = 13 it is the four bytes of
      // "&lt;". A reference not named here is read as a double quote. Text is resolved only once,
      // so a source that itself holds "&amp;" comes back as those five characters and not as a
      // bare '&'.
      text += entity == "&amp;"   ? "&"
              : entity == "&lt;"  ? "<"
              : entity == "&gt;"  ? ">"
              : entity == "&#39;" ? "'"
                                  : "\"";
      i = end;
      continue;
    }
    text += html[i];
  }
  return text;
}

// Turns CR LF and a lone CR into one LF each: "a\r\nb\rc" becomes "a\nb\nc". A CR that follows an
// LF is a line end of its own, so "\n\r" gives two.
std::string withLineFeeds(std::string_view source) {
  std::string out;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\r') {
      out += '\n';
      // The length is tested first, so that a CR at the very end does not look past the view.
      if (i + 1 < source.size() && source[i + 1] == '\n') ++i;
    } else {
      out += source[i];
    }
  }
  return out;
}

TEST(LexerProperties, TokensTileRandomSources) {
  // One generator runs through the whole lexer list, so the sources a lexer gets depend on its
  // place in that list.
  std::mt19937 random(20261215);
  for (const Lexer* lexer : allLexers()) {
    for (int round = 0; round < 150; ++round) {
      // Rounds 0 to 149 give 1, 3, 5 and so on up to 299 fragments, so short sources are tried as
      // well as long ones.
      const std::string source = randomSource(random, 1 + static_cast<std::size_t>(round) * 2);
      auto tokens = tokenize(*lexer, source);
      // Must stop the test on failure, because the next lines dereference the result. The source
      // is printed, since it is what reproduces the failure.
      ASSERT_TRUE(tokens.has_value()) << lexer->name << " on [" << source << "]";
      ASSERT_EQ(concatenated(*tokens), source) << lexer->name;
      // Starts at 1 to compare each token with the one before it; a list of one token has no pair
      // to check. Two neighbours of one kind would keep the text whole, so the concatenation above
      // cannot notice them.
      for (std::size_t i = 1; i < tokens->size(); ++i) {
        ASSERT_NE((*tokens)[i - 1].kind, (*tokens)[i].kind) << lexer->name << ": adjacent tokens not merged";
      }
    }
  }
}

TEST(LexerProperties, HighlightedHtmlHoldsTheSourceText) {
  std::mt19937 random(7);
  for (const Lexer* lexer : allLexers()) {
    for (int round = 0; round < 20; ++round) {
      const std::string source = randomSource(random, 40);
      // Goes in by alias, so the lookup is exercised too; front() needs each registered lexer to
      // have at least one alias.
      const std::string html = renderFencedCode(lexer->aliases.front(), source);
      ASSERT_TRUE(html.starts_with("<pre class=\"hilite\"><code>")) << lexer->name;
      // The random sources may hold CR and CR LF, which this path writes as LF, so the expected
      // side is converted the same way.
      EXPECT_EQ(htmlText(html), withLineFeeds(source)) << lexer->name;
    }
  }
}

// Writing tokens as they come must give what formatting the token list gives.
TEST(LexerProperties, StreamedHtmlMatchesTheTokenList) {
  std::mt19937 random(11);
  for (const Lexer* lexer : allLexers()) {
    for (int round = 0; round < 20; ++round) {
      // Line ends are converted before the two ways part, so both work on the very same string.
      const std::string source = withLineFeeds(randomSource(random, 40));
      // Starting from a non-empty string shows that the markup is appended and that what was there
      // stays.
      std::string streamed = "before";
      ASSERT_TRUE(appendHighlightedSource(streamed, *lexer, source)) << lexer->name;
      EXPECT_EQ(streamed, "before" + formatHighlighted(*tokenize(*lexer, source), FormatOptions{}))
          << lexer->name;
    }
  }
}

// A lexer whose tokens skip or repeat bytes leaves nothing behind.
TEST(LexerProperties, StreamingUndoesAnUntiledLexer) {
  // For "abc\ndef\n" this emits "a" and then "c\ndef\n", so the "b" is lost in the middle.
  const auto skipping = [](std::string_view source, TokenWriter& out) {
    out.emit(TokenKind::Keyword, source.substr(0, 1));
    out.emit(TokenKind::Text, source.substr(2));
  };
  const auto repeating = [](std::string_view source, TokenWriter& out) {
    out.emit(TokenKind::Keyword, source);
    out.emit(TokenKind::Text, source);
  };
  // The seven bytes emitted are right and in order; what is wrong is that the eighth never comes,
  // which can be known only once the lexer has returned.
  const auto shortRun = [](std::string_view source, TokenWriter& out) {
    out.emit(TokenKind::Keyword, source.substr(0, source.size() - 1));
  };
  // The unary plus turns each captureless lambda into a function pointer. Without it the three
  // have different types and the braced list has no common one.
  for (TokenizeFunction function : {+skipping, +repeating, +shortRun}) {
    const Lexer broken{"broken", {}, {}, 0, function};
    std::string out = "kept";
    EXPECT_FALSE(appendHighlightedSource(out, broken, "abc\ndef\n"));
    // A false result must also leave the output at its old content, with no opening tag or
    // half-written line after "kept".
    EXPECT_EQ(out, "kept");
  }
}

// Most inputs repeat an opener that is never closed, such as 20,000 times "`${", which makes
// 60,000 bytes. No time limit is set here: a lexer that recurses too deeply or rescans the rest at
// every opener shows up as a crash or a very slow run.
TEST(LexerProperties, HostileInputsEndAndTile) {
  auto repeat = [](std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
  };
  const std::vector<std::string> inputs = {
      repeat("`${", 20000),    repeat("\"$(", 20000),
      repeat("f\"{", 20000),   repeat("\"#{", 20000),
      repeat("\"\\(", 20000),  repeat("{", 50000),
      repeat("[", 50000),      repeat("= /[", 20000),
      repeat("<<EOF\n", 5000), repeat("/*", 20000),
      repeat("*", 50000),      repeat("$(", 20000),
      repeat("<a ", 20000),    repeat("- ", 20000),
      repeat("a: |\n", 5000),  repeat("#{", 20000),
      repeat("'", 50000),      repeat("\\", 50000),
      repeat("q{", 20000),     repeat("[[", 20000),
      repeat("[\n", 20000),    "a{b:" + repeat("url(", 20000),
      repeat("<?php ", 20000),
  };
  for (const Lexer* lexer : allLexers()) {
    for (const std::string& input : inputs) {
      auto tokens = tokenize(*lexer, input);
      ASSERT_TRUE(tokens.has_value()) << lexer->name;
      ASSERT_EQ(concatenated(*tokens), input) << lexer->name;
    }
  }
}

}  // namespace
}  // namespace tolva::highlight

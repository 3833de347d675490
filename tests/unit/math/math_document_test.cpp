// Whole documents through the engine with the math extension: Markdown in,
// exact HTML out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math_engine.h"

namespace tolva::math {
namespace {

using testing::disp;
using testing::inl;
using testing::mathEngine;
using testing::render;

// Runs lists of Markdown sources through the math engine and compares the HTML byte for byte.
// Except for the image test, which compares directly, each test fills a list of cases that
// expectAll renders one after another. The lists are grouped by where a formula stands: in running
// text, inside containers, as a block of its own, in GitHub's code forms and in table cells. A
// case that stays plain text matters as much as one that becomes a formula, since it fixes where
// the rules stop.
struct Case {
  std::string name;
  // C++ halves the backslashes, so "\\(x\\)" reaches the engine as \(x\).
  std::string markdown;
  // The text handed to inl and disp in these strings is already escaped, a&lt;b for a<b, and the
  // final line break counts in the comparison.
  std::string html;
};

void expectAll(const markdown::Engine& engine, const std::vector<Case>& cases) {
  // EXPECT lets the remaining cases run after a mismatch. They all share one engine, so a search
  // that failed in one document must not affect the next.
  for (const Case& c : cases) EXPECT_EQ(render(engine, c.markdown), c.html) << c.name << "\n" << c.markdown;
}

// A single dollar pair and \( \) must close on their own line, while $$ and \[ \] may run over the
// lines of one paragraph. Single dollars also test their content: x, x2, -5 and a+b are formulas,
// but 5, 3.14, ab, 2x and f(x) stay text. \(5\) passes without that test, though blank content is
// refused there too.
TEST(MathDocument, InlineForms) {
  // A failed opener is written as text and the search goes on after it: in "$5 and $x$" the first
  // dollar is refused with the content "5 and ", and the second still opens x. A closer counts
  // only after an even run of backslashes. With two before the dollar they belong to the formula;
  // with three the dollar is escaped and nothing closes.
  const std::vector<Case> cases = {
      {"alone", "$x$", "<p>" + inl("x") + "</p>\n"},
      {"display in paragraph", "a $$x$$ b", "<p>a " + disp("x") + " b</p>\n"},
      {"prices", "Price $5 and $10.", "<p>Price $5 and $10.</p>\n"},
      {"spaces kept", "$ x $", "<p>" + inl(" x ") + "</p>\n"},
      {"word", "$ab$", "<p>$ab$</p>\n"},
      {"application", "$f(x)$", "<p>$f(x)$</p>\n"},
      {"number then letter", "$2x$", "<p>$2x$</p>\n"},
      {"greek alone", "$\xCE\xB1$", "<p>$\xCE\xB1$</p>\n"},
      {"integer", "$5$", "<p>$5$</p>\n"},
      {"decimal", "$3.14$", "<p>$3.14$</p>\n"},
      {"letter digits", "$x2$", "<p>" + inl("x2") + "</p>\n"},
      {"negative", "$-5$", "<p>" + inl("-5") + "</p>\n"},
      {"sum", "$a+b$", "<p>" + inl("a+b") + "</p>\n"},
      {"command", "$\\alpha$", "<p>" + inl("\\alpha") + "</p>\n"},
      {"less than", "$a<b$", "<p>" + inl("a&lt;b") + "</p>\n"},
      {"unicode operator", "$x\xE2\x89\xA4y$", "<p>" + inl("x\xE2\x89\xA4y") + "</p>\n"},
      {"failed then formula", "$5 and $x$", "<p>$5 and " + inl("x") + "</p>\n"},
      {"first close wins", "$a$b$", "<p>" + inl("a") + "b$</p>\n"},
      {"escaped dollar inside", "$x\\$y$", "<p>" + inl("x\\$y") + "</p>\n"},
      {"blank double", "$$ $$", "<p>$$ $$</p>\n"},
      {"dollar inside double", "$$a$b$$", "<p>" + disp("a$b") + "</p>\n"},
      {"triple close", "a $$a$$$", "<p>a " + disp("a") + "$</p>\n"},
      {"paren no content test", "\\(5\\)", "<p>" + inl("5") + "</p>\n"},
      {"paren blank", "\\( \\)", "<p>( )</p>\n"},
      {"bracket", "\\[x\\]", "<p>" + disp("x") + "</p>\n"},
      {"bracket over lines", "a \\[x\ny\nz\\] b", "<p>a " + disp("x\ny\nz") + " b</p>\n"},
      {"single dollar stays on its line", "see $x\ny$", "<p>see $x\ny$</p>\n"},
      {"paren stays on its line", "\\(x\ny\\)", "<p>(x\ny)</p>\n"},
      {"double over lines", "a $$b\nc$$ d", "<p>a " + disp("b\nc") + " d</p>\n"},
      {"continuation indent stripped", "a $$b\n   c$$ d", "<p>a " + disp("b\nc") + " d</p>\n"},
      {"double unclosed", "a $$b\n\nc$$", "<p>a $$b</p>\n<p>c$$</p>\n"},
      {"escaped dollars", "\\$5 and \\$10", "<p>$5 and $10</p>\n"},
      {"escaped opener", "\\$x$", "<p>$x$</p>\n"},
      {"escaped paren opener", "\\\\(x\\)", "<p>\\(x)</p>\n"},
      {"escaped close", "\\(x\\\\)", "<p>(x\\)</p>\n"},
      {"odd run before close", "$x\\\\\\$", "<p>$x\\$</p>\n"},
      {"even run before close", "$x\\\\$", "<p>" + inl("x\\\\") + "</p>\n"},
      {"code span first", "`$x$`", "<p><code>$x$</code></p>\n"},
      {"backticks in formula", "$x+`y`$", "<p>" + inl("x+`y`") + "</p>\n"},
      {"emphasis around", "*$a+b$*", "<p><em>" + inl("a+b") + "</em></p>\n"},
      {"emphasis inside stays TeX", "$a*b*c$", "<p>" + inl("a*b*c") + "</p>\n"},
      {"link text", "[$x$](u)", "<p><a href=\"u\">" + inl("x") + "</a></p>\n"},
      {"brackets in TeX", "$[a](b)+1$", "<p>" + inl("[a](b)+1") + "</p>\n"},
      {"heading", "# $x^2$", "<h1>" + inl("x^2") + "</h1>\n"},
      {"bar outside table kept", "$a \\| b$", "<p>" + inl("a \\| b") + "</p>\n"},
      {"html escaping", "$\\text{it's} > 1$", "<p>" + inl("\\text{it&#39;s} &gt; 1") + "</p>\n"},
      {"ampersand", "$a \\& b$", "<p>" + inl("a \\&amp; b") + "</p>\n"},
      {"quote char", "$a=\"b\"$", "<p>" + inl("a=&#34;b&#34;") + "</p>\n"},
      {"unicode space content", "$\xE3\x80\x80$", "<p>$\xE3\x80\x80$</p>\n"},
      {"unicode space double", "$$\xC2\xA0$$", "<p>$$\xC2\xA0$$</p>\n"},
      {"lone dollar", "a $ b", "<p>a $ b</p>\n"},
      {"escaped backslash before opener", "\\\\$x$", "<p>\\" + inl("x") + "</p>\n"},
      {"paren opener inside paren", "\\(a \\(b\\)", "<p>" + inl("a \\(b") + "</p>\n"},
      {"failed paren, next line closes", "\\(x\n\\(y\\)", "<p>(x\n" + inl("y") + "</p>\n"},
      {"failed paren, next paragraph closes", "\\(x\n\n\\(y\\)", "<p>(x</p>\n<p>" + inl("y") + "</p>\n"},
      {"failed brackets", "\\[a\n\\[b", "<p>[a\n[b</p>\n"},
      {"bracket opener inside bracket", "\\[a\n\\[b\\]", "<p>" + disp("a\n\\[b") + "</p>\n"},
      {"trailing backslash", "a \\", "<p>a \\</p>\n"},
      {"backslash other", "\\*a\\*", "<p>*a*</p>\n"},
  };
  expectAll(mathEngine(), cases);
}

// Inline formulas see the paragraph's text after the containers have taken their markers, so the
// second line of a quote or list item adds only its c, without marker or indent.
TEST(MathDocument, ContainersAroundInlineMath) {
  // The last case shows that blocks are settled before inline text. Its third line opens a display
  // block and ends the paragraph, so the dollars after "text" find no closer, and the new block is
  // empty because the input ends there.
  const std::vector<Case> cases = {
      {"block quote", "> a $$b\n> c$$ d", "<blockquote>\n<p>a " + disp("b\nc") + " d</p>\n</blockquote>\n"},
      {"lazy quote line", "> a $$b\nc$$ d", "<blockquote>\n<p>a " + disp("b\nc") + " d</p>\n</blockquote>\n"},
      {"list item", "- a \\[b\n  c\\]", "<ul>\n<li>a " + disp("b\nc") + "</li>\n</ul>\n"},
      {"text then block", "text $$\nx = 1\n$$", "<p>text $$\nx = 1</p>\n" + disp("") + "\n"},
  };
  expectAll(mathEngine(), cases);
}

// A block opens on a line that starts with $$, indented by at most three spaces, with no closing
// $$ on the same line. It ends at a line whose last characters, white space aside, are an
// unescaped $$, or where its container or the input ends. Blank lines belong to the formula and do
// not make a list loose.
TEST(MathDocument, DisplayBlocks) {
  // In "$$\n$$ x\na + b $$\n" the second line only begins with dollars, so it is content, and the
  // third line closes the block. Text after the opening dollars is kept unless it is blank. In the
  // tab case the tab covers three columns: the quote marker takes one, and the other two remain as
  // spaces before x.
  const std::vector<Case> cases = {
      {"three lines", "$$\nE = mc^2\n$$\n", disp("E = mc^2\n") + "\n"},
      {"text on fence lines", "$$ a\nb $$\n", disp(" a\nb ") + "\n"},
      {"one-line formula is no block", "$$x$$\n", "<p>" + disp("x") + "</p>\n"},
      {"one-line formula and more", "$$x$$ and more\n", "<p>" + disp("x") + " and more</p>\n"},
      {"blank lines inside", "$$\na\n\nb\n$$\n", disp("a\n\nb\n") + "\n"},
      {"interrupts paragraph", "Some text\n$$\nx\n$$\n", "<p>Some text</p>\n" + disp("x\n") + "\n"},
      {"four spaces is code", "    $$\n", "<pre><code>$$\n</code></pre>\n"},
      {"three spaces opens", "   $$\nx\n$$\n", disp("x\n") + "\n"},
      {"unclosed to the end", "$$\nx\n", disp("x\n") + "\n"},
      {"unclosed without line break", "$$\nx", disp("x") + "\n"},
      {"closing line without line break", "$$\nx\n$$", disp("x\n") + "\n"},
      {"closing line with text, no line break", "$$\nx\ny $$", disp("x\ny ") + "\n"},
      {"last line opens", "$$", disp("") + "\n"},
      {"last line opens after text", "a\n\n$$\n", "<p>a</p>\n" + disp("") + "\n"},
      {"empty block", "$$\n$$\n", disp("") + "\n"},
      {"escaped close stays open", "$$\na\n\\$$\n", disp("a\n\\$$\n") + "\n"},
      {"even run closes", "$$\na\n\\\\$$\nafter\n", disp("a\n\\\\") + "\n<p>after</p>\n"},
      {"close by line end only", "$$\n$$ x\na + b $$\n", disp("$$ x\na + b ") + "\n"},
      {"trailing white space after close", "$$\nx\n$$  \t\ny\n", disp("x\n") + "\n<p>y</p>\n"},
      {"no markdown inside", "$$\n*a*\n$$\n", disp("*a*\n") + "\n"},
      {"escaping in block", "$$\nx < y\n$$\n", disp("x &lt; y\n") + "\n"},
      {"block quote", "> $$\n> x\n> $$\n", "<blockquote>\n" + disp("x\n") + "\n</blockquote>\n"},
      {"ends with its quote", "> $$\n> x\ny\n",
       "<blockquote>\n" + disp("x\n") + "\n</blockquote>\n<p>y</p>\n"},
      {"list item", "- $$\n  x\n  $$\n- b\n", "<ul>\n<li>\n" + disp("x\n") + "\n</li>\n<li>b</li>\n</ul>\n"},
      {"bracket is never a block", "\\[\nx\n\\]\n", "<p>" + disp("\nx\n") + "</p>\n"},
      {"rest with blank unicode", "$$\xC2\xA0\nx\n$$\n", disp("x\n") + "\n"},
      {"opening rest kept", "$$ \\begin{x}\ny\n$$\n", disp(" \\begin{x}\ny\n") + "\n"},
      {"not a lazy quote line", "> a\n$$\nx\n$$\n",
       "<blockquote>\n<p>a</p>\n</blockquote>\n" + disp("x\n") + "\n"},
      {"blank line in a list item's block keeps the list tight", "- $$\n  a\n\n  b\n  $$\n- c\n",
       "<ul>\n<li>\n" + disp("a\n\nb\n") + "\n</li>\n<li>c</li>\n</ul>\n"},
      {"quote marker on blank line", "> $$\n> a\n>\n> b\n",
       "<blockquote>\n" + disp("a\n\nb\n") + "\n</blockquote>\n"},
      {"tab padding kept", ">\t$$\n>\tx\n>\t$$\n", "<blockquote>\n" + disp("  x\n") + "\n</blockquote>\n"},
      {"paragraph after block", "$$\nx\n$$\ntext\n", disp("x\n") + "\n<p>text</p>\n"},
  };
  expectAll(mathEngine(), cases);
}

// GitHub's forms: a code span right between two dollars, and code fenced
// with the info string "math".
TEST(MathDocument, GitHubForms) {
  // The dollar form needs a dollar directly on both sides of the code span. In "$`x` $" a space
  // comes first, so the code span remains; in "$`a`+b$" the ordinary dollar rule applies and the
  // backticks join the formula. The content is treated like a code span's: a line break becomes a
  // space, and one space goes at each end. For fences the first word of the info string must be
  // the whole word math, so mathematica stays code.
  const std::vector<Case> cases = {
      {"code span between dollars", "$`x^2`$", "<p>" + inl("x^2") + "</p>\n"},
      {"longer fence, a backtick inside", "$``a`b``$", "<p>" + inl("a`b") + "</p>\n"},
      {"code span's spaces and line breaks", "$` a\nb `$", "<p>" + inl("a b") + "</p>\n"},
      {"no dollar after: a code span", "$`x` $", "<p>$<code>x</code> $</p>\n"},
      {"unclosed: backtick text", "$`x", "<p>$`x</p>\n"},
      {"blank: a code span", "$` `$", "<p>$<code> </code>$</p>\n"},
      {"beside prices", "costs $5 or $`x+1`$ and $10", "<p>costs $5 or " + inl("x+1") + " and $10</p>\n"},
      {"then a dollar formula", "$`a`$ and $b+c$", "<p>" + inl("a") + " and " + inl("b+c") + "</p>\n"},
      {"code span then more TeX keeps the dollar form", "$`a`+b$", "<p>" + inl("`a`+b") + "</p>\n"},
      {"escaped dollar", "\\$`x`$", "<p>$<code>x</code>$</p>\n"},
      {"after a dollar", "a $$`x`$", "<p>a $$<code>x</code>$</p>\n"},
      {"no closing run of that length", "$`a``b``", "<p>$`a<code>b</code></p>\n"},
      {"no markup inside", "$`*a* <b>`$", "<p>" + inl("*a* &lt;b&gt;") + "</p>\n"},
      {"fenced math", "```math\nE = mc^2\n```\n", disp("E = mc^2\n") + "\n"},
      {"tilde fence, words after math", "~~~ math {x}\na < b\n~~~\n", disp("a &lt; b\n") + "\n"},
      {"empty fenced math", "```math\n```\n", disp("") + "\n"},
      {"in a list item", "- ```math\n  x\n  ```\n", "<ul>\n<li>\n" + disp("x\n") + "\n</li>\n</ul>\n"},
      {"other languages stay code", "```mathematica\nx\n```\n",
       "<pre><code class=\"language-mathematica\">x\n</code></pre>\n"},
  };
  expectAll(mathEngine(), cases);
}

TEST(MathDocument, ImageDescriptionTakesPlainTeX) {
  // The description is an attribute and cannot hold a formula's markup, so the TeX stands there
  // bare, without dollars and with the < escaped.
  EXPECT_EQ(render(mathEngine(), "![$a<b$](i.png)"), "<p><img src=\"i.png\" alt=\"a&lt;b\"></p>\n");
}

TEST(MathDocument, TableCells) {
  // Rows are split at unescaped bars before formulas are looked for, so "$a+b | c$" leaves a lone
  // dollar in each cell. An escaped bar loses its backslash inside a cell, giving a | b, whereas
  // the same formula outside a table keeps it. An unclosed \( in one cell must not stop the next
  // cell from finding its own closer.
  const std::vector<Case> cases = {
      {"escaped bar", "| $a \\| b$ | c |\n|---|---|\n",
       "<table>\n<thead>\n<tr>\n<th>" + inl("a | b") + "</th>\n<th>c</th>\n</tr>\n</thead>\n</table>\n"},
      {"formula never crosses cells", "| $a+b | c$ |\n|---|---|\n",
       "<table>\n<thead>\n<tr>\n<th>$a+b</th>\n<th>c$</th>\n</tr>\n</thead>\n</table>\n"},
      {"failed search in one cell only", "| \\(a | \\(b\\) |\n|---|---|\n",
       "<table>\n<thead>\n<tr>\n<th>(a</th>\n<th>" + inl("b") + "</th>\n</tr>\n</thead>\n</table>\n"},
      {"display and paren in body", "| a |\n|---|\n| $$x \\| y$$ \\(z\\) |\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>" + disp("x | y") + " " +
           inl("z") + "</td>\n</tr>\n</tbody>\n</table>\n"},
  };
  expectAll(mathEngine(true), cases);
}

}  // namespace
}  // namespace tolva::math

/*
 * Feeds pairs of Markdown and expected HTML through the shared renderer, one call for each pair,
 * and compares the complete output. Tables, strikethrough, task lists, bare links and heading ids
 * are covered in turn, with inputs that must stay plain text beside those that are converted.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ext_render_helper.h"

namespace tolva::markdown::ext {
namespace {

using testing::render;

using Case = std::pair<std::string, std::string>;

// A mismatch does not stop the loop; the Markdown is printed because all cases fail on this same
// line.
void expectAll(std::initializer_list<Case> cases) {
  for (const auto& [markdown, html] : cases) EXPECT_EQ(render(markdown), html) << markdown;
}

// The colons of the delimiter row set the style for header and body cells alike; a column without
// colons gets no style attribute.
TEST(Tables, AlignmentAndBody) {
  expectAll({
      {"| a | b | c | d |\n| :-- | :-: | --: | --- |\n| 1 | 2 | 3 | 4 |\n",
       "<table>\n<thead>\n<tr>\n<th style=\"text-align:left\">a</th>\n<th "
       "style=\"text-align:center\">b</th>\n"
       "<th style=\"text-align:right\">c</th>\n<th>d</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
       "<td style=\"text-align:left\">1</td>\n<td style=\"text-align:center\">2</td>\n"
       "<td style=\"text-align:right\">3</td>\n<td>4</td>\n</tr>\n</tbody>\n</table>\n"},
      // No body rows: no tbody.
      {"| a |\n| :-: |\n",
       "<table>\n<thead>\n<tr>\n<th style=\"text-align:center\">a</th>\n</tr>\n</thead>\n</table>\n"},
  });
}

// The header fixes the column count: "*x*" is filled up to two cells and "1 | 2 | 3" cut to two.
// In "| `d | e` |" the bare pipe splits the code span, so the backtick stays text and the second
// cell is dropped from the one-column table.
TEST(Tables, CellsAndRows) {
  expectAll({
      // Missing cells are empty, extra cells are dropped; inline syntax works in cells.
      {"a | b\n--|--\n*x*\n1 | 2 | 3\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td><em>x</em></td>\n"
       "<td></td>\n</tr>\n<tr>\n<td>1</td>\n<td>2</td>\n</tr>\n</tbody>\n</table>\n"},
      // "\|" is a pipe in text and in code spans; a code span does not protect a bare pipe.
      {"| x |\n|---|\n| a \\| `b \\| c` |\n| `d | e` |\n",
       "<table>\n<thead>\n<tr>\n<th>x</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>a | <code>b | c</code></td>\n"
       "</tr>\n<tr>\n<td>`d</td>\n</tr>\n</tbody>\n</table>\n"},
      // Lines before the header stay a paragraph; a blank line ends the table.
      {"intro\n| a |\n| - |\n| b |\n\nafter\n",
       "<p>intro</p>\n<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>b</td>\n</tr>\n"
       "</tbody>\n</table>\n<p>after</p>\n"},
  });
}

// In turn: two header cells against one delimiter cell, a second row without dashes, and a
// delimiter row indented by four spaces, which merely continues the paragraph.
TEST(Tables, NotATable) {
  expectAll({
      {"| a | b |\n| - |\n", "<p>| a | b |\n| - |</p>\n"},
      {"| a |\n| x |\n", "<p>| a |\n| x |</p>\n"},
      {"a\n    | - |\n", "<p>a\n| - |</p>\n"},
  });
}

// Opening and closing runs must have equal length. In "\~~f~~" the backslash takes one tilde,
// leaving one against two, so nothing is struck. Runs with a space on the inner side cannot pair
// either.
TEST(Strikethrough, OneOrTwoTildesThatMatch) {
  expectAll({
      {"~a~ ~~b~~\n", "<p><del>a</del> <del>b</del></p>\n"},
      {"a ~~~c~~~\n", "<p>a ~~~c~~~</p>\n"},
      {"~~d~\n", "<p>~~d~</p>\n"},
      {"~~*e*~~\n", "<p><del><em>e</em></del></p>\n"},
      {"\\~~f~~\n", "<p>~~f~~</p>\n"},
      {"a ~~ b ~~\n", "<p>a ~~ b ~~</p>\n"},
  });
}

// In a loose list the box goes inside the item's paragraph. In "- > [x] quoted" the item's first
// block is the quote, so the brackets stay text.
TEST(TaskLists, CheckBoxes) {
  expectAll({
      {"- [x] done\n- [X] also\n- [ ] todo\n",
       "<ul>\n<li><input checked=\"\" disabled=\"\" type=\"checkbox\"> done</li>\n"
       "<li><input checked=\"\" disabled=\"\" type=\"checkbox\"> also</li>\n"
       "<li><input disabled=\"\" type=\"checkbox\"> todo</li>\n</ul>\n"},
      // One space is written whatever white space followed the brackets.
      {"1. [x]    wide\n",
       "<ol>\n<li><input checked=\"\" disabled=\"\" type=\"checkbox\"> wide</li>\n</ol>\n"},
      {"- [ ] loose\n\n- [x] items\n",
       "<ul>\n<li>\n<p><input disabled=\"\" type=\"checkbox\"> loose</p>\n</li>\n"
       "<li>\n<p><input checked=\"\" disabled=\"\" type=\"checkbox\"> items</p>\n</li>\n</ul>\n"},
      // Not at the start of the item's first block, or not in a list: text.
      {"- a [x] b\n", "<ul>\n<li>a [x] b</li>\n</ul>\n"},
      {"[x] plain\n", "<p>[x] plain</p>\n"},
      {"- [y] other\n", "<ul>\n<li>[y] other</li>\n</ul>\n"},
      {"- > [x] quoted\n", "<ul>\n<li>\n<blockquote>\n<p>[x] quoted</p>\n</blockquote>\n</li>\n</ul>\n"},
  });
}

// Trailing punctuation stays outside the link. A closing parenthesis does so only when unbalanced:
// "a_(b))" has one opening and two closing, so the last is left out. Non-ASCII letters are
// percent-encoded in the href but shown as typed.
TEST(Autolinks, BareAddresses) {
  expectAll({
      {"Visit www.commonmark.org/help.\n",
       "<p>Visit <a href=\"http://www.commonmark.org/help\">www.commonmark.org/help</a>.</p>\n"},
      {"(https://example.com/a_(b))\n",
       "<p>(<a href=\"https://example.com/a_(b)\">https://example.com/a_(b)</a>)</p>\n"},
      {"www.a.com/?x=1&y=\"2\"\n",
       "<p><a href=\"http://www.a.com/?x=1&amp;y=%222%22\">www.a.com/?x=1&amp;y=&quot;2&quot;</a></p>\n"},
      {"mail me@example.com!\n", "<p>mail <a href=\"mailto:me@example.com\">me@example.com</a>!</p>\n"},
      {"*www.x.org*\n", "<p><em><a href=\"http://www.x.org\">www.x.org</a></em></p>\n"},
      {"www.한국.kr\n", "<p><a href=\"http://www.%ED%95%9C%EA%B5%AD.kr\">www.한국.kr</a></p>\n"},
  });
}

// A letter directly before the address prevents a link. Code spans stay code, and text already
// inside a link must not get a nested one.
TEST(Autolinks, LeftAlone) {
  expectAll({
      {"xwww.a.com and ahttp://b.com\n", "<p>xwww.a.com and ahttp://b.com</p>\n"},
      {"`www.a.com`\n", "<p><code>www.a.com</code></p>\n"},
      {"[see www.a.com](/x)\n", "<p><a href=\"/x\">see www.a.com</a></p>\n"},
      {"<https://a.b>\n", "<p><a href=\"https://a.b\">https://a.b</a></p>\n"},
      {"<foo@bar.com>\n", "<p><a href=\"mailto:foo@bar.com\">foo@bar.com</a></p>\n"},
  });
}

// Ids come from the heading's source, not its rendered text, which is why the link target adds
// "xmd". A heading of several lines uses its last. Dropping "&" leaves two spaces, hence
// "fish--chips"; when nothing remains the id is "heading", numbered like other duplicates.
TEST(HeadingIds, EveryHeadingGetsOne) {
  expectAll({
      {"# Hello World\n", "<h1 id=\"hello-world\">Hello World</h1>\n"},
      {"## 사용 방법 ##\n", "<h2 id=\"사용-방법\">사용 방법</h2>\n"},
      {"### **Bold** `code` [link](x.md)\n",
       "<h3 id=\"bold-code-linkxmd\"><strong>Bold</strong> <code>code</code> <a "
       "href=\"x.md\">link</a></h3>\n"},
      {"First line\nLast line\n---\n", "<h2 id=\"last-line\">First line\nLast line</h2>\n"},
      {"# Intro\n# Intro\n# Intro\n",
       "<h1 id=\"intro\">Intro</h1>\n<h1 id=\"intro-1\">Intro</h1>\n<h1 id=\"intro-2\">Intro</h1>\n"},
      {"# !!!\n#\n", "<h1 id=\"heading\">!!!</h1>\n<h1 id=\"heading-1\"></h1>\n"},
      {"# Fish & Chips!\n", "<h1 id=\"fish--chips\">Fish &amp; Chips!</h1>\n"},
  });
}

}  // namespace
}  // namespace tolva::markdown::ext

/*
 * Renders short Markdown texts with footnotes and compares the HTML, whole or in part, with
 * strings built from the helpers below. Notes are numbered by their first shown reference,
 * whatever the order of the definitions. A reference and its backlink meet through one id, so
 * ref() and back() must get the same id string to describe a pair.
 */
#include <gtest/gtest.h>

#include "ext_render_helper.h"

namespace tolva::markdown::ext {
namespace {

using testing::render;

// The number picks the note, the id names this one reference: ref(1, "fnref1:1") shows 1 and leads
// to #fn:1 like the first reference, but is a backlink target of its own.
std::string ref(int number, std::string_view id) {
  return "<sup id=\"" + std::string(id) + "\"><a href=\"#fn:" + std::to_string(number) +
         "\" class=\"footnote-ref\" role=\"doc-noteref\">" + std::to_string(number) + "</a></sup>";
}

// The no-break space is part of the string, so several backlinks can be joined without a
// separator.
std::string back(std::string_view id) {
  return "&#160;<a href=\"#" + std::string(id) +
         "\" class=\"footnote-backref\" role=\"doc-backlink\">&#x21a9;&#xfe0e;</a>";
}

const std::string kListStart = "<div class=\"footnotes\" role=\"doc-endnotes\">\n<hr>\n<ol>\n";
const std::string kListEnd = "</ol>\n</div>\n";

// [^b] is cited first and becomes note 1, although [^a] is defined first. Its second citation
// keeps the number but gets the id fnref1:1, and its item ends with both backlinks in citation
// order.
TEST(Footnotes, NumberedByFirstReferenceWithBacklinksPerReference) {
  const std::string markdown =
      "First[^b], second[^a], again[^b].\n"
      "\n"
      "[^a]: Note A.\n"
      "[^b]: Note B.\n";
  EXPECT_EQ(render(markdown),
            "<p>First" + ref(1, "fnref:1") + ", second" + ref(2, "fnref:2") + ", again" + ref(1, "fnref1:1") +
                ".</p>\n" + kListStart + "<li id=\"fn:1\">\n<p>Note B." + back("fnref:1") + back("fnref1:1") +
                "</p>\n</li>\n<li id=\"fn:2\">\n<p>Note A." + back("fnref:2") + "</p>\n</li>\n" + kListEnd);
}

// The index counts earlier references to the same note and is left out when zero: fnref:1,
// fnref1:1, fnref2:1.
TEST(Footnotes, ThirdReferenceGetsIndexTwo) {
  const std::string html = render("x[^n] y[^n] z[^n]\n\n[^n]: N\n");
  EXPECT_NE(html.find(ref(1, "fnref2:1")), std::string::npos);
  EXPECT_NE(html.find(back("fnref2:1") + "</p>"), std::string::npos);
}

// With no note to show, the list wrapper is left out too. [^Note] does not match [^note], so the
// reference stays as typed and the definition goes unreferenced.
TEST(Footnotes, UnreferencedDroppedUndefinedLiteralLabelsCaseSensitive) {
  EXPECT_EQ(render("Text.\n\n[^unused]: Never referenced.\n"), "<p>Text.</p>\n");
  EXPECT_EQ(render("See [^missing].\n"), "<p>See [^missing].</p>\n");
  EXPECT_EQ(render("See [^Note].\n\n[^note]: lower case\n"), "<p>See [^Note].</p>\n");
}

// An unindented line directly after the note's text joins its paragraph, but after a blank line
// only indented text does, so "After." returns to the body, ahead of the list.
TEST(Footnotes, DefinitionsContinueByIndentationAcrossBlankLines) {
  const std::string markdown =
      "Ref[^1].\n"
      "\n"
      "[^1]: First paragraph\n"
      "lazy line.\n"
      "\n"
      "    Second paragraph.\n"
      "\n"
      "After.\n";
  EXPECT_EQ(render(markdown),
            "<p>Ref" + ref(1, "fnref:1") + ".</p>\n<p>After.</p>\n" + kListStart +
                "<li id=\"fn:1\">\n<p>First paragraph\nlazy line.</p>\n<p>Second paragraph." +
                back("fnref:1") + "</p>\n</li>\n" + kListEnd);
}

TEST(Footnotes, BacklinksGoToTheItemWhenTheLastBlockIsNoParagraph) {
  // Of the eight spaces, four continue the note and the other four make a code block.
  const std::string markdown = "Ref[^c].\n\n[^c]: Code follows:\n\n        code\n";
  EXPECT_EQ(render(markdown), "<p>Ref" + ref(1, "fnref:1") + ".</p>\n" + kListStart +
                                  "<li id=\"fn:1\">\n<p>Code follows:</p>\n<pre><code>code\n</code></pre>\n" +
                                  back("fnref:1") + "</li>\n" + kListEnd);
}

TEST(Footnotes, ExclamationMarkBeforeAReferenceStaysText) {
  // "<p>Wow!" is 7 bytes, so a prefix of 40 leaves 33 for the reference; "![" must not start an
  // image.
  EXPECT_EQ(render("Wow![^1]\n\n[^1]: x\n").substr(0, 40), "<p>Wow!" + ref(1, "fnref:1").substr(0, 33));
}

TEST(Footnotes, DefinitionsInsideContainersMoveToTheList) {
  const std::string html = render("> Quote[^q].\n>\n> [^q]: Quoted note.\n");
  EXPECT_EQ(html, "<blockquote>\n<p>Quote" + ref(1, "fnref:1") + ".</p>\n</blockquote>\n" + kListStart +
                      "<li id=\"fn:1\">\n<p>Quoted note." + back("fnref:1") + "</p>\n</li>\n" + kListEnd);
}

TEST(Footnotes, NotADefinition) {
  const std::pair<std::string, std::string> cases[] = {
      {"[^]: empty label\n", "<p>[^]: empty label</p>\n"},
      {"[^ ]: blank label\n", "<p>[^ ]: blank label</p>\n"},
      {"[^a] no colon\n", "<p>[^a] no colon</p>\n"},
      {"    [^a]: indented\n", "<pre><code>[^a]: indented\n</code></pre>\n"},
  };
  for (const auto& [markdown, html] : cases) EXPECT_EQ(render(markdown), html) << markdown;
}

TEST(Footnotes, ReferencesCountOnlyInNotesThatAreShown) {
  // [^x] is never referenced, so its reference to [^a] is not written and
  // takes neither a number nor an index.
  const std::string dropped = "[^x]: X cites[^a].\n\nText[^a].\n\n[^a]: A\n";
  EXPECT_EQ(render(dropped), "<p>Text" + ref(1, "fnref:1") + ".</p>\n" + kListStart +
                                 "<li id=\"fn:1\">\n<p>A" + back("fnref:1") + "</p>\n</li>\n" + kListEnd);
  // A note cited only from a shown note is shown, numbered after it.
  const std::string chained = "Text[^a].\n\n[^a]: A cites[^b].\n[^b]: B\n";
  // [^b] is cited only inside note 1, so the backlink of note 2 leads into the list, not into the
  // body.
  EXPECT_EQ(render(chained), "<p>Text" + ref(1, "fnref:1") + ".</p>\n" + kListStart +
                                 "<li id=\"fn:1\">\n<p>A cites" + ref(2, "fnref:2") + "." + back("fnref:1") +
                                 "</p>\n</li>\n<li id=\"fn:2\">\n<p>B" + back("fnref:2") + "</p>\n</li>\n" +
                                 kListEnd);
}

TEST(Footnotes, AReferenceInATableHeaderIsFound) {
  // The header line is the table's first: a reference there numbers its
  // note before one in a later paragraph, also after an earlier paragraph.
  const std::string markdown = "para\n\n| a[^t] |\n|---|\n\nb[^u]\n\n[^u]: U\n[^t]: T\n";
  const std::string html = render(markdown);
  EXPECT_NE(html.find("<th>a" + ref(1, "fnref:1") + "</th>"), std::string::npos) << html;
  EXPECT_NE(html.find("<li id=\"fn:1\">\n<p>T"), std::string::npos) << html;
}

TEST(Footnotes, ReferencesFarDownALongTextAreFound) {
  // Hundreds of lines, a few references far apart (one in a list, one
  // after paragraphs that link reference definitions empty), definitions
  // last: each is found and numbered in order of first reference.
  std::string markdown;
  // Insertions go in front of paragraph n, so first references come in the order c, a, d, b and
  // get 1 to 4; the second [^c] reuses 1.
  for (int n = 0; n < 400; ++n) {
    if (n == 5) markdown += "five[^c]\n\n";
    if (n == 130) markdown += "[r1]: /one\n[r2]: /two\n\nafter the definitions[^a]\n\n";
    if (n == 250) markdown += "- item\n- item with[^d]\n\n";
    if (n == 399) markdown += "last[^b] and again[^c]\n\n";
    markdown += "paragraph " + std::to_string(n) + "\n\n";
  }
  markdown += "[^a]: A\n[^b]: B\n[^c]: C\n[^d]: D\n";
  const std::string html = render(markdown);
  EXPECT_NE(html.find("<p>five" + ref(1, "fnref:1") + "</p>"), std::string::npos);
  EXPECT_NE(html.find("<p>after the definitions" + ref(2, "fnref:2") + "</p>"), std::string::npos);
  EXPECT_NE(html.find("<li>item with" + ref(3, "fnref:3") + "</li>"), std::string::npos);
  EXPECT_NE(html.find("<p>last" + ref(4, "fnref:4") + " and again" + ref(1, "fnref1:1") + "</p>"),
            std::string::npos);
  EXPECT_NE(html.find("<li id=\"fn:4\">\n<p>B"), std::string::npos);
}

// The places of the references' last byte ("^") are noted before parsing,
// unless the text is normalised first or holds too many of them; every way
// numbers the same references.
TEST(Footnotes, ReferencesAreFoundWhereverTheirPlacesComeFrom) {
  // The carets inside the fence are code, not references; they only raise the number of "^" bytes.
  const std::string markdown =
      "one[^b]\n\n```\n" + std::string(3000, '^') + "\n```\n\ntwo[^a] ^[^b]\n\n[^a]: A\n[^b]: B\n";
  const std::string html = render(markdown);
  EXPECT_NE(html.find("<p>one" + ref(1, "fnref:1") + "</p>"), std::string::npos);
  EXPECT_NE(html.find("<p>two" + ref(2, "fnref:2") + " ^" + ref(1, "fnref1:1") + "</p>"), std::string::npos);
  // The search resumes at the same place because erasing moves the following text there. An empty
  // drop would match forever.
  const auto without = [](std::string text, std::string_view drop) {
    for (std::size_t at = text.find(drop); at != std::string::npos; at = text.find(drop, at))
      text.erase(at, drop.size());
    return text;
  };
  // Removing the run from the source and from the HTML leaves the same empty code line, so both
  // results can be compared whole.
  const std::string fewCarets = without(markdown, std::string(3000, '^'));
  const std::string fewHtml = render(fewCarets);
  EXPECT_EQ(without(html, std::string(3000, '^')), fewHtml);
  std::string crlf;
  for (const char c : fewCarets) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(render(crlf), fewHtml);
}

// Counters surviving a call would start the second rendering at 3.
TEST(Footnotes, RenderingTwiceGivesTheSameNumbers) {
  const std::string markdown = "a[^x] b[^y]\n\n[^y]: Y\n[^x]: X\n";
  EXPECT_EQ(render(markdown), render(markdown));
}

}  // namespace
}  // namespace tolva::markdown::ext

// The engine against the CommonMark suite in-process (so sanitizer builds
// check it too) and against arbitrary bytes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "markdown/engine.h"
#include "markdown/ext/footnote.h"
#include "markdown/ext/gfm.h"
#include "markdown/ext/heading_ids.h"
#include "unit/support/commonmark_examples.h"

namespace tolva::markdown {
namespace {

// Checks the Markdown engine through its conversion calls, on the CommonMark examples, hand-picked
// bytes, random fragments and extreme nesting. The helpers render and renderWithIds start a new
// context for each conversion while one engine serves many documents, so state left in an engine
// can show up as a mismatch. The block-by-block test compares two engines that differ only in a
// do-nothing tree transformer, first by whole strings and then by the pieces given to a sink.
// Random input comes from fixed seeds, so a failing input returns on the next run.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search goes on after the inserted text, so a replacement that contains the searched string
  // is not replaced again. The searched string must not be empty.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The suite writes void elements as XHTML; the engine writes HTML.
std::string htmlForm(std::string html) {
  html = replaceAll(html, "<hr />", "<hr>");
  html = replaceAll(html, "<br />", "<br>");
  for (std::size_t at = html.find("<img "); at != std::string::npos; at = html.find("<img ", at + 1)) {
    std::size_t end = html.find("/>", at);
    // The position found is the slash, so the three characters from one before it are the space,
    // the slash and the bracket, and a single bracket takes their place.
    if (end != std::string::npos && end > at && html[end - 1] == ' ') html.replace(end - 1, 3, ">");
  }
  return html;
}

std::string render(const Engine& engine, std::string_view markdown) {
  std::string html;
  ParseContext context;
  // EXPECT is used because gtest's ASSERT macros need a function that returns void. After a
  // failure the caller still gets whatever HTML was written.
  EXPECT_TRUE(engine.convert(markdown, html, context).ok());
  return html;
}

TEST(EngineRobustness, CommonMarkSuitePasses) {
  const std::vector<testing::CommonMarkExample> examples = testing::commonMarkSuiteExamples();
  // An assertion, since with an empty list the loop below would compare nothing and the test would
  // pass.
  ASSERT_EQ(examples.size(), 652u) << "spec.txt not found or changed (TOLVA_SOURCE_DIR)";
  Engine engine;
  int failures = 0;
  for (const testing::CommonMarkExample& example : examples) {
    std::string html = render(engine, example.markdown);
    // The comparison comes first, so the counter moves only on a mismatch. The first ten are
    // printed in full, the rest only counted.
    if (html != htmlForm(example.html) && ++failures <= 10) {
      ADD_FAILURE() << "example " << example.number << "\n" << example.markdown << "got\n" << html;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(EngineRobustness, LineEndingsAndNulAreNormalised) {
  Engine engine;
  EXPECT_EQ(render(engine, "a\r\nb\rc\n"), "<p>a\nb\nc</p>\n");
  // The length is given because a plain literal would end at the NUL. The expected text is split
  // in two, or the letter b would be read as another hex digit of \xBD.
  EXPECT_EQ(render(engine, std::string_view("a\0b", 3)),
            "<p>a\xEF\xBF\xBD"
            "b</p>\n");
  EXPECT_EQ(render(engine, "&#0;"), "<p>\xEF\xBF\xBD</p>\n");
  EXPECT_EQ(render(engine, std::string_view("<div>\0</div>", 12)), "<div>\xEF\xBF\xBD</div>\n");
  EXPECT_EQ(render(engine, "a\xFF\xFE b\n"), "<p>a\xFF\xFE b</p>\n");  // invalid UTF-8 passes as bytes
  EXPECT_EQ(render(engine, ""), "");
}

// Fragments that stress every construct, glued at random: the engine must
// finish without crashing, and conversions must be repeatable.
TEST(EngineRobustness, ArbitraryInputNeverBreaksTheEngine) {
  // Openers and closers are separate pieces, so constructs come out whole, broken or interleaved.
  // \xC3 and \xA9 form one UTF-8 letter when they land side by side and are invalid alone. The NUL
  // needs the count constructor, as the literal would give an empty string.
  const std::vector<std::string> pieces = {"*",       "**",         "_",
                                           "__",      "[",          "]",
                                           "(",       ")",          "![",
                                           "`",       "``",         "<",
                                           ">",       "\\",         "&amp;",
                                           "&#x",     ";",          "\n",
                                           "\n\n",    " ",          "    ",
                                           "\t",      "-",          "- ",
                                           "1. ",     "1) ",        "#",
                                           "# ",      "```",        "~~~",
                                           "---",     "===",        "> ",
                                           "<!--",    "-->",        "<div>",
                                           "</div>",  "<a href=\"", "\"",
                                           "'",       "http://x.y", "a@b.c",
                                           "[x]: /u", "|",          "$",
                                           "$$",      "\\(",        "^",
                                           "~",       "\r",         std::string(1, '\0'),
                                           "\xC3",    "\xA9",       "\xFF",
                                           "a",       "word "};
  // The standard fixes this generator's output for a given seed, and taking remainders instead of
  // using a library distribution keeps the input the same on every platform.
  std::mt19937 random(12345);
  Engine engine;
  for (int round = 0; round < 400; ++round) {
    std::string input;
    int count = static_cast<int>(random() % 200);
    for (int i = 0; i < count; ++i) input += pieces[random() % pieces.size()];
    std::string first = render(engine, input);
    // The second run uses the same engine, so anything the first run left behind that changes the
    // HTML fails here.
    EXPECT_EQ(render(engine, input), first);
  }
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<char>(random() % 256));
  render(engine, bytes);
}

// A transformer that needs the whole tree, which makes the engine keep every
// block's inline nodes until the end instead of writing block by block.
class WholeTreeTransformer final : public TreeTransformer {
 public:
  void transform(Node&, ParseContext&) const override {}
};

std::string readSource(const char* relative) {
  const char* sourceDir = std::getenv("TOLVA_SOURCE_DIR");
  std::ifstream in(std::string(sourceDir ? sourceDir : ".") + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

std::string renderWithIds(const Engine& engine, std::string_view markdown) {
  // New for each conversion: a generator used twice would treat the second run's headings as
  // duplicates, giving intro-1 instead of intro. It is declared before the context that is given
  // its address, and so outlives it.
  ext::GitHubIds ids;
  std::string html;
  ParseContext context(&ids);
  EXPECT_TRUE(engine.convert(markdown, html, context).ok());
  return html;
}

// Writing one top-level block at a time (and reusing inline nodes), and
// handing the HTML over in pieces, must give what the whole-tree path
// gives, in the core and with the extensions: link definitions after their
// use, tables with escaped pipes in several blocks, footnotes defined
// before, after and inside other blocks, nested containers, and random
// fragments.
TEST(EngineRobustness, BlockByBlockWritingMatchesTheWholeTree) {
  auto configure = [](Engine& engine, bool extended) {
    if (extended) {
      engine.use(ext::GfmExtension{});
      engine.use(ext::FootnoteExtension{});
      engine.setHeadingIds(true);
    }
  };
  std::vector<std::string> documents = {
      readSource("node_modules/commonmark-spec/spec.txt"), readSource("docs/tour.md"),
      "[a] and *b* and `c\\|d`\n\n| x | `y\\|z` |\n|---|---|\n| `\\|` | w |\n\n"
      "> | q |\n> |---|\n> | `a\\|b` www.example.com |\n\n- item ~~gone~~\n\n  | r |\n  |-|\n  | `\\|` |\n\n"
      "[a]: /late \"title\"\n",
      "[^c]: defined first, cites [^b] and [^a]\n\nText [^a], `[^b]` ![^b] and [^a] again.\n\n"
      "> quoted [^b]\n>\n> [^b]: inside a quote [^c]\n\n- [^d]: in a list, never cited [^a]\n\n"
      "| t |\n|---|\n| [^a] |\n\n[^a]: first\n\n    continued\n\n[^a]: duplicate [^e]\n[^e]: only from a "
      "duplicate\n"};
  // A long table written a row at a time, citing notes that end in a list,
  // a code block and a table.
  std::string table = "| a | b |\n|:-|-:|\n";
  // Each row holds escaped bars in a code span and in emphasis, which must not split the cell. The
  // remainder cycles through three notes, so the rows cite each one a thousand times before its
  // definition.
  for (int row = 0; row < 3000; ++row) {
    table += "| `x\\|" + std::to_string(row) + "` [^" + std::to_string(row % 3) + "] | www.e.org/" +
             std::to_string(row) + " *\\|* |\n";
  }
  documents.push_back(table +
                      "\n[^0]: a list\n\n    - one\n    - two\n\n[^1]: code\n\n        x\n\n"
                      "[^2]: a table\n\n    | q |\n    |---|\n    | `\\|` [^0] |\n");
  std::mt19937 random(99);
  const std::vector<std::string> pieces = {"*",         "_",
                                           "[",         "]",
                                           "(",         ")",
                                           "`",         "\n",
                                           "\n\n",      "> ",
                                           "- ",        "1. ",
                                           "# ",        "```",
                                           "|",         "\\|",
                                           "---",       "www.a.b ",
                                           "[x]: /u\n", "a ",
                                           "    ",      "[^1]",
                                           "[^a]",      "![^1]",
                                           "[^1]: ",    "[^a]: n [^1]\n"};
  for (int round = 0; round < 200; ++round) {
    std::string input;
    for (int i = static_cast<int>(random() % 120); i > 0; --i) input += pieces[random() % pieces.size()];
    documents.push_back(input);
  }
  for (bool extended : {false, true}) {
    Engine blockByBlock;
    Engine wholeTree;
    configure(blockByBlock, extended);
    configure(wholeTree, extended);
    // The one difference between the two engines. The HTML of wholeTree is the reference for
    // everything compared below.
    wholeTree.addTreeTransformer(std::make_shared<WholeTreeTransformer>(), 1000);
    for (const std::string& document : documents) {
      const std::string whole = renderWithIds(wholeTree, document);
      ASSERT_EQ(renderWithIds(blockByBlock, document), whole)
          << (extended ? "extended: " : "core: ") << document.substr(0, 200);
      // Handed over in pieces, by both paths, the HTML is the same.
      for (const Engine* engine : {&blockByBlock, &wholeTree}) {
        ext::GitHubIds ids;
        ParseContext context(&ids);
        std::string joined;
        int pieces = 0;
        const Engine::HtmlSink sink = [&](std::string_view html) {
          joined += html;
          ++pieces;
          return true;
        };
        ASSERT_TRUE(engine->convert(document, sink, context).ok());
        ASSERT_EQ(joined, whole) << document.substr(0, 200);
        // Only a document read from a file can be this long: the table is about 121,000 bytes, and
        // a random document has at most 119 short fragments. More than one piece shows that the
        // HTML was not saved up for a single call.
        if (engine == &blockByBlock && document.size() > 200000) {
          EXPECT_GT(pieces, 1);
        }
      }
    }
  }
}

// A sink that answers false (its reader went away) stops the conversion.
TEST(EngineRobustness, ASinkThatStopsEndsTheConversion) {
  Engine engine;
  std::string longText;
  for (int i = 0; i < 20000; ++i) longText += "para " + std::to_string(i) + "\n\n";
  int calls = 0;
  ParseContext context;
  const auto result = engine.convert(
      longText, Engine::HtmlSink([&](std::string_view) { return ++calls > 2 ? false : true; }), context);
  ASSERT_FALSE(result.ok());
  // Calls one and two answer true and the third false, so a count of 3 shows that no more HTML was
  // offered after the refusal.
  EXPECT_EQ(calls, 3);
}

TEST(EngineRobustness, DeepNestingIsBoundedAndNeedsNoDeepStack) {
  Engine engine;
  const int depth = 100000;
  // Containers stop nesting at 1000 levels; the remaining markers are text.
  std::string quotes(depth, '>');
  std::string html = render(engine, quotes + " a\n");
  std::string open, close;
  for (int i = 0; i < 1000; ++i) open += "<blockquote>\n", close += "</blockquote>\n";
  // The first 1000 markers open quotes, and the other 99,000 become escaped text in the one
  // paragraph.
  EXPECT_EQ(html,
            open + "<p>" + replaceAll(std::string(depth - 1000, '>'), ">", "&gt;") + " a</p>\n" + close);
  // The document defines no links and nothing follows the brackets, so all 200,000 must come back
  // as text.
  std::string brackets = std::string(depth, '[') + "a" + std::string(depth, ']');
  EXPECT_EQ(render(engine, brackets), "<p>" + brackets + "</p>\n");
  std::string emphasis;
  // Leaves 20,000 delimiter runs open. The next loop closes them in reverse order, strong before
  // emphasis, so they nest 20,000 levels deep.
  for (int i = 0; i < depth / 10; ++i) emphasis += "*a **b ";
  for (int i = 0; i < depth / 10; ++i) emphasis += "c** d* ";
  EXPECT_FALSE(render(engine, emphasis).empty());
  std::string lists;
  // The x added after these 10,000 markers matters: a line of only dashes and spaces would be a
  // thematic break.
  for (int i = 0; i < depth / 10; ++i) lists += "- ";
  EXPECT_FALSE(render(engine, lists + "x\n").empty());
}

}  // namespace
}  // namespace tolva::markdown

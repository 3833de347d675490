// The extension interface, exercised by toy parsers defined here: priority
// order, paragraph interruption, backslash triggers, render overrides, tree
// transformers and the heading identifier source.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "markdown/engine.h"
#include "markdown/html_escape.h"

namespace tolva::markdown {
namespace {

std::string render(const Engine& engine, std::string_view markdown, IdentifierSource* ids = nullptr) {
  std::string html;
  ParseContext context(ids);
  EXPECT_TRUE(engine.convert(markdown, html, context).ok());
  return html;
}

// A one-line block "<trigger><text>" that renders as <toy name="...">text</toy>.
class ToyBlockParser final : public BlockParser {
 public:
  ToyBlockParser(std::string name, std::string triggers, bool interrupts)
      : name_(std::move(name)),
        triggers_(std::move(triggers)),
        interrupts_(interrupts),
        kind_(nodeKind("ToyBlock")) {}
  std::string_view triggers() const override { return triggers_; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    auto line = reader.peekLine();
    std::string_view text = line->bytes.substr(static_cast<std::size_t>(context.blockOffset()));
    if (text.size() < 2 || text[1] == ' ') return {};
    Node* node = context.document().newBlock(kind_, this);
    std::string content = name_ + ":" + std::string(text.substr(1));
    while (!content.empty() && content.back() == '\n') content.pop_back();
    node->literal = context.document().store(content);
    reader.advanceLine();
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node&, Reader&, ParseContext&) const override { return BlockState::None; }
  void close(Node&, ParseContext&) const override {}
  bool canInterruptParagraph() const override { return interrupts_; }
  bool canAcceptIndentedLine() const override { return false; }

 private:
  std::string name_;
  std::string triggers_;
  bool interrupts_;
  NodeKind kind_;
};

// "<trigger>x" becomes an inline node holding "name:x".
class ToyInlineParser final : public InlineParser {
 public:
  ToyInlineParser(std::string name, std::string triggers)
      : name_(std::move(name)), triggers_(std::move(triggers)), kind_(nodeKind("ToyInline")) {}
  std::string_view triggers() const override { return triggers_; }
  Node* parse(Node&, Reader& reader, ParseContext& context) const override {
    auto line = reader.peekLine();
    if (!line || line->bytes.size() < 2 || line->bytes[1] == ' ' || line->bytes[1] == '\n') return nullptr;
    Node* node = context.document().newNode(kind_);
    node->literal = context.document().store(name_ + ":" + std::string(1, line->bytes[1]));
    reader.advance(2);
    return node;
  }

 private:
  std::string name_;
  std::string triggers_;
  NodeKind kind_;
};

WalkStatus renderToy(RenderContext& context, const Node& node, bool entering) {
  if (!entering) return WalkStatus::Continue;
  context.out().append(node.isBlock() ? "<toy>" : "<i-toy>");
  escapeHtml(context.out(), node.literal);
  context.out().append(node.isBlock() ? "</toy>\n" : "</i-toy>");
  return WalkStatus::Continue;
}

Engine toyEngine() {
  Engine engine;
  engine.addRenderFunction(nodeKind("ToyBlock"), renderToy, 500);
  engine.addRenderFunction(nodeKind("ToyInline"), renderToy, 500);
  return engine;
}

TEST(EngineExtension, NodeKindsAreStableByName) {
  NodeKind first = nodeKind("ToyKindA");
  EXPECT_EQ(nodeKind("ToyKindA"), first);
  EXPECT_NE(nodeKind("ToyKindB"), first);
  EXPECT_GE(first, kinds::CoreCount);
  EXPECT_EQ(nodeKindName(first), "ToyKindA");
  EXPECT_EQ(nodeKind("Paragraph"), kinds::Paragraph);
}

TEST(EngineExtension, BlockParsersRunInPriorityOrderAroundTheCore) {
  Engine engine = toyEngine();
  engine.addBlockParser(std::make_shared<ToyBlockParser>("late", "%", true), 60);
  engine.addBlockParser(std::make_shared<ToyBlockParser>("early", "%", true), 50);
  // Before the ATX heading parser (600) it sees "#" lines first; after the
  // block quote parser (800) it only gets ">" lines the quote refuses (none).
  engine.addBlockParser(std::make_shared<ToyBlockParser>("hash", "#", true), 550);
  engine.addBlockParser(std::make_shared<ToyBlockParser>("quote", ">", true), 850);
  EXPECT_EQ(render(engine, "%x\n"), "<toy>early:x</toy>\n");
  EXPECT_EQ(render(engine, "#x\n"), "<toy>hash:x</toy>\n");
  EXPECT_EQ(render(engine, "# x\n"), "<h1>x</h1>\n");  // the toy refuses "# ", the core takes it
  EXPECT_EQ(render(engine, ">x\n"), "<blockquote>\n<p>x</p>\n</blockquote>\n");
  EXPECT_EQ(render(engine, "    %x\n"), "<pre><code>%x\n</code></pre>\n");  // indented lines are code
}

TEST(EngineExtension, ParagraphInterruptionIsTheParsersChoice) {
  Engine engine = toyEngine();
  engine.addBlockParser(std::make_shared<ToyBlockParser>("stop", "%", true), 50);
  engine.addBlockParser(std::make_shared<ToyBlockParser>("soft", "~", false), 50);
  EXPECT_EQ(render(engine, "text\n%x\n"), "<p>text</p>\n<toy>stop:x</toy>\n");
  EXPECT_EQ(render(engine, "text\n~x\n"), "<p>text\n~x</p>\n");
  EXPECT_EQ(render(engine, "text\n\n~x\n"), "<p>text</p>\n<toy>soft:x</toy>\n");
  // Inside containers the same rules hold.
  EXPECT_EQ(render(engine, "> %x\n> y\n"), "<blockquote>\n<toy>stop:x</toy>\n<p>y</p>\n</blockquote>\n");
}

TEST(EngineExtension, InlineParsersSeeUnescapedTriggersInPriorityOrder) {
  Engine engine = toyEngine();
  engine.addInlineParser(std::make_shared<ToyInlineParser>("second", "@"), 20);
  engine.addInlineParser(std::make_shared<ToyInlineParser>("first", "@"), 10);
  engine.addInlineParser(std::make_shared<ToyInlineParser>("slash", "\\"), 150);
  engine.addInlineParser(std::make_shared<ToyInlineParser>("letter", "q"), 10);
  struct Case {
    const char* markdown;
    const char* html;
  };
  const Case cases[] = {
      {"a @b c\n", "<p>a <i-toy>first:b</i-toy> c</p>\n"},
      {"a \\(b\n", "<p>a <i-toy>slash:(</i-toy>b</p>\n"},      // an unescaped backslash is offered
      {"a \\\\(b\n", "<p>a <i-toy>slash:\\</i-toy>(b</p>\n"},  // the parser takes "\\" itself
      {"a \\@b\n", "<p>a <i-toy>slash:@</i-toy>b</p>\n"},
      {"`@b` @c\n", "<p><code>@b</code> <i-toy>first:c</i-toy></p>\n"},  // code spans keep their text
      {"*@b*\n", "<p><em><i-toy>first:b</i-toy></em></p>\n"},
      {"quiet\n", "<p><i-toy>letter:u</i-toy>iet</p>\n"},  // any byte can trigger
  };
  for (const Case& c : cases) EXPECT_EQ(render(engine, c.markdown), c.html) << c.markdown;
}

TEST(EngineExtension, DeclinedTriggersStayText) {
  Engine engine = toyEngine();
  engine.addInlineParser(std::make_shared<ToyInlineParser>("at", "@\\"), 10);
  EXPECT_EQ(render(engine, "a @ b\n"), "<p>a @ b</p>\n");
  EXPECT_EQ(render(engine, "a \\ b \\*c\\*\n"), "<p>a \\ b <i-toy>at:*</i-toy>c<i-toy>at:*</i-toy></p>\n");
}

// A ToyInlineParser of "@" that names the bytes one of which must come
// before it, or after it (empty: any), and counts its calls. It checks the
// byte before itself too, since it is called wherever another parser of "@"
// names no bytes.
class FilteredParser final : public InlineParser {
 public:
  FilteredParser(std::string name, std::string before, std::string after)
      : toy_(std::move(name), "@"), before_(std::move(before)), after_(std::move(after)) {}
  std::string_view triggers() const override { return toy_.triggers(); }
  std::string_view bytesBefore(char /*trigger*/) const override { return before_; }
  std::string_view bytesAfter(char /*trigger*/) const override { return after_; }
  Node* parse(Node& parent, Reader& reader, ParseContext& context) const override {
    ++calls;
    const std::size_t at = reader.offset();
    if (!before_.empty() && (at == 0 || before_.find(reader.source()[at - 1]) == std::string::npos))
      return nullptr;
    return toy_.parse(parent, reader, context);
  }
  mutable int calls = 0;

 private:
  ToyInlineParser toy_;
  std::string before_;
  std::string after_;
};

// A parser that names the bytes before or after its trigger is called only
// where one of them is there; a later parser of the same trigger that names
// none is tried everywhere, and the filtered one is then still passed over
// where its byte after is missing (the byte before it checks itself).
TEST(EngineExtension, ParsersAreCalledOnlyNextToTheirBytes) {
  struct Case {
    std::string before, after, markdown, html;
    int calls;
    std::string markdownWithAny, htmlWithAny;
    int callsWithAny;
  };
  const std::vector<Case> cases = {
      {"x", "", "@a x@b y@c\n", "<p>@a x<i-toy>f:b</i-toy> y@c</p>\n", 1, "@a x@b y@c\n",
       "<p><i-toy>any:a</i-toy> x<i-toy>f:b</i-toy> y<i-toy>any:c</i-toy></p>\n", 4},
      // A line's first byte has the line end before it, not the byte the
      // previous line ended with.
      {"x", "", "x@a\n@b\nx@c\n", "<p>x<i-toy>f:a</i-toy>\n@b\nx<i-toy>f:c</i-toy></p>\n", 2, "x@a\n@b\n",
       "<p>x<i-toy>f:a</i-toy>\n<i-toy>any:b</i-toy></p>\n", 4},
      // At the end of the text no byte follows.
      {"", "b", "@a @b @\n", "<p>@a <i-toy>f:b</i-toy> @</p>\n", 1, "@a @b\n",
       "<p><i-toy>any:a</i-toy> <i-toy>f:b</i-toy></p>\n", 2},
  };
  for (const Case& c : cases) {
    Engine engine = toyEngine();
    auto parser = std::make_shared<FilteredParser>("f", c.before, c.after);
    engine.addInlineParser(parser, 10);
    EXPECT_EQ(render(engine, c.markdown), c.html);
    EXPECT_EQ(parser->calls, c.calls) << c.markdown;
    engine.addInlineParser(std::make_shared<ToyInlineParser>("any", "@"), 20);
    EXPECT_EQ(render(engine, c.markdownWithAny), c.htmlWithAny);
    EXPECT_EQ(parser->calls, c.callsWithAny) << c.markdownWithAny;
  }
}

// The scan passes text eight bytes a round: a trigger with and without the
// byte its parser needs before it is judged right at every place in a line,
// before, across and after the rounds' bounds and in the bytes left over.
TEST(EngineExtension, FilteredTriggersAreJudgedAtEveryPlace) {
  Engine engine = toyEngine();
  auto parser = std::make_shared<FilteredParser>("f", "x", "");
  engine.addInlineParser(parser, 10);
  for (std::size_t n = 0; n <= 24; ++n) {
    const std::string pad(n, 'y');
    const std::string tail(n % 9, 'z');
    const int callsBefore = parser->calls;
    EXPECT_EQ(render(engine, pad + "x@a y@b" + tail + "x@c@d\n"),
              "<p>" + pad + "x<i-toy>f:a</i-toy> y@b" + tail + "x<i-toy>f:c</i-toy>@d</p>\n")
        << n;
    EXPECT_EQ(parser->calls - callsBefore, 2) << n;
  }
}

TEST(EngineExtension, LowerPriorityRenderFunctionWins) {
  Engine engine;
  engine.addRenderFunction(
      kinds::FencedCode,
      [](RenderContext& context, const Node& node, bool entering) {
        if (entering) {
          context.out().append("<fancy lang=\"");
          escapeHtml(context.out(), node.extra);
          context.out().append("\">");
          escapeHtml(context.out(), node.literal);
          context.out().append("</fancy>\n");
        }
        return WalkStatus::SkipChildren;
      },
      500);
  engine.addRenderFunction(
      kinds::FencedCode, [](RenderContext&, const Node&, bool) { return WalkStatus::Continue; }, 1500);
  EXPECT_EQ(render(engine, "```c++ {x}\na<b\n```\n"), "<fancy lang=\"c++ {x}\">a&lt;b\n</fancy>\n");
  EXPECT_EQ(render(engine, "    code\n"), "<pre><code>code\n</code></pre>\n");
}

class CountingTransformer final : public TreeTransformer {
 public:
  void transform(Node& document, ParseContext& context) const override {
    int paragraphs = 0;
    for (Node* child = document.firstChild; child; child = child->next)
      paragraphs += child->kind == kinds::Paragraph;
    Node* note = context.document().newBlock(kinds::HtmlBlock, nullptr);
    note->literal = context.document().store("<!-- " + std::to_string(paragraphs) + " -->");
    document.appendChild(note);
  }
};

class UpperCaseParagraphs final : public ParagraphTransformer {
 public:
  void transform(Node& paragraph, ParseContext& context) const override {
    auto& lines = paragraph.block->lines;
    if (lines.empty() || context.document().source()[lines.front().start] != '!') return;
    lines.front().start += 1;  // drop the marker
    paragraph.kindValue = 1;
  }
};

TEST(EngineExtension, TransformersSeeParagraphsAndTheWholeTree) {
  Engine engine;
  engine.addTreeTransformer(std::make_shared<CountingTransformer>(), 100);
  engine.addParagraphTransformer(std::make_shared<UpperCaseParagraphs>(), 200);
  engine.addRenderFunction(
      kinds::Paragraph,
      [](RenderContext& context, const Node& node, bool entering) {
        if (entering) context.ensureNewline();
        context.out().append(entering ? (node.kindValue != 0 ? "<p class=\"x\">" : "<p>") : "</p>\n");
        return WalkStatus::Continue;
      },
      10);
  EXPECT_EQ(render(engine, "!a\n\nb\n\n[r]: /u\n"), "<p class=\"x\">a</p>\n<p>b</p>\n<!-- 2 -->\n");
}

// Part by part, records the kinds of the parts it is offered, asking for headings only.
class HeadingPartsTransformer final : public TreeTransformer {
 public:
  Scope scope(ParseContext&) const override { return Scope::EachPart; }
  std::span<const NodeKind> partKinds() const override { return {&kHeading, 1}; }
  void transform(Node& part, ParseContext&) const override { seen.push_back(part.kind); }
  mutable std::vector<NodeKind> seen;

 private:
  static constexpr NodeKind kHeading = kinds::Heading;
};

TEST(EngineExtension, PartTransformersAreOfferedTheKindsTheyName) {
  Engine engine;
  auto transformer = std::make_shared<HeadingPartsTransformer>();
  engine.addTreeTransformer(transformer, 100);
  EXPECT_EQ(render(engine, "# a\n\nb\n\n> ## c\n\n    d\n"),
            "<h1>a</h1>\n<p>b</p>\n<blockquote>\n<h2>c</h2>\n</blockquote>\n<pre><code>d\n</code></pre>\n");
  EXPECT_EQ(transformer->seen, (std::vector<NodeKind>{kinds::Heading, kinds::Heading}));
}

// Part by part, records the text of the paragraphs it is offered, asking
// only for those directly in a block quote.
class QuotedParagraphsTransformer final : public TreeTransformer {
 public:
  Scope scope(ParseContext&) const override { return Scope::EachPart; }
  std::span<const NodeKind> partKinds() const override { return {&kParagraph, 1}; }
  std::span<const NodeKind> partContainers() const override { return {&kQuote, 1}; }
  void transform(Node& part, ParseContext&) const override {
    seen.emplace_back(part.firstChild != nullptr ? part.firstChild->literal : "");
  }
  mutable std::vector<std::string> seen;

 private:
  static constexpr NodeKind kParagraph = kinds::Paragraph;
  static constexpr NodeKind kQuote = kinds::BlockQuote;
};

TEST(EngineExtension, PartTransformersAreOfferedThePartsOfTheContainersTheyName) {
  Engine engine;
  auto quoted = std::make_shared<QuotedParagraphsTransformer>();
  engine.addTreeTransformer(quoted, 100);
  auto headings = std::make_shared<HeadingPartsTransformer>();
  engine.addTreeTransformer(headings, 200);
  render(engine, "a\n\n> b\n>\n> # c\n>\n> - d\n>\n>   > e\n\nf\n");
  // "d" is in a list item, "e" in a quote within it; the heading is no paragraph.
  EXPECT_EQ(quoted->seen, (std::vector<std::string>{"b", "e"}));
  EXPECT_EQ(headings->seen, (std::vector<NodeKind>{kinds::Heading}));
}

// Part by part, records the text of the parts it is offered: only those in
// which NotingParser saw a "%".
constexpr char kPercentNote = 0;
class NotingParser final : public InlineParser {
 public:
  std::string_view triggers() const override { return "%"; }
  Node* parse(Node&, Reader&, ParseContext& context) const override {
    context.notePart(&kPercentNote);
    return nullptr;
  }
};
class NotedPartsTransformer final : public TreeTransformer {
 public:
  Scope scope(ParseContext&) const override { return Scope::EachPart; }
  const void* partNote() const override { return &kPercentNote; }
  void transform(Node& part, ParseContext&) const override {
    seen.emplace_back(part.firstChild != nullptr ? part.firstChild->literal : "");
  }
  mutable std::vector<std::string> seen;
};

TEST(EngineExtension, PartTransformersWithANoteAreOfferedTheNotedParts) {
  Engine engine;
  engine.addInlineParser(std::make_shared<NotingParser>(), 10);
  auto noted = std::make_shared<NotedPartsTransformer>();
  engine.addTreeTransformer(noted, 100);
  auto headings = std::make_shared<HeadingPartsTransformer>();
  engine.addTreeTransformer(headings, 200);
  EXPECT_EQ(render(engine, "a\n\n# b %\n\n> c %\n\n- d\n\n  e %\n"),
            "<p>a</p>\n<h1>b %</h1>\n<blockquote>\n<p>c %</p>\n</blockquote>\n<ul>\n<li>\n<p>d</p>\n"
            "<p>e %</p>\n</li>\n</ul>\n");
  EXPECT_EQ(noted->seen, (std::vector<std::string>{"b %", "c %", "e %"}));
  EXPECT_EQ(headings->seen, (std::vector<NodeKind>{kinds::Heading}));
}

class RecordingIds final : public IdentifierSource {
 public:
  std::string_view generate(std::string_view headingText, std::string_view nodeKind) override {
    seen.emplace_back(std::string(headingText) + "|" + std::string(nodeKind));
    return given.emplace_back("id" + std::to_string(seen.size()) + "\"");
  }
  void put(std::string_view) override {}
  std::vector<std::string> seen;
  std::deque<std::string> given;  // the identifiers handed out stay where they are
};

TEST(EngineExtension, HeadingsAskTheIdentifierSourceWithTheirRawText) {
  Engine engine;
  engine.setHeadingIds(true);
  RecordingIds ids;
  std::string html = render(engine, "## **Bold** `code` [x](y.md) ##\n\nFirst\nSecond *b*\n---\n", &ids);
  EXPECT_EQ(html,
            "<h2 id=\"id1&quot;\"><strong>Bold</strong> <code>code</code> <a href=\"y.md\">x</a></h2>\n"
            "<h2 id=\"id2&quot;\">First\nSecond <em>b</em></h2>\n");
  EXPECT_EQ(ids.seen, (std::vector<std::string>{"**Bold** `code` [x](y.md)|heading", "Second *b*|heading"}));
  // Without a source, or with ids off, headings carry no id.
  EXPECT_EQ(render(engine, "# a\n"), "<h1>a</h1>\n");
  Engine plain;
  RecordingIds unused;
  EXPECT_EQ(render(plain, "# a\n", &unused), "<h1>a</h1>\n");
  EXPECT_TRUE(unused.seen.empty());
}

TEST(EngineExtension, ImageDescriptionsAreWrittenAsPlainText) {
  Engine engine = toyEngine();
  engine.addInlineParser(std::make_shared<ToyInlineParser>("at", "@"), 10);
  // A kind without a plain-text function writes no markup into the
  // attribute, only its children's text; core kinds write their text.
  EXPECT_EQ(render(engine, "![a @b *c* `d` <e> [f](g)  \nh](u \"t\")\n"),
            "<p><img src=\"u\" alt=\"a  c d &lt;e&gt; f h\" title=\"t\"></p>\n");
  engine.addPlainTextFunction(
      nodeKind("ToyInline"), [](RenderContext& context, const Node& node) { context.out() += node.literal; },
      500);
  EXPECT_EQ(render(engine, "![a @b ![c @d](v)](u) @e\n"),
            "<p><img src=\"u\" alt=\"a at:b c at:d\"> <i-toy>at:e</i-toy></p>\n");
}

// "%N" makes a block of N items, made only when written: each item is a
// leaf of its own whose text is "*i*".
class ToyListParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "%"; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    auto line = reader.peekLine();
    std::string_view text = line->bytes.substr(static_cast<std::size_t>(context.blockOffset()) + 1);
    Node* node = context.document().newBlock(nodeKind("ToyList"), this);
    node->kindValue = static_cast<std::uint32_t>(std::atoi(std::string(text).c_str()));
    reader.advanceLine();
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node&, Reader&, ParseContext&) const override { return BlockState::None; }
  void close(Node&, ParseContext&) const override {}
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

class ToyItemMaker final : public ChildMaker {
 public:
  Node* makeChild(const Node& list, std::size_t index, ParseContext& context) const override {
    ++made;
    if (index >= list.kindValue) return nullptr;
    Node* item = context.document().newBlock(nodeKind("ToyItem"), nullptr);
    item->block->open = false;
    item->block->inlineContent = true;
    item->block->hasInlineText = true;
    item->block->inlineText = context.document().store("*" + std::to_string(index) + "*");
    return item;
  }
  mutable int made = 0;
};

// Counts the parts it is given, by kind.
class PartCounter final : public TreeTransformer {
 public:
  explicit PartCounter(Scope scope) : scope_(scope) {}
  Scope scope(ParseContext&) const override { return scope_; }
  void transform(Node& part, ParseContext&) const override { seen += nodeKindName(part.kind) + " "; }
  mutable std::string seen;

 private:
  Scope scope_;
};

TEST(EngineExtension, MadeChildrenAreWrittenOneAtATimeOrAllAtOnce) {
  auto maker = std::make_shared<ToyItemMaker>();
  auto configure = [&](Engine& engine, TreeTransformer::Scope scope) {
    auto counter = std::make_shared<PartCounter>(scope);
    engine.addBlockParser(std::make_shared<ToyListParser>(), 50);
    engine.setChildMaker(nodeKind("ToyList"), maker);
    engine.addTreeTransformer(counter, 100);
    auto tag = [](const char* name) {
      return [name](RenderContext& context, const Node&, bool entering) {
        context.out() += std::string(entering ? "<" : "</") + name + ">";
        return WalkStatus::Continue;
      };
    };
    engine.addRenderFunction(nodeKind("ToyList"), tag("ol"), 500);
    engine.addRenderFunction(nodeKind("ToyItem"), tag("li"), 500);
    return counter;
  };
  Engine partByPart;
  Engine wholeTree;
  auto parts = configure(partByPart, TreeTransformer::Scope::EachPart);
  auto whole = configure(wholeTree, TreeTransformer::Scope::WholeDocument);
  const std::string expected =
      "<p>a</p>\n<ol><li><em>0</em></li><li><em>1</em></li><li><em>2</em></li></ol>\n"
      "<blockquote>\n<ol></ol>\n</blockquote>\n";
  EXPECT_EQ(render(partByPart, "a\n%3\n\n> %0\n"), expected);
  EXPECT_EQ(parts->seen, "Paragraph ToyItem ToyItem ToyItem ");
  EXPECT_EQ(maker->made, 5);  // three items and the end of each list
  EXPECT_EQ(render(wholeTree, "a\n%3\n\n> %0\n"), expected);
  EXPECT_EQ(whole->seen, "Document ");
}

}  // namespace
}  // namespace tolva::markdown

#pragma once
// The block parser extension point. The engine offers each line, after the
// markers of the enclosing open blocks, to the parsers whose trigger
// characters include the line's first non-blank byte, then to the parsers
// without triggers, in ascending priority; the first whose open() returns a
// node wins. Core constructs are registered the same way, at the priorities
// named in markdown/priorities.h.

#include <cstddef>
#include <span>
#include <string_view>

#include "markdown/node.h"
#include "markdown/reader.h"

namespace tolva::markdown {

class ParseContext;

// Answers of open() and continueBlock(); combine with |.
enum class BlockState : unsigned {
  None = 0,         // continue: the line does not belong to the block
  Continue = 1,     // the block goes on
  Close = 2,        // continue: the block ends here; the rest of the line is parsed anew
  HasChildren = 4,  // a container: the rest of the line goes to its children
  NoChildren = 8,   // a leaf: the parser took the line; nothing else looks at it
};
constexpr BlockState operator|(BlockState a, BlockState b) {
  return static_cast<BlockState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(BlockState state, BlockState flag) {
  return (static_cast<unsigned>(state) & static_cast<unsigned>(flag)) != 0;
}

struct BlockOpenResult {
  Node* node = nullptr;                 // nullptr: the parser does not open here (reader untouched)
  BlockState state = BlockState::None;  // HasChildren or NoChildren
};

class BlockParser {
 public:
  virtual ~BlockParser();

  // Bytes that may start this block (first non-blank byte of the line);
  // empty means the parser is tried on every line.
  virtual std::string_view triggers() const = 0;

  // Reader at the line's position after the enclosing markers (indentation
  // not consumed; ParseContext::blockOffset/blockIndent describe it). On
  // success: a node from context.document().newBlock(...), with the reader
  // moved past what the parser took. A leaf (NoChildren) takes the whole
  // line; a container (HasChildren) takes its marker and the engine goes on
  // with the rest of the line inside it. `parent` is the container the new
  // block goes into.
  virtual BlockOpenResult open(Node& parent, Reader& reader, ParseContext& context) const = 0;

  // Called for each later line (blank lines included) while the block is
  // open, with the reader after the markers of its enclosing blocks.
  // Containers consume their own marker and answer Continue|HasChildren;
  // leaves append the line to node.block->lines and answer Continue|NoChildren;
  // Close ends the block (after taking the line or not); None leaves the line
  // to others (the block is then closed, except a paragraph's lazy lines).
  virtual BlockState continueBlock(Node& node, Reader& reader, ParseContext& context) const = 0;

  // Called once when the block ends (by Close, by None, by an enclosing
  // block ending, or at the end of the document).
  virtual void close(Node& node, ParseContext& context) const = 0;

  // May this block start while a paragraph is open (ending the paragraph)?
  virtual bool canInterruptParagraph() const = 0;
  // May this block start on a line indented by four columns or more?
  virtual bool canAcceptIndentedLine() const = 0;

  // A leaf that, like a paragraph, takes a line only when no other block
  // starts on it (a table's rows): continueBlock() is then asked after the
  // other parsers had the line, and a block that starts ends this one.
  // Unlike a paragraph it takes no lazy lines and any block may start
  // after it (none is "interrupting a paragraph").
  virtual bool yieldsToNewBlocks() const { return false; }
};

// Runs when a paragraph closes, before inline parsing, in ascending priority
// (the core's link reference definitions run at 100). May change the
// paragraph's lines, replace it by other blocks, or unlink it.
class ParagraphTransformer {
 public:
  virtual ~ParagraphTransformer();
  virtual void transform(Node& paragraph, ParseContext& context) const = 0;
};

// Runs after inline parsing, in ascending priority.
//
// By default a transformer runs once, on the whole tree. One whose work stays
// inside each part of the tree that is written in one piece may answer
// EachPart from scope(), which is asked once block parsing is done. When
// every transformer answers so, the engine parses, transforms and writes the
// document one part at a time and reuses the memory of what the part needed,
// so long documents need far less memory. A part is a block whose text is
// parsed for inline syntax (a paragraph, a heading, a table cell), a block
// without children, a child that a ChildMaker made (a table row), or an
// inline node placed directly in a container; containers themselves are
// entered, their children written in turn, and left. transform() is then
// called with each part in document order; it may change that part's
// contents, but not its place in the tree, and must not keep pointers to
// anything the part holds for later calls.
//
// Part by part, a transformer that must know something of the whole text
// before the first part is written (footnote numbers, say) may ask for a
// survey: every part's inlines are then parsed once beforehand, with
// ParseContext::surveying() set, and dropped again; its inline parsers note
// what they need as they go. start() runs after that, before the first part
// is written, and may take blocks out of the flow; surveyMark() may spare
// the survey the blocks whose text cannot matter to it: a byte sequence
// within a line ("[^" for footnote references) without which a block's text
// need not be read; finish() runs after the last
// top-level block and may append top-level blocks, which are then parsed,
// transformed and written like the others.
class TreeTransformer {
 public:
  enum class Scope { WholeDocument, EachPart };

  virtual ~TreeTransformer();
  virtual Scope scope(ParseContext& /*context*/) const { return Scope::WholeDocument; }
  virtual bool wantsSurvey(ParseContext& /*context*/) const { return false; }
  virtual std::string_view surveyMark() const { return {}; }
  virtual void start(Node& /*root*/, ParseContext& /*context*/) const {}
  virtual void finish(Node& /*root*/, ParseContext& /*context*/) const {}
  virtual void transform(Node& root, ParseContext& context) const = 0;
  // Part by part: the kinds of the parts that transform() may change, asked
  // once per conversion; the others are not offered to it. Empty (the
  // default) means every part.
  virtual std::span<const NodeKind> partKinds() const { return {}; }
  // Part by part: the kinds of container whose parts (of the kinds above)
  // transform() may change; parts directly in other containers are not
  // offered to it. Empty (the default) means parts in any container.
  virtual std::span<const NodeKind> partContainers() const { return {}; }
  // Part by part: when not null, a part (of the kinds above) is offered
  // only if, while its inlines were parsed, an inline parser called
  // ParseContext::notePart with this key: a transformer that looks for
  // something rare (an "@") learns where it may be from the parsers that
  // pass over it, and most parts cost it nothing.
  virtual const void* partNote() const { return nullptr; }
};

// Makes the children of a block of one kind only when the block is written,
// one at a time: a table keeps its rows as lines and makes a row's nodes
// just before the row is written, so a table of a million rows never holds
// a million rows of nodes. Written part by part, each child is a part of
// its own and its memory is reused once it is written; on the whole-tree
// path every child is made before inline parsing and kept.
class ChildMaker {
 public:
  virtual ~ChildMaker();
  // Child number `index` (0, 1, ...) of `block`, made with
  // context.document() and not linked into the tree, or nullptr when the
  // block has no more children. Must depend only on the block and index.
  virtual Node* makeChild(const Node& block, std::size_t index, ParseContext& context) const = 0;
};

}  // namespace tolva::markdown

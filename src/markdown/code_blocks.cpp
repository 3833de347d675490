// Indented and fenced code blocks.

#include <cstdint>
#include <memory>

#include "markdown/core_blocks.h"
#include "markdown/entities.h"
#include "markdown/scanners.h"
#include "text/byte_search.h"

namespace tolva::markdown::detail {

namespace {

using scan::isSpaceOrTab;

// How many times `c` repeats from the start of `text`.
std::size_t runOf(std::string_view text, char c) {
  const std::size_t end = text.find_first_not_of(c);
  return end == std::string_view::npos ? text.size() : end;
}

// A block is built over three calls: open() takes the first line, continueBlock() one more per
// line, and close() joins them into the node's literal.
class IndentedCodeParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return ""; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    if (context.blockIndent() < 4 || context.blockOffset() < 0) return {};
    Node* node = context.document().newBlock(kinds::CodeBlock, this);
    // Only four columns belong to the block marker; deeper indentation is content, so a line
    // indented by six columns keeps two.
    reader.advanceColumns(4);
    takeLine(*node, reader);
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node& node, Reader& reader, ParseContext&) const override {
    Reader::Indentation indentation = reader.indentation();
    if (indentation.columns >= 4) {
      reader.advanceColumns(4);
    } else if (indentation.blank) {
      // A blank line with less than four columns of indentation does not end the block. It is kept
      // for now, since more code may follow; close() drops it if none does.
      reader.skipBlanks();
    } else {
      return BlockState::None;
    }
    takeLine(node, reader);
    return BlockState::Continue | BlockState::NoChildren;
  }
  void close(Node& node, ParseContext& context) const override {
    auto& lines = node.block->lines;
    std::string_view source = context.document().source();
    // Blank lines between code lines stay, those at the end go. The block phase opens no block on
    // a blank line, so the first line holds text and stops this loop.
    while (!lines.empty() &&
           isBlankText(source.substr(lines.back().start, lines.back().stop - lines.back().start))) {
      lines.pop_back();
    }
    node.literal = codeContent(context.document(), node);
    lines.clear();
  }
  // A line indented by four or more columns right after paragraph text continues that paragraph
  // instead of starting code.
  bool canInterruptParagraph() const override { return false; }
  bool canAcceptIndentedLine() const override { return true; }
};

// open() records the fence's character, length and indentation on the node, and continueBlock()
// reads them back for each later line, as the parser itself holds no state.
class FencedCodeParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "`~"; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    std::string_view text = firstNonBlankOnward(reader, context);
    char fence = text[0];
    const std::size_t length = runOf(text, fence);
    if (length < 3) return {};
    std::string_view info = trimLine(text.substr(length));
    // A line such as "```a```" is left to be an inline code span. Tilde fences have no such limit,
    // so their info string may hold backticks.
    if (fence == '`' && info.find('`') != std::string_view::npos) return {};
    Node* node = context.document().newBlock(kinds::FencedCode, this);
    BlockData& data = *node->block;
    data.fenceChar = fence;
    // The value fits: the block phase offers no line indented by four or more columns to this
    // parser, because canAcceptIndentedLine() is false.
    data.fenceIndent = static_cast<std::uint8_t>(context.blockIndent());
    node->kindValue = static_cast<std::uint32_t>(length);  // the fence's length
    // Most info strings hold nothing to resolve: a view of the text needs no copy.
    if (text::findFirstOf<'\\', '&'>(info, 0) == info.size()) {
      node->extra = info;
    } else {
      node->extra = context.document().store(unescapeString(info));
    }
    reader.advanceLine();
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node& node, Reader& reader, ParseContext& context) const override {
    BlockData& data = *node.block;
    Reader::Indentation indentation = reader.indentation();
    if (indentation.columns < 4 && !indentation.blank) {
      std::string_view text = context.document().source().substr(indentation.firstNonBlank);
      const std::size_t length = runOf(text, data.fenceChar);
      // A shorter run is content: inside a block opened by four backticks, a line of three is kept
      // as code.
      if (length >= node.kindValue) {  // as long as the opening fence
        std::size_t i = length;
        while (i < text.size() && isSpaceOrTab(text[i])) ++i;
        // Only blanks may follow a closing fence, so "``` x" is content.
        if (i >= text.size() || text[i] == '\n') {
          // Moving on first tells the block phase that the line is used up; otherwise the closing
          // fence would be offered to the parsers again and open a new block.
          reader.advanceLine();
          return BlockState::Close;
        }
      }
    }
    // Removes at most the opening fence's own indentation. With a fence indented by two, a line
    // indented by three keeps one column and a line indented by one loses just that one.
    for (int i = data.fenceIndent; i > 0 && (reader.peekChar() == ' ' || reader.peekChar() == '\t'); --i) {
      reader.advanceColumns(1);
    }
    takeLine(node, reader);
    return BlockState::Continue | BlockState::NoChildren;
  }
  // Blank lines at the end are kept here, unlike in indented code. A block whose fence is never
  // closed also ends up here, when its container closes or the text ends.
  void close(Node& node, ParseContext& context) const override {
    node.literal = codeContent(context.document(), node);
    node.block->lines.clear();
  }
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

}  // namespace

std::shared_ptr<BlockParser> indentedCodeParser() {
  return std::make_shared<IndentedCodeParser>();
}

std::shared_ptr<BlockParser> fencedCodeParser() {
  return std::make_shared<FencedCodeParser>();
}

}  // namespace tolva::markdown::detail

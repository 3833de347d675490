// HTML blocks: raw HTML lines from a start condition to its end condition.

#include <cstdlib>
#include <memory>

#include "markdown/core_blocks.h"
#include "markdown/html_block_start.h"
#include "markdown/scanners.h"

namespace tolva::markdown::detail {

namespace {

// Gathers the raw lines of an HTML block into one literal string. open finds the kind and keeps it
// in the node's htmlType, continueBlock reads it there to choose how the block ends, and close
// joins the gathered lines. A negative htmlType marks a block that its first line has already
// ended.
class HtmlBlockParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "<"; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    std::string_view text = firstNonBlankOnward(reader, context);
    const bool afterParagraph =
        context.conversion->paragraphToInterrupt != nullptr || context.conversion->lazyParagraph != nullptr;
    int type = htmlBlockStart(text, afterParagraph);
    if (type == 0) return {};
    Node* node = context.document().newBlock(kinds::HtmlBlock, this);
    node->block->htmlType = type;
    // A line that also meets the end condition is the whole block.
    if (htmlBlockEnds(type, text)) node->block->htmlType = -type;
    takeLine(*node, reader);
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node& node, Reader& reader, ParseContext&) const override {
    int type = node.block->htmlType;
    // "<!-- a -->" was stored as -2, so the line after it is refused here without being taken.
    if (type < 0) return BlockState::None;
    // Kinds 6 and 7 stop before the blank line and leave it unread; kinds 1 to 5 take the line
    // that ends them.
    if (type >= 6) {
      if (reader.indentation().blank) return BlockState::None;
      takeLine(node, reader);
      return BlockState::Continue | BlockState::NoChildren;
    }
    bool ends = htmlBlockEnds(type, restOfLine(reader));
    takeLine(node, reader);
    return ends ? BlockState::Close : BlockState::Continue | BlockState::NoChildren;
  }
  void close(Node& node, ParseContext& context) const override {
    // The finished node keeps the plain kind, 2 rather than -2.
    node.block->htmlType = std::abs(node.block->htmlType);
    // The join reads the lines, so they can be cleared only after it.
    node.literal = joinLines(context.document(), node);
    node.block->lines.clear();
  }
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

}  // namespace

std::shared_ptr<BlockParser> htmlBlockParser() {
  return std::make_shared<HtmlBlockParser>();
}

}  // namespace tolva::markdown::detail

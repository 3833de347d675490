// Paragraphs: the lines no other block parser took. The engine adds their
// lines itself, lazy continuation lines included.

#include <memory>

#include "markdown/core_blocks.h"

namespace tolva::markdown::detail {

namespace {

class ParagraphParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return ""; }
  // The engine adds paragraph lines itself (lazy continuation needs it), so
  // open and continue are only fallbacks.
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    if (context.blockOffset() < 0) return {};
    Node* node = context.document().newBlock(kinds::Paragraph, this);
    reader.skipBlanks();
    takeLine(*node, reader);
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node&, Reader&, ParseContext&) const override { return BlockState::None; }
  void close(Node& node, ParseContext&) const override { node.block->inlineContent = true; }
  bool canInterruptParagraph() const override { return false; }
  bool canAcceptIndentedLine() const override { return false; }
};

}  // namespace

std::shared_ptr<BlockParser> paragraphParser() {
  return std::make_shared<ParagraphParser>();
}

}  // namespace tolva::markdown::detail

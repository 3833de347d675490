// Thematic breaks: "***", "- - -", "___".

#include <memory>

#include "markdown/core_blocks.h"
#include "markdown/scanners.h"

namespace tolva::markdown::detail {

namespace {

using scan::isSpaceOrTab;

// Whether `text` (a line from its first non-blank byte) is a thematic
// break; `failedAt` receives the index of the byte that ruled it out.
bool isThematicBreak(std::string_view text, std::size_t& failedAt) {
  failedAt = 0;
  if (text.empty()) return false;
  char marker = text[0];
  if (marker != '-' && marker != '*' && marker != '_') return false;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == marker) {
      ++count;
    } else if (!isSpaceOrTab(c) && c != '\n') {
      failedAt = i;
      return false;
    }
  }
  // Reached when every byte is a marker, blank or line feed. With too few markers, as in "- -",
  // the whole text is ruled out, since a later start would hold even fewer.
  failedAt = text.size();
  return count >= 3;
}

class ThematicBreakParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "-*_"; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    const std::size_t start = reader.offset() + static_cast<std::size_t>(context.blockOffset());
    std::size_t& kill = context.conversion->thematicBreakKill;
    // The bytes between a failed start and the byte that ruled it out are only the same marker and
    // blanks, so a start among them meets that byte too. For "- - a" at offset 0, `failedAt` is 4
    // and the start at 2 is refused without a rescan.
    if (start < kill) return {};
    std::size_t failedAt = 0;
    if (!isThematicBreak(firstNonBlankOnward(reader, context), failedAt)) {
      // Never moves backwards, because `start` is at least `kill` here.
      kill = start + failedAt;
      return {};
    }
    Node* node = context.document().newBlock(kinds::ThematicBreak, this);
    reader.advanceLine();
    return {node, BlockState::NoChildren};
  }
  // A break is one line long, so no later line continues it.
  BlockState continueBlock(Node&, Reader&, ParseContext&) const override { return BlockState::None; }
  void close(Node&, ParseContext&) const override {}
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

}  // namespace

std::shared_ptr<BlockParser> thematicBreakParser() {
  return std::make_shared<ThematicBreakParser>();
}

}  // namespace tolva::markdown::detail

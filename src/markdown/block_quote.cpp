// Block quotes: a container whose lines start with ">".

#include <memory>

#include "markdown/core_blocks.h"
#include "markdown/scanners.h"

namespace tolva::markdown::detail {

namespace {

// Holds no state of its own: a quote's depth is the number of nested BlockQuote nodes. Each takes
// one marker per line, so "> > x" opens or continues two of them in turn.
class BlockQuoteParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return ">"; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    Node* node = context.document().newBlock(kinds::BlockQuote, this);
    takeMarker(reader);
    return {node, BlockState::HasChildren};
  }
  BlockState continueBlock(Node&, Reader& reader, ParseContext& context) const override {
    Reader::Indentation indentation = reader.indentation();
    // Blank is tested before the byte is read, since a blank line has no marker to look at. None
    // need not end the quote: an open paragraph inside it may still take the line lazily.
    if (indentation.columns >= 4 || indentation.blank ||
        context.document().source()[indentation.firstNonBlank] != '>') {
      return BlockState::None;
    }
    takeMarker(reader);
    return BlockState::Continue | BlockState::HasChildren;
  }
  void close(Node&, ParseContext&) const override {}
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }

 private:
  static void takeMarker(Reader& reader) {
    reader.skipBlanks();
    reader.advance(1);
    // One column, not one byte: a tab after the marker may span several, and the others stay as
    // indentation of the content.
    if (reader.peekChar() == ' ' || reader.peekChar() == '\t') reader.advanceColumns(1);
  }
};

}  // namespace

std::shared_ptr<BlockParser> blockQuoteParser() {
  return std::make_shared<BlockQuoteParser>();
}

}  // namespace tolva::markdown::detail

// ATX headings ("# a") and setext headings (a paragraph underlined by "=" or "-").

#include <memory>

#include "markdown/core_blocks.h"
#include "markdown/scanners.h"

namespace tolva::markdown::detail {

namespace {

using scan::isSpaceOrTab;

// Turns "#" lines and underlined paragraphs into Heading nodes. An ATX heading is a new block
// built whole from its one line, while a setext heading is the open paragraph itself, changed in
// place when its underline arrives. Both are complete when open returns and take no further line.
// Both get their identifier on closing, through assignHeadingId.
class AtxHeadingParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "#"; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    std::string_view text = firstNonBlankOnward(reader, context);
    std::size_t level = 0;
    while (level < text.size() && text[level] == '#') ++level;
    // "####### a" counts seven hashes and stays text.
    if (level == 0 || level > 6) return {};
    // The run has to end at a blank or at the end of the line: "#a" is refused, but "##" alone is
    // an empty heading of level 2.
    if (level < text.size() && !isSpaceOrTab(text[level]) && text[level] != '\n') return {};
    std::size_t start = level;
    std::size_t end = text.size();
    while (start < end && (isSpaceOrTab(text[start]) || text[start] == '\n')) ++start;
    while (end > start && (isSpaceOrTab(text[end - 1]) || text[end - 1] == '\n')) --end;
    // An optional closing sequence of '#' preceded by a space or tab.
    std::size_t hashes = end;
    while (hashes > start && text[hashes - 1] == '#') --hashes;
    // The closing run counts only after a blank or when nothing else is left: "# a ##" keeps "a",
    // "# a#" keeps "a#", and "## ##" becomes an empty heading.
    if (hashes < end && (hashes == start || isSpaceOrTab(text[hashes - 1]))) {
      end = hashes;
      while (end > start && isSpaceOrTab(text[end - 1])) --end;
    }
    Node* node = context.document().newBlock(kinds::Heading, this);
    node->level = static_cast<std::uint8_t>(level);
    // start and end count from the first byte of text; base turns them into offsets in the source,
    // which is how assignHeadingId reads the segment back.
    std::size_t base = reader.offset() + static_cast<std::size_t>(context.blockOffset());
    node->block->lines.push_back(Segment{base + start, base + end, 0, false});
    node->block->inlineContent = true;
    reader.advanceLine();
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node&, Reader&, ParseContext&) const override { return BlockState::None; }
  void close(Node& node, ParseContext& context) const override { assignHeadingId(node, context); }
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

class SetextHeadingParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "-="; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    Node* paragraph = context.conversion->paragraphToInterrupt;
    if (!paragraph) return {};
    std::string_view text = firstNonBlankOnward(reader, context);
    char marker = text[0];
    std::size_t i = 0;
    while (i < text.size() && text[i] == marker) ++i;
    while (i < text.size() && isSpaceOrTab(text[i])) ++i;
    // The underline is one unbroken run with only blanks after it: "---  " passes, "- -" and "-="
    // do not.
    if (i < text.size() && text[i] != '\n') return {};
    // This comes before any field of the paragraph is set, so that a refusal leaves its kind,
    // level and parser as they were.
    if (!extractLinkReferenceDefinitions(*paragraph, context)) return {};
    paragraph->kind = kinds::Heading;
    paragraph->level = marker == '=' ? 1 : 2;
    paragraph->block->setext = true;
    // With the parser replaced, closing the block runs the close below, which gives the heading
    // its identifier.
    paragraph->block->parser = this;
    paragraph->block->inlineContent = true;
    reader.advanceLine();
    return {paragraph, BlockState::NoChildren};
  }
  BlockState continueBlock(Node&, Reader&, ParseContext&) const override { return BlockState::None; }
  void close(Node& node, ParseContext& context) const override { assignHeadingId(node, context); }
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

}  // namespace

// Leaves extra empty when identifiers are off or the context has no generator; renderHeading then
// writes no id attribute.
void assignHeadingId(Node& heading, ParseContext& context) {
  const Engine::Impl& engine = *context.conversion->engine;
  if (!engine.headingIds || !context.ids) return;
  std::string_view text;
  if (!heading.block->lines.empty()) {
    // Only the last line counts: a setext heading over the lines "one" and "two" is named from
    // "two". A heading without text still asks for an identifier, with empty text.
    const Segment& last = heading.block->lines.back();
    text = trimLine(context.document().source().substr(last.start, last.stop - last.start));
  }
  // The source keeps its identifiers as long as it lives, longer than the tree.
  heading.extra = context.ids->generate(text, "heading");
}

// The parser has no fields: what is known of a heading is in its node, so one object can serve
// them all.
std::shared_ptr<BlockParser> atxHeadingParser() {
  return std::make_shared<AtxHeadingParser>();
}

std::shared_ptr<BlockParser> setextHeadingParser() {
  return std::make_shared<SetextHeadingParser>();
}

}  // namespace tolva::markdown::detail

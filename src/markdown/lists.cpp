// Lists and list items: the markers, the items' indentation, tight or loose.

#include <memory>
#include <optional>

#include "markdown/core_blocks.h"
#include "markdown/scanners.h"

namespace tolva::markdown::detail {

namespace {

using scan::isSpaceOrTab;

struct ListMarker {
  bool ordered = false;
  char marker = 0;  // bullet, or delimiter of an ordered marker
  // Stays 1 for a bullet, so the list opened for one stores 1 as its first number as well.
  int start = 1;
  std::size_t width = 0;  // bytes of the marker
};

// The list marker at the first non-blank byte, if any. While a paragraph is
// open, an item must have content and an ordered one must start at 1.
std::optional<ListMarker> listMarkerAt(std::string_view text, bool interruptsParagraph) {
  ListMarker marker;
  std::size_t i = 0;
  if (text.empty()) return std::nullopt;
  if (text[0] == '-' || text[0] == '+' || text[0] == '*') {
    marker.marker = text[0];
    i = 1;
  } else {
    long value = 0;
    while (i < text.size() && i < 10 && scan::isAsciiDigit(text[i])) value = value * 10 + (text[i++] - '0');
    // The loop reads up to ten digits so that a number that is too long shows as i == 10 and is
    // refused. The nine digits allowed, at most 999999999, fit the int that start is cast to.
    if (i == 0 || i > 9 || i >= text.size() || (text[i] != '.' && text[i] != ')')) return std::nullopt;
    marker.ordered = true;
    marker.marker = text[i];
    marker.start = static_cast<int>(value);
    ++i;
  }
  // A blank, a line end or the end of the text must follow: "-a" and "1.5" are no markers, a lone
  // "-" is one.
  if (i < text.size() && !isSpaceOrTab(text[i]) && text[i] != '\n') return std::nullopt;
  marker.width = i;
  if (interruptsParagraph) {
    if (isBlankText(text.substr(i))) return std::nullopt;
    if (marker.ordered && marker.start != 1) return std::nullopt;
  }
  return marker;
}

// A change of marker means another list: "-" after "*" does not match, nor does "2)" after "1.".
bool sameListType(const BlockData& list, const ListMarker& marker) {
  // The marker tells ordered lists from bullet lists.
  return list.marker == marker.marker;
}

// Opens the list around the items and consumes nothing in open(), so that ListItemParser::open()
// finds the same marker again and takes it.
class ListParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "-+*0123456789"; }
  BlockOpenResult open(Node& parent, Reader& reader, ParseContext& context) const override {
    auto marker =
        listMarkerAt(firstNonBlankOnward(reader, context), context.conversion->paragraphToInterrupt);
    if (!marker) return {};
    if (parent.kind == kinds::List && sameListType(*parent.block, *marker))
      return {};  // the item parser's turn
    Node* node = context.document().newBlock(kinds::List, this);
    node->block->marker = marker->marker;
    setListStart(*node, marker->start);
    return {node, BlockState::HasChildren};
  }
  BlockState continueBlock(Node& node, Reader& reader, ParseContext& context) const override {
    Reader::Indentation indentation = reader.indentation();
    // A blank line does not end the list; whether it makes the list loose is decided in close().
    if (indentation.blank) return BlockState::Continue | BlockState::HasChildren;
    const Node* item = node.lastChild;
    // A line indented as far as the open last item's content belongs to that item and needs no
    // marker. After "- a" (offset 0, padding 2) two columns are enough.
    if (item && item->block && item->block->open &&
        indentation.columns >= item->block->markerOffset + item->block->padding) {
      return BlockState::Continue | BlockState::HasChildren;
    }
    if (indentation.columns < 4) {
      // This text runs to the end of the source, not of the line. That does no harm with false as
      // the second argument, since then the marker and the one byte after it are all that is
      // looked at.
      auto marker = listMarkerAt(context.document().source().substr(indentation.firstNonBlank), false);
      if (marker && sameListType(*node.block, *marker)) return BlockState::Continue | BlockState::HasChildren;
    }
    return BlockState::None;
  }
  void close(Node& list, ParseContext&) const override { list.block->tight = isTight(list); }
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }

 private:
  // Follows the last children down through lists and items, as a blank line at the end of a nested
  // list also separates the outer items. Other kinds are judged by their own flag, without looking
  // inside them.
  static bool endsWithBlankLine(const Node* node) {
    for (; node; node = node->lastChild) {
      if (!node->block) return false;
      if (node->block->lastLineBlank) return true;
      if (node->kind != kinds::List && node->kind != kinds::ListItem) return false;
    }
    return false;
  }
  // A blank line counts when something follows it: another item, or another child in the same
  // item. One after the last child of the last item leaves the list tight.
  static bool isTight(const Node& list) {
    for (const Node* item = list.firstChild; item; item = item->next) {
      if (item->block->lastLineBlank && item->next) return false;
      for (const Node* child = item->firstChild; child; child = child->next) {
        if ((item->next || child->next) && endsWithBlankLine(child)) return false;
      }
    }
    return true;
  }
};

class ListItemParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "-+*0123456789"; }
  BlockOpenResult open(Node& parent, Reader& reader, ParseContext& context) const override {
    if (parent.kind != kinds::List) return {};
    auto marker =
        listMarkerAt(firstNonBlankOnward(reader, context), context.conversion->paragraphToInterrupt);
    if (!marker || !sameListType(*parent.block, *marker)) return {};
    Node* node = context.document().newBlock(kinds::ListItem, this);
    BlockData& data = *node->block;
    data.markerOffset = static_cast<std::uint8_t>(context.blockIndent());
    data.marker = marker->marker;
    reader.skipBlanks();
    reader.advance(marker->width);
    const int markerEnd = reader.column();
    Reader::Position afterMarker = reader.position();
    // Counts columns, not bytes, so that a tab counts for its width. Stopping at six columns is
    // enough, as five or more are treated alike below.
    while (reader.column() - markerEnd <= 5 && (reader.peekChar() == ' ' || reader.peekChar() == '\t')) {
      reader.advanceColumns(1);
    }
    int spaces = reader.column() - markerEnd;
    bool blankRest = reader.indentation().blank;
    // "-   a" has three columns after the marker, so the padding is 4. With five or more, one
    // belongs to the marker and the rest stays in front of the content, where four or more can be
    // indented code. An item with nothing after its marker also gets marker width plus one, since
    // its blanks tell nothing about where content will start.
    if (spaces >= 5 || spaces < 1 || blankRest) {
      data.padding = static_cast<std::uint8_t>(marker->width + 1);
      // The loop above went past columns that belong to the content; go back and take just the one
      // after the marker, if there is one.
      reader.setPosition(afterMarker);
      if (spaces > 0) reader.advanceColumns(1);
    } else {
      data.padding = static_cast<std::uint8_t>(static_cast<int>(marker->width) + spaces);
    }
    return {node, BlockState::HasChildren};
  }
  BlockState continueBlock(Node& node, Reader& reader, ParseContext&) const override {
    Reader::Indentation indentation = reader.indentation();
    if (indentation.blank) {
      // An item that is still empty ends at a blank line, so content must start on the marker's
      // line or the next one.
      if (!node.firstChild) return BlockState::None;
      reader.skipBlanks();
      return BlockState::Continue | BlockState::HasChildren;
    }
    int needed = node.block->markerOffset + node.block->padding;
    if (indentation.columns < needed) return BlockState::None;
    // Takes the item's own indentation and leaves the surplus to its children: with offset 1 and
    // padding 3, a line indented by 6 keeps 2 columns.
    reader.advanceColumns(needed);
    return BlockState::Continue | BlockState::HasChildren;
  }
  void close(Node&, ParseContext&) const override {}
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

}  // namespace

std::shared_ptr<BlockParser> listParser() {
  return std::make_shared<ListParser>();
}

// Needed along with listParser(): a list leaves its marker unread, and this parser is the one that
// consumes it.
std::shared_ptr<BlockParser> listItemParser() {
  return std::make_shared<ListItemParser>();
}

}  // namespace tolva::markdown::detail

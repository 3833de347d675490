// The CommonMark block constructs, registered like any extension's parsers.

#include <algorithm>
#include <array>
#include <cstring>

#include "markdown/core_blocks.h"
#include "markdown/entities.h"
#include "markdown/scanners.h"

namespace tolva::markdown::detail {

namespace {

using scan::isSpaceOrTab;

// The line from the reader's position; an empty view at the end of the text.
std::string_view restOfLine(const Reader& reader) {
  auto line = reader.peekLine();
  return line ? line->bytes : std::string_view();
}

bool isBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

std::string_view trimLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || isSpaceOrTab(text.back()))) text.remove_suffix(1);
  while (!text.empty() && isSpaceOrTab(text.front())) text.remove_prefix(1);
  return text;
}

// The content of a code block: its lines joined, the last one ended by a
// line feed also where the document ends without one.
std::string_view codeContent(Document& document, const Node& block) {
  std::string_view text = joinLines(document, block);
  if (text.empty() || text.back() == '\n') return text;
  return document.store(std::string(text) + '\n');
}

// The rest of the line as a segment (padding kept), then on to the next line.
// A last line that its containers' indentation took whole is still a line.
void takeLine(Node& node, Reader& reader) {
  if (auto line = reader.peekLine()) {
    node.block->lines.push_back(line->segment);
  } else {
    node.block->lines.push_back(Segment{reader.offset(), reader.offset(), 0, true});
  }
  reader.advanceLine();
}

std::string_view firstNonBlankOnward(const Reader& reader, const ParseContext& context) {
  std::string_view line = restOfLine(reader);
  return context.blockOffset() < 0 ? std::string_view()
                                   : line.substr(static_cast<std::size_t>(context.blockOffset()));
}

// ---------------------------------------------------------------- thematic break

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
  failedAt = text.size();
  return count >= 3;
}

class ThematicBreakParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "-*_"; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    const std::size_t start = reader.offset() + static_cast<std::size_t>(context.blockOffset());
    std::size_t& kill = context.conversion->thematicBreakKill;
    if (start < kill) return {};
    std::size_t failedAt = 0;
    if (!isThematicBreak(firstNonBlankOnward(reader, context), failedAt)) {
      kill = start + failedAt;
      return {};
    }
    Node* node = context.document().newBlock(kinds::ThematicBreak, this);
    reader.advanceLine();
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node&, Reader&, ParseContext&) const override { return BlockState::None; }
  void close(Node&, ParseContext&) const override {}
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

// ---------------------------------------------------------------- headings

class AtxHeadingParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "#"; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    std::string_view text = firstNonBlankOnward(reader, context);
    std::size_t level = 0;
    while (level < text.size() && text[level] == '#') ++level;
    if (level == 0 || level > 6) return {};
    if (level < text.size() && !isSpaceOrTab(text[level]) && text[level] != '\n') return {};
    std::size_t start = level;
    std::size_t end = text.size();
    while (start < end && (isSpaceOrTab(text[start]) || text[start] == '\n')) ++start;
    while (end > start && (isSpaceOrTab(text[end - 1]) || text[end - 1] == '\n')) --end;
    // An optional closing sequence of '#' preceded by a space or tab.
    std::size_t hashes = end;
    while (hashes > start && text[hashes - 1] == '#') --hashes;
    if (hashes < end && (hashes == start || isSpaceOrTab(text[hashes - 1]))) {
      end = hashes;
      while (end > start && isSpaceOrTab(text[end - 1])) --end;
    }
    Node* node = context.document().newBlock(kinds::Heading, this);
    node->level = static_cast<std::uint8_t>(level);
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
    if (i < text.size() && text[i] != '\n') return {};
    if (!extractLinkReferenceDefinitions(*paragraph, context)) return {};
    paragraph->kind = kinds::Heading;
    paragraph->level = marker == '=' ? 1 : 2;
    paragraph->block->setext = true;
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

// ---------------------------------------------------------------- code blocks

class IndentedCodeParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return ""; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    if (context.blockIndent() < 4 || context.blockOffset() < 0) return {};
    Node* node = context.document().newBlock(kinds::CodeBlock, this);
    reader.advanceColumns(4);
    takeLine(*node, reader);
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node& node, Reader& reader, ParseContext&) const override {
    Reader::Indentation indentation = reader.indentation();
    if (indentation.columns >= 4) {
      reader.advanceColumns(4);
    } else if (indentation.blank) {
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
    while (!lines.empty() &&
           isBlankText(source.substr(lines.back().start, lines.back().stop - lines.back().start))) {
      lines.pop_back();
    }
    node.literal = codeContent(context.document(), node);
    lines.clear();
  }
  bool canInterruptParagraph() const override { return false; }
  bool canAcceptIndentedLine() const override { return true; }
};

class FencedCodeParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "`~"; }
  BlockOpenResult open(Node&, Reader& reader, ParseContext& context) const override {
    std::string_view text = firstNonBlankOnward(reader, context);
    char fence = text[0];
    std::size_t length = 0;
    while (length < text.size() && text[length] == fence) ++length;
    if (length < 3) return {};
    std::string_view info = trimLine(text.substr(length));
    if (fence == '`' && info.find('`') != std::string_view::npos) return {};
    Node* node = context.document().newBlock(kinds::FencedCode, this);
    BlockData& data = *node->block;
    data.fenceChar = fence;
    data.fenceLength = static_cast<int>(length);
    data.fenceIndent = context.blockIndent();
    if (!info.empty()) data.info = context.document().store(unescapeString(info));
    reader.advanceLine();
    return {node, BlockState::NoChildren};
  }
  BlockState continueBlock(Node& node, Reader& reader, ParseContext& context) const override {
    BlockData& data = *node.block;
    Reader::Indentation indentation = reader.indentation();
    if (indentation.columns < 4 && !indentation.blank) {
      std::string_view text = context.document().source().substr(indentation.firstNonBlank);
      std::size_t length = 0;
      while (length < text.size() && text[length] == data.fenceChar) ++length;
      if (static_cast<int>(length) >= data.fenceLength) {
        std::size_t i = length;
        while (i < text.size() && isSpaceOrTab(text[i])) ++i;
        if (i >= text.size() || text[i] == '\n') {
          reader.advanceLine();
          return BlockState::Close;
        }
      }
    }
    for (int i = data.fenceIndent; i > 0 && (reader.peekChar() == ' ' || reader.peekChar() == '\t'); --i) {
      reader.advanceColumns(1);
    }
    takeLine(node, reader);
    return BlockState::Continue | BlockState::NoChildren;
  }
  void close(Node& node, ParseContext& context) const override {
    node.literal = codeContent(context.document(), node);
    node.block->lines.clear();
  }
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

// ---------------------------------------------------------------- block quote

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
    if (reader.peekChar() == ' ' || reader.peekChar() == '\t') reader.advanceColumns(1);
  }
};

// ---------------------------------------------------------------- lists

struct ListMarker {
  bool ordered = false;
  char marker = 0;  // bullet, or delimiter of an ordered marker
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
    if (i == 0 || i > 9 || i >= text.size() || (text[i] != '.' && text[i] != ')')) return std::nullopt;
    marker.ordered = true;
    marker.marker = text[i];
    marker.start = static_cast<int>(value);
    ++i;
  }
  if (i < text.size() && !isSpaceOrTab(text[i]) && text[i] != '\n') return std::nullopt;
  marker.width = i;
  if (interruptsParagraph) {
    if (isBlankText(text.substr(i))) return std::nullopt;
    if (marker.ordered && marker.start != 1) return std::nullopt;
  }
  return marker;
}

bool sameListType(const BlockData& list, const ListMarker& marker) {
  return list.ordered == marker.ordered && list.marker == marker.marker;
}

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
    node->block->ordered = marker->ordered;
    node->block->marker = marker->marker;
    node->block->start = marker->start;
    return {node, BlockState::HasChildren};
  }
  BlockState continueBlock(Node& node, Reader& reader, ParseContext& context) const override {
    Reader::Indentation indentation = reader.indentation();
    if (indentation.blank) return BlockState::Continue | BlockState::HasChildren;
    const Node* item = node.lastChild;
    if (item && item->block && item->block->open &&
        indentation.columns >= item->block->markerOffset + item->block->padding) {
      return BlockState::Continue | BlockState::HasChildren;
    }
    if (indentation.columns < 4) {
      auto marker = listMarkerAt(context.document().source().substr(indentation.firstNonBlank), false);
      if (marker && sameListType(*node.block, *marker)) return BlockState::Continue | BlockState::HasChildren;
    }
    return BlockState::None;
  }
  void close(Node& list, ParseContext&) const override { list.block->tight = isTight(list); }
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }

 private:
  static bool endsWithBlankLine(const Node* node) {
    for (; node; node = node->lastChild) {
      if (!node->block) return false;
      if (node->block->lastLineBlank) return true;
      if (node->kind != kinds::List && node->kind != kinds::ListItem) return false;
    }
    return false;
  }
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
    data.markerOffset = context.blockIndent();
    data.ordered = marker->ordered;
    data.marker = marker->marker;
    reader.skipBlanks();
    reader.advance(marker->width);
    const int markerEnd = reader.column();
    Reader::Position afterMarker = reader.position();
    while (reader.column() - markerEnd <= 5 && (reader.peekChar() == ' ' || reader.peekChar() == '\t')) {
      reader.advanceColumns(1);
    }
    int spaces = reader.column() - markerEnd;
    bool blankRest = reader.indentation().blank;
    if (spaces >= 5 || spaces < 1 || blankRest) {
      data.padding = static_cast<int>(marker->width) + 1;
      reader.setPosition(afterMarker);
      if (spaces > 0) reader.advanceColumns(1);
    } else {
      data.padding = static_cast<int>(marker->width) + spaces;
    }
    return {node, BlockState::HasChildren};
  }
  BlockState continueBlock(Node& node, Reader& reader, ParseContext&) const override {
    Reader::Indentation indentation = reader.indentation();
    if (indentation.blank) {
      if (!node.firstChild) return BlockState::None;
      reader.skipBlanks();
      return BlockState::Continue | BlockState::HasChildren;
    }
    int needed = node.block->markerOffset + node.block->padding;
    if (indentation.columns < needed) return BlockState::None;
    reader.advanceColumns(needed);
    return BlockState::Continue | BlockState::HasChildren;
  }
  void close(Node&, ParseContext&) const override {}
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

// ---------------------------------------------------------------- HTML blocks

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

bool containsNoCase(std::string_view text, std::string_view needle) {
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (startsWithNoCase(text.substr(i), needle)) return true;
  }
  return false;
}

constexpr std::array<std::string_view, 62> kBlockTagNames = {
    "address",  "article",    "aside",  "base",    "basefont", "blockquote", "body",     "caption",  "center",
    "col",      "colgroup",   "dd",     "details", "dialog",   "dir",        "div",      "dl",       "dt",
    "fieldset", "figcaption", "figure", "footer",  "form",     "frame",      "frameset", "h1",       "h2",
    "h3",       "h4",         "h5",     "h6",      "head",     "header",     "hr",       "html",     "iframe",
    "legend",   "li",         "link",   "main",    "menu",     "menuitem",   "nav",      "noframes", "ol",
    "optgroup", "option",     "p",      "param",   "search",   "section",    "summary",  "table",    "tbody",
    "td",       "tfoot",      "th",     "thead",   "title",    "tr",         "track",    "ul"};

// The start condition (1..7) the line meets, or 0.
int htmlBlockStart(std::string_view text, bool interruptsParagraph) {
  if (text.size() < 2 || text[0] != '<') return 0;
  auto endsName = [](std::string_view rest) {
    return rest.empty() || isSpaceOrTab(rest[0]) || rest[0] == '\n' || rest[0] == '>';
  };
  for (std::string_view name : {"script", "pre", "style", "textarea"}) {
    if (startsWithNoCase(text.substr(1), name) && endsName(text.substr(1 + name.size()))) return 1;
  }
  if (text.starts_with("<!--")) return 2;
  if (text.starts_with("<?")) return 3;
  if (text.starts_with("<![CDATA[")) return 5;
  if (text.size() > 2 && text[1] == '!' && scan::isAsciiLetter(text[2])) return 4;
  std::size_t nameStart = text[1] == '/' ? 2 : 1;
  std::size_t nameEnd = nameStart;
  while (nameEnd < text.size() && (scan::isAsciiLetter(text[nameEnd]) || scan::isAsciiDigit(text[nameEnd])))
    ++nameEnd;
  std::string name = std::string(text.substr(nameStart, nameEnd - nameStart));
  for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (std::find(kBlockTagNames.begin(), kBlockTagNames.end(), name) != kBlockTagNames.end()) {
    std::string_view rest = text.substr(nameEnd);
    if (endsName(rest) || rest.starts_with("/>")) return 6;
  }
  if (interruptsParagraph) return 0;
  std::size_t end = scan::htmlOpenOrClosingTag(text, 0);
  if (end == scan::npos) return 0;
  if (text[1] != '/') {
    std::size_t tagEnd = 1;
    while (tagEnd < text.size() &&
           (scan::isAsciiLetter(text[tagEnd]) || scan::isAsciiDigit(text[tagEnd]) || text[tagEnd] == '-'))
      ++tagEnd;
    std::string tag(text.substr(1, tagEnd - 1));
    for (char& c : tag) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (tag == "script" || tag == "pre" || tag == "style" || tag == "textarea") return 0;
  }
  return isBlankText(text.substr(end)) ? 7 : 0;
}

bool htmlBlockEnds(int type, std::string_view line) {
  switch (type) {
    case 1:
      return containsNoCase(line, "</script>") || containsNoCase(line, "</pre>") ||
             containsNoCase(line, "</style>") || containsNoCase(line, "</textarea>");
    case 2:
      return line.find("-->") != std::string_view::npos;
    case 3:
      return line.find("?>") != std::string_view::npos;
    case 4:
      return line.find('>') != std::string_view::npos;
    case 5:
      return line.find("]]>") != std::string_view::npos;
    default:
      return false;
  }
}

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
    if (type < 0) return BlockState::None;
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
    node.block->htmlType = std::abs(node.block->htmlType);
    node.literal = joinLines(context.document(), node);
    node.block->lines.clear();
  }
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

// ---------------------------------------------------------------- paragraph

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

class LinkReferenceDefinitions final : public ParagraphTransformer {
 public:
  void transform(Node& paragraph, ParseContext& context) const override {
    extractLinkReferenceDefinitions(paragraph, context);
  }
};

}  // namespace

std::string_view joinLines(Document& document, const Node& block) {
  const auto& lines = block.block->lines;
  if (lines.empty()) return {};
  std::string_view source = document.source();
  bool adjacent = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Segment& line = lines[i];
    if (line.padding != 0 || line.forceNewline || (i > 0 && lines[i - 1].stop != line.start)) {
      adjacent = false;
      break;
    }
  }
  if (adjacent) return source.substr(lines.front().start, lines.back().stop - lines.front().start);
  std::string joined;
  for (const Segment& line : lines) appendSegmentText(joined, source, line);
  return document.store(joined);
}

bool extractLinkReferenceDefinitions(Node& paragraph, ParseContext& context) {
  auto& lines = paragraph.block->lines;
  Document& document = context.document();
  if (lines.empty()) return false;
  if (document.source()[lines.front().start] != '[') return true;
  std::string_view text = joinLines(document, paragraph);
  std::size_t consumed = 0;
  scan::TitleScanMemo memo;
  while (consumed < text.size() && text[consumed] == '[') {
    std::size_t pos = consumed;
    std::size_t labelEnd = scan::linkLabel(text, pos);
    if (labelEnd == scan::npos || labelEnd >= text.size() || text[labelEnd] != ':') break;
    std::string_view label = text.substr(pos + 1, labelEnd - pos - 2);
    std::size_t i = scan::skipSpacesAndOneNewline(text, labelEnd + 1);
    std::string_view destination;
    std::size_t destinationEnd = scan::linkDestination(text, i, destination);
    if (destinationEnd == scan::npos) break;
    if (destination.empty() && text[i] != '<') break;
    // A title needs white space before it and nothing but blanks after it on its line.
    std::string_view title;
    bool hasTitle = false;
    std::size_t end = scan::npos;
    std::size_t beforeTitle = scan::skipSpacesAndOneNewline(text, destinationEnd);
    if (beforeTitle > destinationEnd) {
      std::size_t titleEnd = scan::linkTitle(text, beforeTitle, title, memo);
      if (titleEnd != scan::npos) {
        std::size_t j = titleEnd;
        while (j < text.size() && isSpaceOrTab(text[j])) ++j;
        if (j >= text.size() || text[j] == '\n') {
          end = j < text.size() ? j + 1 : j;
          hasTitle = true;
        }
      }
    }
    if (!hasTitle) {
      std::size_t j = destinationEnd;
      while (j < text.size() && isSpaceOrTab(text[j])) ++j;
      if (j < text.size() && text[j] != '\n') break;
      end = j < text.size() ? j + 1 : j;
    }
    if (normalizeLabel(label).empty()) break;
    context.addLinkReference(
        label, LinkReference{unescapeString(destination), hasTitle ? unescapeString(title) : std::string()});
    consumed = end;
  }
  if (consumed == 0) return true;
  // Definitions end at line ends: drop the lines they took.
  std::size_t length = 0;
  std::size_t dropped = 0;
  std::string_view source = document.source();
  while (dropped < lines.size() && length < consumed) {
    const Segment& line = lines[dropped];
    length += static_cast<std::size_t>(line.padding) + (line.stop - line.start);
    if (line.forceNewline && (line.stop == line.start || source[line.stop - 1] != '\n')) ++length;
    ++dropped;
  }
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(dropped));
  return !lines.empty();
}

void assignHeadingId(Node& heading, ParseContext& context) {
  const Engine::Impl& engine = *context.conversion->engine;
  if (!engine.headingIds || !context.ids) return;
  std::string_view text;
  if (!heading.block->lines.empty()) {
    const Segment& last = heading.block->lines.back();
    text = trimLine(context.document().source().substr(last.start, last.stop - last.start));
  }
  heading.block->id = context.document().store(context.ids->generate(text, "heading"));
}

void registerCoreBlockParsers(Engine& engine, Engine::Impl& impl) {
  auto paragraph = std::make_shared<ParagraphParser>();
  engine.addBlockParser(std::make_shared<SetextHeadingParser>(), priority::kSetextHeading);
  engine.addBlockParser(std::make_shared<ThematicBreakParser>(), priority::kThematicBreak);
  engine.addBlockParser(std::make_shared<ListParser>(), priority::kList);
  engine.addBlockParser(std::make_shared<ListItemParser>(), priority::kListItem);
  engine.addBlockParser(std::make_shared<IndentedCodeParser>(), priority::kIndentedCode);
  engine.addBlockParser(std::make_shared<AtxHeadingParser>(), priority::kAtxHeading);
  engine.addBlockParser(std::make_shared<FencedCodeParser>(), priority::kFencedCode);
  engine.addBlockParser(std::make_shared<BlockQuoteParser>(), priority::kBlockQuote);
  engine.addBlockParser(std::make_shared<HtmlBlockParser>(), priority::kHtmlBlock);
  engine.addBlockParser(paragraph, priority::kParagraph);
  engine.addParagraphTransformer(std::make_shared<LinkReferenceDefinitions>(),
                                 priority::kLinkReferenceDefinitions);
  impl.paragraphParser = paragraph.get();
}

}  // namespace tolva::markdown::detail

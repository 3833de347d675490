/*
 * Recognises a fenced YAML block at offset 0 of a document and turns it into a node holding a code
 * block. The parser looks ahead for the closing line before it opens anything, so an unclosed
 * block leaves the reader untouched. Lines are then gathered one at a time up to the offset found,
 * and closing the block joins them into a child node. The renderer wraps that child in a div.
 */
#include "markdown/ext/front_matter.h"

#include <cstring>
#include <memory>
#include <string_view>

namespace tolva::markdown::ext {
namespace {

// Whether the line at `at` is `fence` followed by nothing but spaces and tabs.
bool isFenceLine(std::string_view text, std::size_t at, std::string_view fence) {
  // The comparison stops at the end of the text, so a shorter tail is simply unequal; `at` must
  // not exceed the text's size.
  if (text.compare(at, fence.size(), fence) != 0) return false;
  for (std::size_t i = at + fence.size(); i < text.size() && text[i] != '\n'; ++i) {
    if (text[i] != ' ' && text[i] != '\t') return false;
  }
  return true;
}

// The offset of the first line after the opening one that closes the
// block, or npos when none does.
std::size_t findClosingLine(std::string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size()) {
    if (isFenceLine(text, at, "---") || isFenceLine(text, at, "...")) return at;
    const void* newline = std::memchr(text.data() + at, '\n', text.size() - at);
    // A last line without a newline has already been tested by now.
    if (newline == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(newline) - text.data()) + 1;
  }
  return std::string_view::npos;
}

// Holds no state of its own: what one document needs between calls sits in the node, as the
// closing offset and the gathered lines.
class FrontMatterParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "-"; }

  BlockOpenResult open(Node& parent, Reader& reader, ParseContext& context) const override {
    // Only the document's first line, unindented.
    if (reader.offset() != 0 || parent.kind != kinds::Document || context.blockIndent() != 0) return {};
    const std::string_view text = context.document().source();
    if (!isFenceLine(text, 0, "---")) return {};
    const std::size_t firstLineEnd = text.find('\n');
    if (firstLineEnd == std::string_view::npos) return {};
    const std::size_t closing = findClosingLine(text, firstLineEnd + 1);
    if (closing == std::string_view::npos) return {};
    Node* node = context.document().newBlock(frontMatterKind(), this);
    // Kept for continueBlock(). In "---\na: 1\n---\n" the search starts at 4 and the closing line
    // is at 9.
    node->kindValue = static_cast<std::uint32_t>(closing);
    reader.advanceLine();
    return {node, BlockState::NoChildren};
  }

  BlockState continueBlock(Node& node, Reader& reader, ParseContext&) const override {
    if (reader.offset() == node.kindValue) {
      // The closing line is consumed here without being added to the YAML.
      reader.advanceLine();
      return BlockState::Close;
    }
    if (auto line = reader.peekLine()) node.block->lines.push_back(line->segment);
    reader.advanceLine();
    return BlockState::Continue | BlockState::NoChildren;
  }

  void close(Node& node, ParseContext& context) const override {
    Document& document = context.document();
    const std::string_view yaml = document.join(node.block->lines);
    node.block->lines.clear();
    // With nothing but blanks the node stays childless, which renderFrontMatter() takes as the
    // sign to write nothing.
    if (yaml.find_first_not_of(" \t\n") == std::string_view::npos) return;
    Node* code = document.newBlock(kinds::FencedCode, nullptr);
    code->block->open = false;
    code->literal = yaml;
    code->extra = "yaml";
    code->kindValue = 3;  // as if fenced by "```"
    node.appendChild(code);
  }

  bool canInterruptParagraph() const override { return false; }
  bool canAcceptIndentedLine() const override { return false; }
};

WalkStatus renderFrontMatter(RenderContext& context, const Node& node, bool entering) {
  // Tested on entering and leaving alike, so neither tag is written without the other.
  if (node.firstChild == nullptr) return WalkStatus::SkipChildren;
  context.ensureNewline();
  context.out().append(entering ? "<div class=\"tolva-front-matter\">\n" : "</div>\n");
  return WalkStatus::Continue;
}

}  // namespace

NodeKind frontMatterKind() {
  static const NodeKind kind = nodeKind("FrontMatter");
  return kind;
}

void FrontMatterExtension::extend(Engine& engine) const {
  // Before the thematic break, which would take the "---" line.
  engine.addBlockParser(std::make_shared<FrontMatterParser>(), priority::kThematicBreak - 1);
  engine.addRenderFunction(frontMatterKind(), renderFrontMatter, priority::kExtensionRender);
}

}  // namespace tolva::markdown::ext

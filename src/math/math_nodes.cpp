/*
 * Builds the tree nodes for formulas and reads their TeX back out. An inline formula holds its
 * text and display flag in the node itself, while a block's TeX is put together on demand from
 * line segments and the document source. Both kinds are looked up by name once, then compared by
 * value.
 */
#include "math/math_nodes.h"

#include "text/json_string.h"

namespace tolva::math {

void registerMathKinds() {
  mathKind();
  mathBlockKind();
}

markdown::NodeKind mathKind() {
  static const markdown::NodeKind kind = markdown::nodeKind("Math");
  return kind;
}

markdown::NodeKind mathBlockKind() {
  static const markdown::NodeKind kind = markdown::nodeKind("MathBlock");
  return kind;
}

markdown::Node* newMathNode(markdown::Document& document, std::string_view value, bool display) {
  markdown::Node* node = document.newNode(mathKind());
  node->literal = document.store(value);
  node->kindValue = display ? 1 : 0;
  return node;
}

markdown::Node* newMathBlockNode(markdown::Document& document, const markdown::BlockParser* parser) {
  markdown::Node* node = document.newBlock(mathBlockKind(), parser);
  // Keeps TeX such as a_1 from being parsed as inline Markdown.
  node->block->inlineContent = false;
  return node;
}

std::string mathBlockTeX(const markdown::Node& node, std::string_view source) {
  std::string tex;
  // Must come before the reads of lines below, which go through this pointer.
  if (node.block == nullptr) return tex;
  // A fenced block of math keeps its content as fenced code does.
  if (node.block->lines.empty()) return std::string(node.literal);
  for (const markdown::Segment& line : node.block->lines) markdown::appendSegmentText(tex, source, line);
  return tex;
}

std::string dumpMath(const markdown::Node& node, std::string_view source, int level) {
  // The level must not be negative, as the cast would make it a huge length; level 1 gives 4
  // spaces here and 8 for the fields.
  const std::string indent(static_cast<std::size_t>(level) * 4, ' ');
  const std::string inner = indent + "    ";
  std::string out;
  if (node.kind == mathKind()) {
    out += indent + "Math {\n";
    out += inner + "Value: " + std::string(mathValue(node)) + "\n";
    out += inner + "Display: " + (mathDisplay(node) ? "true" : "false") + "\n";
    out += indent + "}\n";
  } else if (node.kind == mathBlockKind()) {
    out += indent + "MathBlock {\n";
    out += inner + "Lines: ";
    // Quoted, so line feeds in the TeX show as \n on one row.
    text::appendJsonString(out, mathBlockTeX(node, source), text::JsonFlavour::plain);
    out += "\n" + indent + "}\n";
  }
  return out;
}

}  // namespace tolva::math

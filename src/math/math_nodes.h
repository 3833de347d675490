#pragma once
// The two node kinds that carry formulas through the syntax tree.
//
// mathNode: an inline node of kind "Math" for a formula found in inline
// text. Node::literal is its TeX (`value`), a copy owned by the document:
// the bytes between the delimiters, untrimmed, escapes unresolved, line
// breaks kept. `display` is true for "$$...$$" and "\[...\]".
// It never has children and is never blank.
//
// mathBlockNode: a block node of kind "MathBlock" for a display block fenced
// by "$$" lines, or by a code fence whose info string is "math". Its TeX is
// the concatenated text of its line segments (Node::block->lines), or, for
// a code fence (which has no lines left), its content in Node::literal. It is raw (never parsed for inline
// syntax) and never has children.

#include <string>
#include <string_view>

#include "markdown/block_parser.h"
#include "markdown/node.h"

namespace tolva::math {

// Registers "Math" and then "MathBlock"; call once at start-up, before the
// engine is configured, so that the kind numbers are stable.
void registerMathKinds();

// The kind of mathNode ("Math") and of mathBlockNode ("MathBlock").
markdown::NodeKind mathKind();
markdown::NodeKind mathBlockKind();

// A new unlinked mathNode holding a copy of `value`.
markdown::Node* newMathNode(markdown::Document& document, std::string_view value, bool display);
// The TeX of a mathNode and its display flag.
inline std::string_view mathValue(const markdown::Node& node) {
  return node.literal;
}
inline bool mathDisplay(const markdown::Node& node) {
  return node.kindValue != 0;
}

// A new unlinked mathBlockNode opened by `parser`, with no lines yet.
markdown::Node* newMathBlockNode(markdown::Document& document, const markdown::BlockParser* parser);
// The TeX of a mathBlockNode: its lines' texts (padding, bytes, forced line
// break) concatenated, or Node::literal without lines; `source` is the
// document text.
std::string mathBlockTeX(const markdown::Node& node, std::string_view source);

// Debugging dump of a math node or math block, indented by `level` steps of
// four spaces; empty for other kinds.
//   Math {            MathBlock {
//       Value: x          Lines: "x\n"
//       Display: false  }
//   }
std::string dumpMath(const markdown::Node& node, std::string_view source, int level);

}  // namespace tolva::math

#pragma once
// Footnotes: definitions "[^label]: text" (continued by lines indented four
// columns, blank lines included) and references "[^label]". Notes are
// numbered by first reference and listed after the document's content with
// one back-link per reference; unreferenced definitions are dropped and a
// reference to an undefined label stays text. Labels match byte for byte.

#include "markdown/engine.h"
#include "markdown/node.h"

namespace tolva::markdown::ext {

// Node kinds. "Footnote": a definition (label in Node::literal; in the final
// list, it has its number). "FootnoteReference": a number, and the element
// id ("fnref:N", "fnref1:N", ...) in Node::literal. "FootnoteList": the
// list of notes at the end of the document. "FootnoteBacklink": a number,
// and the target id in Node::literal.
NodeKind footnoteKind();
NodeKind footnoteReferenceKind();
NodeKind footnoteListKind();
NodeKind footnoteBacklinkKind();

// The number of a note, of a reference to it or of a back-link to one (0
// while not numbered).
inline int footnoteNumber(const Node& node) {
  return static_cast<int>(node.kindValue);
}
inline void setFootnoteNumber(Node& node, int number) {
  node.kindValue = static_cast<std::uint32_t>(number);
}

class FootnoteExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext

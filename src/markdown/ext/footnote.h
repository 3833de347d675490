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
// list, its number in Node::number). "FootnoteReference": number in
// Node::number, element id ("fnref:N", "fnref1:N", ...) in Node::literal.
// "FootnoteList": the list of notes at the end of the document.
// "FootnoteBacklink": number in Node::number, target id in Node::literal.
NodeKind footnoteKind();
NodeKind footnoteReferenceKind();
NodeKind footnoteListKind();
NodeKind footnoteBacklinkKind();

class FootnoteExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext

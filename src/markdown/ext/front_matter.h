#pragma once
// Front matter: a YAML block at the very start of a document, between a
// "---" line and a "---" or "..." line, is metadata, not a thematic break and
// a heading. It is written as <div class="tolva-front-matter"> holding the
// YAML as a fenced code block of language "yaml" (written by whatever writes
// fenced code: the highlighter in the viewer), for the page to show as a
// table. Without its closing line the block is no front matter; an empty
// one writes nothing.

#include "markdown/engine.h"
#include "markdown/node.h"

namespace tolva::markdown::ext {

// Node kind "FrontMatter": its only child, when the YAML is not empty, is a
// FencedCode node with the info string "yaml".
NodeKind frontMatterKind();

class FrontMatterExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext

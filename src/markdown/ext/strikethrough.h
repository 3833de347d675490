#pragma once
// GFM strikethrough: text between a matching pair of runs of one or two
// tildes, written as <del>. Runs of three or more tildes are plain text.

#include "markdown/engine.h"
#include "markdown/node.h"

namespace tolva::markdown::ext {

// Node kind "Strikethrough".
NodeKind strikethroughKind();

class StrikethroughExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext

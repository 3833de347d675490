#pragma once
// GFM task list items: "[ ]", "[x]" or "[X]" at the start of the first block
// of a list item becomes a disabled check box.

#include "markdown/engine.h"
#include "markdown/node.h"

namespace tolva::markdown::ext {

// Node kind "TaskCheckBox"; Node::flag is true when checked.
NodeKind taskCheckBoxKind();

class TaskListExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext

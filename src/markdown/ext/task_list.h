#pragma once
// GFM task list items: "[ ]", "[x]" or "[X]" at the start of the first block
// of a list item becomes a disabled check box.

#include "markdown/engine.h"
#include "markdown/node.h"

namespace tolva::markdown::ext {

// Node kind "TaskCheckBox".
NodeKind taskCheckBoxKind();
// Whether a check box is checked ("[x]" or "[X]").
inline bool isChecked(const Node& checkBox) {
  return checkBox.kindValue != 0;
}
inline void setChecked(Node& checkBox, bool checked) {
  checkBox.kindValue = checked ? 1 : 0;
}

class TaskListExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext

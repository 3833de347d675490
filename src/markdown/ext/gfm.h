#pragma once
// The GitHub Flavored Markdown set, applied in this order: autolinks,
// tables, strikethrough, task list items.

#include "markdown/engine.h"

namespace tolva::markdown::ext {

class GfmExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext

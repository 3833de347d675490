#pragma once
// MathExtension: TeX math for the engine. Adds MathBlockParser (850) and
// MathParser (150) to the parsers and MathHtmlRenderer (500) to the renderer.
// Stateless; one instance can configure any number of engines.

#include "markdown/engine.h"

namespace tolva::math {

class MathExtension : public markdown::Extension {
 public:
  void extend(markdown::Engine& engine) const override;
};

}  // namespace tolva::math

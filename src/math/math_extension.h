#pragma once
// mathExtension: TeX math for the engine. Adds mathBlockParser (850) and
// mathParser (150) to the parsers and mathHTMLRenderer (500) to the renderer.
// Stateless; one instance can configure any number of engines.

#include "markdown/engine.h"

namespace tolva::math {

class mathExtension : public markdown::Extension {
 public:
  void extend(markdown::Engine& engine) const override;
};

}  // namespace tolva::math

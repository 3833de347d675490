#pragma once
// MathHtmlRenderer: writes both math kinds as math spans (see math_span.h).
// The server never typesets; the browser finds the spans by their class.

#include "markdown/engine.h"
#include "markdown/render_context.h"

namespace tolva::math {

// Engine priority of the math render functions: before the core's.
inline constexpr int kMathRendererPriority = markdown::priority::kExtensionRender;

class MathHtmlRenderer {
 public:
  // Registers renderMath for "Math" and renderMathBlock for "MathBlock".
  void registerFuncs(markdown::Engine& engine) const;
};

// A mathNode: its span, inline or display by the node's flag; nothing after it.
markdown::WalkStatus renderMath(markdown::RenderContext& context, const markdown::Node& node, bool entering);

// A mathBlockNode: a display span of its lines' text followed by a line feed.
markdown::WalkStatus renderMathBlock(markdown::RenderContext& context, const markdown::Node& node,
                                     bool entering);

}  // namespace tolva::math

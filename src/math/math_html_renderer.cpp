#include "math/math_html_renderer.h"

#include "math/math_nodes.h"
#include "math/math_span.h"

namespace tolva::math {

void MathHtmlRenderer::registerFuncs(markdown::Engine& engine) const {
  engine.addRenderFunction(mathKind(), renderMath, kMathRendererPriority);
  engine.addRenderFunction(mathBlockKind(), renderMathBlock, kMathRendererPriority);
  // In an image's alt text a formula is its TeX; markup would end the attribute.
  engine.addPlainTextFunction(
      mathKind(),
      [](markdown::RenderContext& context, const markdown::Node& node) {
        appendEscapedTeX(context.out(), mathValue(node));
      },
      kMathRendererPriority);
}

markdown::WalkStatus renderMath(markdown::RenderContext& context, const markdown::Node& node, bool entering) {
  if (!entering) return markdown::WalkStatus::Continue;
  appendMathSpan(context.out(), mathValue(node), mathDisplay(node));
  return markdown::WalkStatus::SkipChildren;
}

markdown::WalkStatus renderMathBlock(markdown::RenderContext& context, const markdown::Node& node,
                                     bool entering) {
  if (!entering) return markdown::WalkStatus::Continue;
  // Block elements start on a line of their own.
  context.ensureNewline();
  appendMathSpan(context.out(), mathBlockTeX(node, context.source()), true);
  context.out().push_back('\n');
  return markdown::WalkStatus::SkipChildren;
}

}  // namespace tolva::math

/*
 * Plugs TeX math into an engine: parsers and the fence transformer produce math nodes, which the
 * registered render functions write as math spans.
 */
#include "math/math_extension.h"

#include <memory>

#include "math/github_math.h"
#include "math/math_block_parser.h"
#include "math/math_html_renderer.h"
#include "math/math_nodes.h"
#include "math/math_parser.h"

namespace tolva::math {

void MathExtension::extend(markdown::Engine& engine) const {
  registerMathKinds();
  engine.addBlockParser(std::make_shared<MathBlockParser>(), kMathBlockParserPriority);
  engine.addInlineParser(std::make_shared<MathParser>(), kMathParserPriority);
  engine.addTreeTransformer(std::make_shared<MathFenceTransformer>(), markdown::priority::kMathFences);
  // The temporary may die here: what it registers are free functions and a captureless lambda,
  // none of which refer back to it.
  MathHtmlRenderer().registerFuncs(engine);
}

}  // namespace tolva::math

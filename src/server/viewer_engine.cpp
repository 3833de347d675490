#include "server/viewer_engine.h"

#include "markdown/ext/alert.h"
#include "markdown/ext/emoji.h"
#include "markdown/ext/footnote.h"
#include "markdown/ext/front_matter.h"
#include "markdown/ext/gfm.h"
#include "math/math_extension.h"
#include "server/code_block_renderer.h"

namespace tolva::server {

markdown::Engine buildEngine(EngineMode mode) {
  markdown::Engine engine;
  if (mode == EngineMode::Core) return engine;

  // Extensions, in this order (one registration call each):
  // 1. math
  // 2. GitHub extensions: autolinks, tables, strikethrough, task lists
  // 3. footnotes
  // 4. GitHub's additions to its own syntax: alerts, front matter, emoji shortcodes
  // 5. code highlighting (class names, not inline styles)
  engine.use(math::MathExtension());
  engine.use(markdown::ext::GfmExtension{});
  engine.use(markdown::ext::FootnoteExtension{});
  if (mode == EngineMode::Full) {
    engine.use(markdown::ext::AlertExtension{});
    engine.use(markdown::ext::FrontMatterExtension{});
    engine.use(markdown::ext::EmojiExtension{});
  }
  registerCodeBlockRenderer(engine);

  engine.setHeadingIds(true);
  engine.setCjkFriendlyEmphasis(mode == EngineMode::Full);
  return engine;
}

const markdown::Engine& viewerEngine() {
  static const markdown::Engine engine = buildEngine(EngineMode::Full);
  return engine;
}

}  // namespace tolva::server

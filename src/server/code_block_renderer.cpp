#include "server/code_block_renderer.h"

#include "highlight/fenced_code.h"

namespace tolva::server {
namespace {

markdown::WalkStatus renderFencedCodeBlock(markdown::RenderContext& context, const markdown::Node& node,
                                           bool entering) {
  if (!entering) return markdown::WalkStatus::Continue;
  context.ensureNewline();
  const std::string_view info = node.block != nullptr ? node.block->info : std::string_view();
  context.out() += highlight::renderFencedCode(info, node.literal);
  return markdown::WalkStatus::SkipChildren;
}

}  // namespace

void registerCodeBlockRenderer(markdown::Engine& engine) {
  engine.addRenderFunction(markdown::kinds::FencedCode, renderFencedCodeBlock, kCodeBlockRendererPriority);
}

}  // namespace tolva::server

#include "server/code_block_renderer.h"

#include "highlight/fenced_code.h"

namespace tolva::server {
namespace {

// Identifies the conversion's lexer memory in the render context.
constexpr char kLexerLookupKey = 0;

markdown::WalkStatus renderFencedCodeBlock(markdown::RenderContext& context, const markdown::Node& node,
                                           bool entering) {
  if (!entering) return markdown::WalkStatus::Continue;
  context.ensureNewline();
  const std::string_view info = node.extra;
  highlight::appendFencedCode(context.out(), info, node.literal,
                              &context.state<highlight::LexerLookup>(&kLexerLookupKey));
  // The highlighted form ends with "</code></pre>" and nothing after it.
  if (!context.out().empty() && context.out().back() != '\n') context.endBlockWithoutNewline();
  return markdown::WalkStatus::SkipChildren;
}

}  // namespace

void registerCodeBlockRenderer(markdown::Engine& engine) {
  engine.addRenderFunction(markdown::kinds::FencedCode, renderFencedCodeBlock, kCodeBlockRendererPriority);
}

}  // namespace tolva::server

#pragma once
// Fenced code blocks written by the highlighter, plugged into the Markdown
// engine as the render function of the fenced-code node kind.

#include "markdown/engine.h"
#include "markdown/priorities.h"

namespace tolva::server {

// Before the core renderer's, so the highlighter's function is the one used.
inline constexpr int kCodeBlockRendererPriority = markdown::priority::kExtensionRender;

// Registers the highlighting renderer for fenced code blocks on `engine`.
// Indented code blocks keep the core's plain form.
void registerCodeBlockRenderer(markdown::Engine& engine);

}  // namespace tolva::server

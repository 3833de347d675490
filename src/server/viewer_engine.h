#pragma once
// The Markdown engine configuration the viewer renders with.

#include "markdown/engine.h"

namespace tolva::server {

enum class EngineMode {
  Core,  // CommonMark alone
  // The viewer's: math, the GitHub extensions, footnotes, GitHub's additions
  // (alerts, front matter, emoji shortcodes), highlighting, heading ids and
  // CJK-friendly emphasis.
  Full,
  // Full without GitHub's additions and CJK-friendly emphasis: GitHub
  // Flavored Markdown as its specification has it, to compare with engines
  // that implement that.
  Gfm,
};

// A new engine configured for `mode`.
markdown::Engine buildEngine(EngineMode mode);

// The viewer's engine (EngineMode::Full), built on first use; thread-safe.
const markdown::Engine& viewerEngine();

}  // namespace tolva::server

#pragma once
// The Markdown engine configuration the viewer renders with.

#include "markdown/engine.h"

namespace tolva::server {

enum class EngineMode {
  Core,  // CommonMark alone
  Full,  // the viewer's configuration: math, GitHub extensions, footnotes, highlighting, heading ids
};

// A new engine configured for `mode`.
markdown::Engine buildEngine(EngineMode mode);

// The viewer's engine (EngineMode::Full), built on first use; thread-safe.
const markdown::Engine& viewerEngine();

}  // namespace tolva::server

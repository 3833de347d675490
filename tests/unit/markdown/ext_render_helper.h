#pragma once
// Converts Markdown with the engine configured like the viewer's, minus math
// and highlighting: the GitHub extensions, footnotes and heading ids.

#include <string>
#include <string_view>

#include "markdown/engine.h"
#include "markdown/ext/footnote.h"
#include "markdown/ext/gfm.h"
#include "markdown/ext/heading_ids.h"

namespace tolva::markdown::ext::testing {

inline const Engine& extendedEngine() {
  static const Engine engine = [] {
    Engine e;
    e.use(GfmExtension{});
    e.use(FootnoteExtension{});
    e.setHeadingIds(true);
    return e;
  }();
  return engine;
}

inline std::string render(std::string_view markdown) {
  GitHubIds ids;
  ParseContext context(&ids);
  std::string html;
  if (const auto result = extendedEngine().convert(markdown, html, context); !result.ok())
    return "error: " + result.error();
  return html;
}

}  // namespace tolva::markdown::ext::testing

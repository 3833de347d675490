#pragma once
// Engines for whole-document math tests: the CommonMark core with the math
// extension, optionally with the GitHub tables.

#include <string>
#include <string_view>

#include "markdown/engine.h"
#include "markdown/ext/table.h"
#include "markdown/parse_context.h"
#include "math/math_extension.h"

namespace tolva::math::testing {

inline markdown::Engine coreEngine() {
  return markdown::Engine();
}

inline markdown::Engine mathEngine(bool withTables = false) {
  markdown::Engine engine;
  engine.use(MathExtension());
  if (withTables) engine.use(markdown::ext::TableExtension());
  return engine;
}

inline std::string render(const markdown::Engine& engine, std::string_view source) {
  markdown::ParseContext context;
  std::string out;
  if (const auto result = engine.convert(source, out, context); !result.ok())
    return "error: " + result.error();
  return out;
}

// Span literals, to keep the expectations readable.
inline std::string inl(std::string_view escapedTeX) {
  return "<span class=\"tolva-math tolva-math-inline\" data-display=\"false\">" + std::string(escapedTeX) +
         "</span>";
}
inline std::string disp(std::string_view escapedTeX) {
  return "<span class=\"tolva-math tolva-math-display\" data-display=\"true\">" + std::string(escapedTeX) +
         "</span>";
}

}  // namespace tolva::math::testing

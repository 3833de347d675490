#pragma once
// Built-in colour styles: sparse per-kind entries that the theme sheet
// completes by inheritance (see theme_css.h).

#include <span>
#include <string_view>
#include <utility>

#include "highlight/token_kind.h"

namespace tolva::highlight {

// One kind's entry in a style, written as space-separated words: "#rrggbb"
// (text colour), "bg:#rrggbb", "bold", "italic", "underline".
struct StyleEntry {
  TokenKind kind;
  std::string_view declaration;
};

// A named style. Background and, optionally, LineNumbers and LineHighlight
// are entries like any other kind.
struct Style {
  std::string_view name;
  std::span<const StyleEntry> entries;
};

// The built-in style with this name (compared after lower-casing), or the
// fallback style ("github") when the name is unknown.
const Style& findStyle(std::string_view name);

}  // namespace tolva::highlight

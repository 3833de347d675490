#pragma once
// Theme style sheets: the page background, the document sheet and the
// highlighter's colour rules for one style.

#include <string>
#include <string_view>

#include "highlight/style.h"

namespace tolva::highlight {

// The highlighter's class-based rules for `style`, one line per kind:
// "/* Kind */ selector { declarations }". Kinds inherit unset properties
// from their parents and then from Background; properties equal to the
// Background's are dropped, and kinds left without declarations get no rule.
std::string styleRulesCSS(const Style& style);

// A complete theme sheet: the body rule (dark background when `styleName`
// contains "dark"), `markdownBodySheet` unchanged, a newline, and the rules
// of the built-in style named `styleName` (the fallback style if unknown).
std::string buildThemeCSS(std::string_view styleName, std::string_view markdownBodySheet);

}  // namespace tolva::highlight

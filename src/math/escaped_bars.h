#pragma once
// Table cells split at every "|" not preceded by a backslash, so a formula in
// a cell writes its bars as "\|"; they are turned back into "|" for TeX.

#include <string>
#include <string_view>

namespace tolva::math {

// `tex` with every "\|" replaced by "|", scanning left to right without
// overlaps ("\\|" becomes "\|").
std::string replaceEscapedBars(std::string_view tex);

}  // namespace tolva::math

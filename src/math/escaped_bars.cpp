/*
 * Copies the text in one left-to-right pass, dropping each backslash directly before a bar; a lone
 * backslash at the end is kept.
 */
#include "math/escaped_bars.h"

namespace tolva::math {

std::string replaceEscapedBars(std::string_view tex) {
  std::string out;
  out.reserve(tex.size());
  for (std::size_t pos = 0; pos < tex.size(); ++pos) {
    if (tex[pos] == '\\' && pos + 1 < tex.size() && tex[pos + 1] == '|') {
      out.push_back('|');
      ++pos;
    } else {
      out.push_back(tex[pos]);
    }
  }
  return out;
}

}  // namespace tolva::math

#include "math/math_span.h"

namespace tolva::math {

void appendEscapedTeX(std::string& out, std::string_view tex) {
  std::size_t plainStart = 0;
  for (std::size_t pos = 0; pos < tex.size(); ++pos) {
    std::string_view reference;
    switch (tex[pos]) {
      case '&':
        reference = "&amp;";
        break;
      case '\'':
        reference = "&#39;";
        break;
      case '<':
        reference = "&lt;";
        break;
      case '>':
        reference = "&gt;";
        break;
      case '"':
        reference = "&#34;";
        break;
      default:
        continue;
    }
    out.append(tex, plainStart, pos - plainStart);
    out.append(reference);
    plainStart = pos + 1;
  }
  out.append(tex, plainStart, std::string_view::npos);
}

void appendMathSpan(std::string& out, std::string_view tex, bool display) {
  out.append(display ? R"(<span class="tolva-math tolva-math-display" data-display="true">)"
                     : R"(<span class="tolva-math tolva-math-inline" data-display="false">)");
  appendEscapedTeX(out, tex);
  out.append("</span>");
}

}  // namespace tolva::math

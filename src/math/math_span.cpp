/*
 * Builds the HTML for one formula: an opening tag chosen by the display flag, the TeX escaped into
 * the element's text, then the closing tag, all appended to the caller's string.
 */
#include "math/math_span.h"

#include "text/html_escape.h"

namespace tolva::math {

void appendEscapedTeX(std::string& out, std::string_view tex) {
  text::appendHtmlEscaped(out, tex, text::HtmlQuotes::bothAsReferences);
}

void appendMathSpan(std::string& out, std::string_view tex, bool display) {
  out.append(display ? R"(<span class="tolva-math tolva-math-display" data-display="true">)"
                     : R"(<span class="tolva-math tolva-math-inline" data-display="false">)");
  appendEscapedTeX(out, tex);
  out.append("</span>");
}

}  // namespace tolva::math

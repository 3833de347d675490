#include "text/html_escape.h"

#include "text/byte_search.h"

namespace tolva::text {

void appendHtmlEscaped(std::string& out, std::string_view text, HtmlQuotes quotes) {
  const bool both = quotes == HtmlQuotes::bothAsReferences;
  std::size_t start = 0;
  for (;;) {
    // Runs without anything to escape, the most of any text, go in one piece.
    const std::size_t i = both ? findFirstOf<'&', '<', '>', '"', '\''>(text, start)
                               : findFirstOf<'&', '<', '>', '"'>(text, start);
    out.append(text.data() + start, i - start);
    if (i == text.size()) return;
    switch (text[i]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += both ? "&#34;" : "&quot;";
        break;
      default:
        out += "&#39;";
        break;
    }
    start = i + 1;
  }
}

}  // namespace tolva::text

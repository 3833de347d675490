#include "text/html_escape.h"

#include "text/byte_search.h"

namespace tolva::text {
namespace {

std::string_view replacement(char c, const HtmlEscaping& how) {
  const bool references = how.quotes == HtmlQuotes::bothAsReferences;
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return references ? "&#34;" : "&quot;";
    case '\'':
      return references ? "&#39;" : "'";
    case '+':
      return how.plusAsReference ? "&#43;" : "+";
    default:  // NUL
      return how.nulAsReplacement ? std::string_view("\xEF\xBF\xBD") : std::string_view("\0", 1);
  }
}

// Runs without anything to escape, the most of any text, go in one piece;
// only `Bytes` are searched for.
template <char... Bytes, class Replace>
void escapeRuns(std::string& out, std::string_view text, Replace replace) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t i = findFirstOf<Bytes...>(text, start);
    out.append(text.data() + start, i - start);
    if (i == text.size()) return;
    replace(text[i]);
    start = i + 1;
  }
}

}  // namespace

void appendHtmlEscaped(std::string& out, std::string_view text, const HtmlEscaping& how) {
  // The renderer's two variants, its hottest path, with constant replacements.
  const auto common = [&out](char c) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      default:
        out += "&gt;";
        break;
    }
  };
  if (!how.plusAsReference && !how.nulAsReplacement) {
    if (how.quotes == HtmlQuotes::doubleAsQuot) {
      escapeRuns<'&', '<', '>', '"'>(out, text,
                                     [&](char c) { c == '"' ? void(out += "&quot;") : common(c); });
    } else {
      escapeRuns<'&', '<', '>', '"', '\''>(out, text, [&](char c) {
        if (c == '"') {
          out += "&#34;";
        } else if (c == '\'') {
          out += "&#39;";
        } else {
          common(c);
        }
      });
    }
    return;
  }
  escapeRuns<'&', '<', '>', '"', '\'', '+', '\0'>(out, text, [&](char c) { out += replacement(c, how); });
}

}  // namespace tolva::text

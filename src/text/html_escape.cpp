#include "text/html_escape.h"

#include <cstring>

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
// only `Bytes` are searched for. Where there is something to escape, the
// short runs and the references are gathered in a small buffer and appended
// a block at a time: appending each piece to the string on its own costs
// more than its bytes.
template <char... Bytes, class Reference>
void escapeRuns(std::string& out, std::string_view text, Reference reference) {
  std::size_t i = findFirstOf<Bytes...>(text, 0);
  if (i == text.size()) {
    out.append(text);
    return;
  }
  constexpr std::size_t kLongRun = 128;
  char buffer[1024];
  std::size_t used = 0;
  const auto flush = [&] {
    out.append(buffer, used);
    used = 0;
  };
  std::size_t start = 0;
  for (;;) {
    const std::size_t run = i - start;
    if (run >= kLongRun) {
      flush();
      out.append(text.data() + start, run);
    } else {
      if (used + run > sizeof buffer) flush();
      std::memcpy(buffer + used, text.data() + start, run);
      used += run;
    }
    if (i == text.size()) break;
    const std::string_view written = reference(text[i]);
    if (used + written.size() > sizeof buffer) flush();
    std::memcpy(buffer + used, written.data(), written.size());
    used += written.size();
    start = i + 1;
    i = findFirstOf<Bytes...>(text, start);
  }
  flush();
}

}  // namespace

void appendHtmlEscaped(std::string& out, std::string_view text, const HtmlEscaping& how) {
  // The renderer's two variants, its hottest path, with constant replacements.
  const auto common = [](char c) -> std::string_view {
    switch (c) {
      case '&':
        return "&amp;";
      case '<':
        return "&lt;";
      default:
        return "&gt;";
    }
  };
  if (!how.plusAsReference && !how.nulAsReplacement) {
    if (how.quotes == HtmlQuotes::doubleAsQuot) {
      escapeRuns<'&', '<', '>', '"'>(
          out, text, [&](char c) { return c == '"' ? std::string_view("&quot;") : common(c); });
    } else {
      escapeRuns<'&', '<', '>', '"', '\''>(out, text, [&](char c) {
        if (c == '"') return std::string_view("&#34;");
        if (c == '\'') return std::string_view("&#39;");
        return common(c);
      });
    }
    return;
  }
  escapeRuns<'&', '<', '>', '"', '\'', '+', '\0'>(out, text, [&](char c) { return replacement(c, how); });
}

}  // namespace tolva::text

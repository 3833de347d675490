#pragma once
// Escaping text for HTML: the one routine behind the renderer, the
// highlighter, math spans, the HTTP layer's own pages and the page template.

#include <string>
#include <string_view>

namespace tolva::text {

// Which quotes are escaped, and how. & < > are always written as &amp;
// &lt; &gt;.
enum class HtmlQuotes {
  doubleAsQuot,      // " as &quot;, ' kept: text and "-quoted attributes, as Markdown renderers write them
  bothAsReferences,  // " as &#34;, ' as &#39;: safe in any attribute
};

struct HtmlEscaping {
  HtmlQuotes quotes = HtmlQuotes::bothAsReferences;
  // + as &#43;, as template engines with contextual escaping write values.
  bool plusAsReference = false;
  // A NUL byte as U+FFFD, which HTML would make of it anyway.
  bool nulAsReplacement = false;
};

// The page template's values: both quotes as references, + as &#43; and NUL as U+FFFD.
inline constexpr HtmlEscaping kTemplateValue{HtmlQuotes::bothAsReferences, true, true};
// Text the server writes into its own pages and sources: as a template value, but + kept.
inline constexpr HtmlEscaping kServerText{HtmlQuotes::bothAsReferences, false, true};

// Appends `text` to `out` with those bytes escaped; every other byte is kept.
void appendHtmlEscaped(std::string& out, std::string_view text, const HtmlEscaping& how);
inline void appendHtmlEscaped(std::string& out, std::string_view text, HtmlQuotes quotes) {
  appendHtmlEscaped(out, text, HtmlEscaping{quotes});
}

}  // namespace tolva::text

#pragma once
// Escaping text for HTML: the one routine behind the renderer, the
// highlighter, math spans and the HTTP layer's own pages.

#include <string>
#include <string_view>

namespace tolva::text {

// Which quotes are escaped, and how. & < > are always written as &amp;
// &lt; &gt;.
enum class HtmlQuotes {
  doubleAsQuot,      // " as &quot;, ' kept: text and "-quoted attributes, as Markdown renderers write them
  bothAsReferences,  // " as &#34;, ' as &#39;: safe in any attribute
};

// Appends `text` to `out` with those bytes escaped.
void appendHtmlEscaped(std::string& out, std::string_view text, HtmlQuotes quotes);

}  // namespace tolva::text

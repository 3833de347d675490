#pragma once
// The math span: the element that carries one formula's TeX to the browser,
// which typesets it. Inline:
//   <span class="tolva-math tolva-math-inline" data-display="false">TeX</span>
// Display: class "tolva-math tolva-math-display", data-display "true".

#include <string>
#include <string_view>

namespace tolva::math {

// Appends `tex` with &, ', <, > and " written as &amp; &#39; &lt; &gt; &#34;;
// every other byte (line breaks, backslashes, dollars, UTF-8) is kept.
void appendEscapedTeX(std::string& out, std::string_view tex);

// Appends the whole math span for `tex`; nothing is added around it (a
// display block's trailing line feed is the caller's).
void appendMathSpan(std::string& out, std::string_view tex, bool display);

}  // namespace tolva::math

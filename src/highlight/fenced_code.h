#pragma once
// The HTML of one fenced code block: highlighted when a lexer is found for
// its language, plain otherwise.

#include <string>
#include <string_view>

#include "highlight/lexer_registry.h"

namespace tolva::highlight {

// Renders a fenced code block. `info` is the info string with backslash
// escapes and entities already resolved; `code` the block's literal text.
// Highlighted form when the block has a language, a lexer is found for it
// and no "nohl" attribute is given; otherwise the plain form
// "<pre><code class="language-...">...</code></pre>\n". CRLF and lone CR
// are treated as LF when highlighting.
std::string renderFencedCode(std::string_view info, std::string_view code);
// The same, appended to `out`; lexers are found through `lookup` when given.
void appendFencedCode(std::string& out, std::string_view info, std::string_view code,
                      LexerLookup* lookup = nullptr);

// Appends the plain form: "<pre><code", the language class when `language`
// is not empty, ">", the escaped code, "</code></pre>" and a newline.
void appendPlainCode(std::string& out, std::string_view language, std::string_view code);

}  // namespace tolva::highlight

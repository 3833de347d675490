#pragma once
// Writes tokens as class-based HTML: the highlighted form of a code block.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/code_attributes.h"
#include "highlight/lexer.h"
#include "highlight/token.h"

namespace tolva::highlight {

// How a block is laid out; line ranges count from the block's first line.
struct FormatOptions {
  LineNumberStyle lineNumbers = LineNumberStyle::none;
  std::int64_t lineNumberStart = 1;
  std::vector<LineRange> highlightedLines;
};

// Writes "<pre class="hilite"><code>", one line/cl span pair per source
// line with its tokens (each in a span of its kind's class, plain text bare,
// the newline inside the line's last token) and "</code></pre>"; with table
// line numbers, the whole block is wrapped in the line-number table. Tokens
// are expected to use "\n" line endings.
std::string formatHighlighted(std::span<const Token> tokens, const FormatOptions& options);
// The same, appended to `out`.
void appendHighlighted(std::string& out, std::span<const Token> tokens, const FormatOptions& options);
// The highlighted form of `source` as `lexer` tokenises it, written as the
// tokens come so that no token list is kept. False, with `out` as it was,
// when the tokens do not cover the source exactly. `source` is expected to
// use "\n" line endings.
bool appendHighlightedSource(std::string& out, const Lexer& lexer, std::string_view source,
                             const FormatOptions& options = {});

// The two escapings of code text: token text (& ' < > " as &amp; &#39; &lt;
// &gt; &#34;) and the plain form (& < > " as &amp; &lt; &gt; &quot;).
enum class EscapeSet { tokenText, plainCode };
void appendEscaped(std::string& out, std::string_view text, EscapeSet set);

}  // namespace tolva::highlight

#pragma once
// The code part of a highlighted block, written as the tokens come:
// "<pre class="hilite"><code>", one line/cl span pair per source line with
// the line's tokens, and "</code></pre>".

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/line_numbers.h"
#include "highlight/token.h"

namespace tolva::highlight {

class CodeHtmlWriter final : public TokenSink {
 public:
  // Lines whose flag in `marked` is set open with the class "line hl" (lines
  // beyond its end are not marked); with `numbers`, each line starts with
  // its number in a span of class "ln". Both must outlive the writer.
  CodeHtmlWriter(std::string& out, const std::vector<bool>& marked, const LineNumbers* numbers);
  CodeHtmlWriter(const CodeHtmlWriter&) = delete;
  CodeHtmlWriter& operator=(const CodeHtmlWriter&) = delete;

  // Writes each token: its text escaped (& ' < > " as &amp; &#39; &lt;
  // &gt; &#34;) in a span of its kind's class, bare for plain text. A
  // newline ends the token's piece and its line; the next byte opens the
  // next line. Adjacent tokens are expected to differ in kind (TokenWriter
  // merges them).
  void take(std::span<const Token> tokens) override;
  void take(const Token& token);

  // Closes the last line and the block.
  void end();

 private:
  void openLine();
  void closeLine();
  // One line's part of a token, in the span that `opening` opens (none when
  // empty): `text` holds no newline but maybe as its last byte.
  void writePiece(const std::string& opening, std::string_view text);

  std::string& out_;
  const std::vector<bool>& marked_;
  const LineNumbers* numbers_;
  const std::array<std::string, kTokenKindCount>& openings_;
  std::size_t line_ = 0;
  bool lineOpen_ = false;
};

}  // namespace tolva::highlight

#pragma once
// The code part of a highlighted block, written as the tokens come:
// "<pre class="hilite"><code>", one line/cl span pair per source line with
// the line's tokens, and "</code></pre>".

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "highlight/line_numbers.h"
#include "highlight/token.h"

namespace tolva::highlight {

// The opening tag of a kind's span ('<span class="k">'), empty for plain
// text; copied 32 bytes at a time, whatever its length. closeSize is the
// length of the span's end: none for plain text.
struct SpanTag {
  char text[32];
  std::size_t size;
  std::size_t closeSize;
};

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
  void take(const Token& token) { take(std::span<const Token>(&token, 1)); }

  // Closes the last line and the block and hands everything to `out`.
  // Until then part of the markup is held back in the writer: a caller that
  // gives up instead truncates `out` to its size before the writer began.
  void end();

 private:
  // Room for the largest single write: a chunk of escaped text, or a line's
  // opening with its number.
  static constexpr std::size_t kChunk = 512;
  static constexpr std::size_t kBufferSize = 8 * kChunk;

  // The writing position `to` (in the buffer) moved where `size` bytes are
  // free: the buffer is emptied into `out` first if need be. Writing goes
  // through a local position rather than used_, which the compiler would
  // otherwise store and load again around every byte written.
  char* room(char* to, std::size_t size) {
    if (static_cast<std::size_t>(buffer_.data() + kBufferSize - to) < size) [[unlikely]] {
      to = flush(to);
    }
    return to;
  }
  char* flush(char* to);
  // The line's opening and its end; written at `to`, which they return moved.
  char* openLine(char* to);
  char* openPlainLine(char* to);
  char* openNumberedOrMarkedLine(char* to);
  char* closeLine(char* to);
  char* writeToken(char* to, const SpanTag& tag, const char* at, const char* end);
  char* writeText(char* to, const SpanTag& tag, const char*& from, const char* end, bool& newline);

  std::string& out_;
  const std::vector<bool>& marked_;
  const LineNumbers* numbers_;
  const std::array<SpanTag, kTokenKindCount>* tags_;
  bool plainLines_;  // neither marked lines nor numbers: every line opens alike
  std::size_t line_ = 0;
  bool lineOpen_ = false;
  std::size_t used_ = 0;
  std::array<char, kBufferSize> buffer_;
};

}  // namespace tolva::highlight

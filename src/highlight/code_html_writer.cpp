/*
 * Turns a stream of tokens into the HTML of a code block, one source line at a time. The
 * constructor writes the block's opening, each token is cut at its newlines into pieces, and end()
 * closes what is still open. Tokens may span lines or share one, so the open-line flag and the
 * line index carry over from one token to the next. Call end() once, after the last token.
 */
#include "highlight/code_html_writer.h"

#include <array>

#include "text/html_escape.h"

namespace tolva::highlight {
namespace {

// The opening tag of each kind's span ('<span class="k">'), empty for plain
// text: made once, as a kind's class is found by walking up its parents.
const std::array<std::string, kTokenKindCount>& spanOpenings() {
  // Built on the first call and kept for the life of the program, so writers can hold a reference
  // to it.
  static const std::array<std::string, kTokenKindCount> openings = [] {
    std::array<std::string, kTokenKindCount> made;
    for (int kind = 0; kind < kTokenKindCount; ++kind) {
      const std::string_view cssClass = tokenClass(static_cast<TokenKind>(kind));
      if (!cssClass.empty())
        made[static_cast<std::size_t>(kind)] = "<span class=\"" + std::string(cssClass) + "\">";
    }
    return made;
  }();
  return openings;
}

}  // namespace

CodeHtmlWriter::CodeHtmlWriter(std::string& out, const std::vector<bool>& marked, const LineNumbers* numbers)
    : out_(out), marked_(marked), numbers_(numbers), openings_(spanOpenings()) {
  out_ += "<pre class=\"hilite\"><code>";
}

void CodeHtmlWriter::take(std::span<const Token> tokens) {
  for (const Token& token : tokens) take(token);
}

void CodeHtmlWriter::take(const Token& token) {
  const std::string& opening = openings_[static_cast<std::size_t>(token.kind)];
  std::string_view rest = token.text;
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    // The newline stays with its piece: "a\n\nb" is written as "a\n", "\n" and "b", so the blank
    // line gets its own spans and the third line stays open.
    const std::size_t length = newline == std::string_view::npos ? rest.size() : newline + 1;
    // Opened only when there is text to write, so a final newline does not leave an empty extra
    // line.
    if (!lineOpen_) openLine();
    writePiece(opening, rest.substr(0, length));
    if (newline != std::string_view::npos) closeLine();
    rest.remove_prefix(length);
  }
}

void CodeHtmlWriter::writePiece(const std::string& opening, std::string_view text) {
  out_ += opening;
  text::appendHtmlEscaped(out_, text, text::HtmlQuotes::bothAsReferences);
  if (!opening.empty()) out_ += "</span>";
}

void CodeHtmlWriter::openLine() {
  // Both the index and the flags count from 0; the bounds test lets an empty flag list mean that
  // no line is marked.
  const bool marked = line_ < marked_.size() && marked_[line_];
  out_ += marked ? "<span class=\"line hl\">" : "<span class=\"line\">";
  if (numbers_ != nullptr) {
    out_ += "<span class=\"ln\">";
    numbers_->append(out_, line_);
    out_ += "</span>";
  }
  out_ += "<span class=\"cl\">";
  lineOpen_ = true;
}

void CodeHtmlWriter::closeLine() {
  // Closes the "cl" span, then the "line" span around it.
  out_ += "</span></span>";
  lineOpen_ = false;
  ++line_;
}

void CodeHtmlWriter::end() {
  if (lineOpen_) closeLine();
  out_ += "</code></pre>";
}

}  // namespace tolva::highlight

#include "highlight/code_html_writer.h"

#include "text/html_escape.h"

namespace tolva::highlight {

CodeHtmlWriter::CodeHtmlWriter(std::string& out, const std::vector<bool>& marked, const LineNumbers* numbers)
    : out_(out), marked_(marked), numbers_(numbers) {
  out_ += "<pre class=\"hilite\"><code>";
}

void CodeHtmlWriter::take(std::span<const Token> tokens) {
  for (const Token& token : tokens) take(token);
}

void CodeHtmlWriter::take(const Token& token) {
  const std::string_view cssClass = tokenClass(token.kind);
  std::string_view rest = token.text;
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    const std::size_t length = newline == std::string_view::npos ? rest.size() : newline + 1;
    if (!lineOpen_) openLine();
    writePiece(cssClass, rest.substr(0, length));
    if (newline != std::string_view::npos) closeLine();
    rest.remove_prefix(length);
  }
}

void CodeHtmlWriter::writePiece(std::string_view cssClass, std::string_view text) {
  if (cssClass.empty()) {
    text::appendHtmlEscaped(out_, text, text::HtmlQuotes::bothAsReferences);
    return;
  }
  out_ += "<span class=\"";
  out_ += cssClass;
  out_ += "\">";
  text::appendHtmlEscaped(out_, text, text::HtmlQuotes::bothAsReferences);
  out_ += "</span>";
}

void CodeHtmlWriter::openLine() {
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
  out_ += "</span></span>";
  lineOpen_ = false;
  ++line_;
}

void CodeHtmlWriter::end() {
  if (lineOpen_) closeLine();
  out_ += "</code></pre>";
}

}  // namespace tolva::highlight

#include "highlight/html_formatter.h"

#include <algorithm>
#include <array>
#include <string>

#include "text/byte_search.h"
#include "text/html_escape.h"

namespace tolva::highlight {
namespace {

std::size_t countLines(std::span<const Token> tokens) {
  std::size_t lines = 0;
  char last = '\n';
  for (const Token& token : tokens) {
    lines += static_cast<std::size_t>(std::count(token.text.begin(), token.text.end(), '\n'));
    if (!token.text.empty()) last = token.text.back();
  }
  return last == '\n' ? lines : lines + 1;
}

std::vector<bool> highlightedLineFlags(const std::vector<LineRange>& ranges, std::size_t lineCount) {
  std::vector<bool> flags(lineCount, false);
  for (const LineRange& range : ranges) {
    std::int64_t first = std::max<std::int64_t>(range.first, 1);
    std::int64_t last = std::min<std::int64_t>(range.last, static_cast<std::int64_t>(lineCount));
    for (std::int64_t line = first; line <= last; ++line) flags[static_cast<std::size_t>(line - 1)] = true;
  }
  return flags;
}

// Line numbers right-aligned to the width of the largest one.
class LineNumberText {
 public:
  LineNumberText(std::int64_t start, std::size_t lineCount) : start_(start) {
    width_ = std::max(std::to_string(start).size(),
                      std::to_string(start + static_cast<std::int64_t>(lineCount) - 1).size());
  }
  void append(std::string& out, std::size_t lineIndex) const {
    std::string number = std::to_string(start_ + static_cast<std::int64_t>(lineIndex));
    out.append(width_ > number.size() ? width_ - number.size() : 0, ' ');
    out += number;
  }

 private:
  std::int64_t start_;
  std::size_t width_ = 1;
};

// The opening tag of each kind's span ('<span class="k">'), empty for plain
// text: written once per token, so made once.
const std::array<std::string, kTokenKindCount>& openingTags() {
  static const std::array<std::string, kTokenKindCount> tags = [] {
    std::array<std::string, kTokenKindCount> made;
    for (int kind = 0; kind < kTokenKindCount; ++kind) {
      const std::string_view cssClass = tokenClass(static_cast<TokenKind>(kind));
      if (!cssClass.empty())
        made[static_cast<std::size_t>(kind)] = "<span class=\"" + std::string(cssClass) + "\">";
    }
    return made;
  }();
  return tags;
}

void appendPiece(std::string& out, TokenKind kind, std::string_view text) {
  const std::string& opening = openingTags()[static_cast<std::size_t>(kind)];
  if (opening.empty()) {
    appendTokenEscaped(out, text);
    return;
  }
  out += opening;
  appendTokenEscaped(out, text);
  out.append("</span>", 7);
}

// Writes the code part, "<pre class="hilite"><code>" ... "</code></pre>",
// token by token: one line/cl span pair per source line, with inline line
// numbers when given.
class CodePartWriter final : public TokenSink {
 public:
  CodePartWriter(std::string& out, const std::vector<bool>& highlighted, const LineNumberText* inlineNumbers)
      : out_(out), highlighted_(highlighted), inlineNumbers_(inlineNumbers) {
    out_ += "<pre class=\"hilite\"><code>";
  }

  void take(const Token& token) override {
    std::string_view rest = token.text;
    while (!rest.empty()) {
      if (!lineOpen_) openLine();
      const std::size_t newline = text::findFirstOf<'\n'>(rest, 0);
      const std::size_t length = newline == rest.size() ? rest.size() : newline + 1;
      appendPiece(out_, token.kind, rest.substr(0, length));
      rest.remove_prefix(length);
      if (newline < length) closeLine();
    }
  }

  void end() {
    if (lineOpen_) closeLine();
    out_ += "</code></pre>";
  }

 private:
  void openLine() {
    const bool marked = line_ < highlighted_.size() && highlighted_[line_];
    if (inlineNumbers_ == nullptr) {
      out_ +=
          marked ? "<span class=\"line hl\"><span class=\"cl\">" : "<span class=\"line\"><span class=\"cl\">";
    } else {
      out_ += marked ? "<span class=\"line hl\">" : "<span class=\"line\">";
      out_ += "<span class=\"ln\">";
      inlineNumbers_->append(out_, line_);
      out_ += "</span><span class=\"cl\">";
    }
    lineOpen_ = true;
  }

  void closeLine() {
    out_ += "</span></span>";
    lineOpen_ = false;
    ++line_;
  }

  std::string& out_;
  const std::vector<bool>& highlighted_;
  const LineNumberText* inlineNumbers_;
  std::size_t line_ = 0;
  bool lineOpen_ = false;
};

void appendCodePart(std::string& out, std::span<const Token> tokens, const std::vector<bool>& highlighted,
                    const LineNumberText* inlineNumbers) {
  CodePartWriter writer(out, highlighted, inlineNumbers);
  for (const Token& token : tokens) writer.take(token);
  writer.end();
}

// Passes tokens on while they tile the source: contiguous, in order.
class TilingCheck final : public TokenSink {
 public:
  TilingCheck(std::string_view source, TokenSink& next)
      : source_(source), expected_(source.data()), next_(next) {}

  void take(const Token& token) override {
    if (!tiled_ || token.text.data() != expected_) {
      tiled_ = false;
      return;
    }
    expected_ += token.text.size();
    next_.take(token);
  }

  // True when every token fitted and the source is covered to its end.
  bool complete() const { return tiled_ && expected_ == source_.data() + source_.size(); }

 private:
  std::string_view source_;
  const char* expected_;
  TokenSink& next_;
  bool tiled_ = true;
};

}  // namespace

void appendTokenEscaped(std::string& out, std::string_view text) {
  appendEscaped(out, text, EscapeSet::tokenText);
}

void appendEscaped(std::string& out, std::string_view text, EscapeSet set) {
  text::appendHtmlEscaped(
      out, text,
      set == EscapeSet::tokenText ? text::HtmlQuotes::bothAsReferences : text::HtmlQuotes::doubleAsQuot);
}

bool appendHighlightedSource(std::string& out, const Lexer& lexer, std::string_view source) {
  const std::size_t start = out.size();
  const std::vector<bool> noMarkedLines;
  CodePartWriter writer(out, noMarkedLines, nullptr);
  TilingCheck check(source, writer);
  TokenWriter tokens(check);
  lexer.tokenizeFunction(source, tokens);
  tokens.finish();
  if (!check.complete()) {
    out.resize(start);
    return false;
  }
  writer.end();
  return true;
}

std::string formatHighlighted(std::span<const Token> tokens, const FormatOptions& options) {
  std::string out;
  appendHighlighted(out, tokens, options);
  return out;
}

void appendHighlighted(std::string& out, std::span<const Token> tokens, const FormatOptions& options) {
  // Reserve enough for the usual case so the output is not copied while it
  // grows: each token adds at most a span, each line (a token at least) its own.
  std::size_t textSize = 0;
  for (const Token& token : tokens) textSize += token.text.size();
  out.reserve(out.size() + textSize + textSize / 8 + tokens.size() * 64 + 256);
  // Plain blocks, the usual case, need neither the line count nor the flags.
  if (options.lineNumbers == LineNumberStyle::none && options.highlightedLines.empty()) {
    const std::vector<bool> noMarkedLines;
    appendCodePart(out, tokens, noMarkedLines, nullptr);
    return;
  }
  const std::size_t lineCount = countLines(tokens);
  const std::vector<bool> highlighted = highlightedLineFlags(options.highlightedLines, lineCount);
  const LineNumberText numbers(options.lineNumberStart, lineCount);
  if (options.lineNumbers != LineNumberStyle::table) {
    appendCodePart(out, tokens, highlighted,
                   options.lineNumbers == LineNumberStyle::inlined ? &numbers : nullptr);
    return;
  }
  out += "<div class=\"hilite\">\n<table class=\"lntable\"><tr><td class=\"lntd\">\n<pre class=\"hilite\">";
  for (std::size_t line = 0; line < lineCount; ++line) {
    if (highlighted[line]) out += "<span class=\"hl\">";
    out += "<span class=\"lnt\">";
    numbers.append(out, line);
    out += "\n</span>";
    if (highlighted[line]) out += "</span>";
  }
  out += "</pre></td>\n<td class=\"lntd\">\n";
  appendCodePart(out, tokens, highlighted, nullptr);
  out += "</td></tr></table>\n</div>\n";
}

}  // namespace tolva::highlight

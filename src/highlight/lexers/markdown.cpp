// Markdown: headings, lists, quotes, code, emphasis and links.

#include <algorithm>
#include <array>
#include <string>

#include "highlight/lexers/all_lexers.h"
#include "highlight/lexers/scanner.h"

namespace tolva::highlight::lexers {
namespace {

using K = TokenKind;

// The bytes that may start an inline span (code, emphasis, strikethrough,
// a link); text runs up to the next of them, a table answering per byte.
constexpr std::array<bool, 256> kInlineMarks = [] {
  std::array<bool, 256> marks{};
  for (const char c : {'`', '*', '_', '~', '['}) marks[static_cast<unsigned char>(c)] = true;
  return marks;
}();

class MarkdownLexer {
 public:
  MarkdownLexer(std::string_view source, TokenWriter& out) : scan_(source, out), src_(source) {}

  void run() {
    while (!scan_.atEnd()) line();
  }

 private:
  void line() {
    const std::size_t start = scan_.pos();
    const std::size_t end = scan_.lineEnd();
    const std::size_t indentEnd = scan_.skipWhile(start, [](char c) { return c == ' '; });
    const std::string_view content = src_.substr(indentEnd, end - indentEnd);
    const bool indentedLittle = indentEnd - start < 4;
    if (!fence_.empty()) {
      // A closing fence: at least as many of the same marks, then blanks.
      const std::size_t marks = std::min(content.find_first_not_of(fence_[0]), content.size());
      const bool closes = indentedLittle && marks >= fence_.size() &&
                          content.find_first_not_of(" \t\r", marks) == std::string_view::npos;
      if (closes) fence_.clear();
      finishLine(K::LiteralStringBacktick, end);
      return;
    }
    if (indentedLittle && (content.starts_with("```") || content.starts_with("~~~"))) {
      const char mark = content[0];
      std::size_t length = content.find_first_not_of(mark);
      if (length == std::string_view::npos) length = content.size();
      fence_ = std::string(length, mark);
      finishLine(K::LiteralStringBacktick, end);
      return;
    }
    if (indentedLittle && content.starts_with("#")) {
      std::size_t level = content.find_first_not_of('#');
      if (level == std::string_view::npos) level = content.size();
      if (level <= 6 && (level == content.size() || content[level] == ' ' || content[level] == '\t')) {
        finishLine(level == 1 ? K::GenericHeading : K::GenericSubheading, end);
        return;
      }
    }
    scan_.emitTo(K::Text, indentEnd);
    const bool bulletMarker = content.size() >= 2 &&
                              (content[0] == '-' || content[0] == '*' || content[0] == '+') &&
                              content[1] == ' ';
    if (indentedLittle && (content.starts_with(">") || bulletMarker)) {
      // A block quote's ">" or a list item's bullet.
      scan_.emit(K::Keyword, 1);
    } else if (indentedLittle) {
      std::size_t digits = 0;
      while (digits < content.size() && isDigit(content[digits])) ++digits;
      if (digits > 0 && digits < 10 && digits + 1 < content.size() &&
          (content[digits] == '.' || content[digits] == ')') && content[digits + 1] == ' ') {
        scan_.emit(K::Keyword, digits + 1);
      }
    }
    inlines(end);
    finishLine(K::Text, end);
  }

  // Emits the rest of the line as `kind` and its newline as text.
  void finishLine(TokenKind kind, std::size_t end) {
    scan_.emitTo(kind, end);
    if (!scan_.atEnd()) scan_.emit(K::Text, 1);
  }

  // Finds `close` in the current line from `from`; once a search fails, later
  // ones on the same line for the same delimiter fail too, keeping lines linear.
  std::size_t findInLine(std::string_view close, std::size_t from, std::size_t end, bool& exhausted) const {
    if (exhausted) return std::string_view::npos;
    std::size_t at = src_.substr(0, end).find(close, from);
    if (at == std::string_view::npos) exhausted = true;
    return at;
  }

  void inlines(std::size_t end) {
    bool noBacktick = false, noStrongStar = false, noStrongUnderscore = false, noEmphStar = false,
         noEmphUnderscore = false, noStrike = false, noBracket = false, noParen = false;
    while (scan_.pos() < end) {
      const std::size_t pos = scan_.pos();
      const char c = src_[pos];
      std::size_t close = std::string_view::npos;
      if (c == '`') {
        std::size_t ticks = scan_.skipWhile(pos, [](char b) { return b == '`'; }) - pos;
        close = findInLine(src_.substr(pos, ticks), pos + ticks, end, noBacktick);
        if (close != std::string_view::npos) {
          scan_.emitTo(K::LiteralStringBacktick, close + ticks);
          continue;
        }
        scan_.emit(K::Text, ticks);
        continue;
      }
      // "_" inside a word (snake_case) is not emphasis.
      if (c == '_' && pos > 0 && isIdentifierChar(src_[pos - 1])) {
        scan_.emit(K::Text, 1);
        continue;
      }
      if ((c == '*' || c == '_') && pos + 1 < end && src_[pos + 1] == c) {
        bool& exhausted = c == '*' ? noStrongStar : noStrongUnderscore;
        close = findInLine(src_.substr(pos, 2), pos + 2, end, exhausted);
        if (close != std::string_view::npos && close > pos + 2) {
          scan_.emitTo(K::GenericStrong, close + 2);
          continue;
        }
      } else if ((c == '*' || c == '_') && pos + 1 < end && !isBlank(src_[pos + 1])) {
        bool& exhausted = c == '*' ? noEmphStar : noEmphUnderscore;
        close = findInLine(src_.substr(pos, 1), pos + 1, end, exhausted);
        if (close != std::string_view::npos) {
          scan_.emitTo(K::GenericEmph, close + 1);
          continue;
        }
      } else if (c == '~' && pos + 1 < end && src_[pos + 1] == '~') {
        close = findInLine("~~", pos + 2, end, noStrike);
        if (close != std::string_view::npos) {
          scan_.emitTo(K::GenericDeleted, close + 2);
          continue;
        }
      } else if (c == '[') {
        close = findInLine("]", pos + 1, end, noBracket);
        if (close != std::string_view::npos) {
          scan_.emitTo(K::NameTag, close + 1);
          if (scan_.pos() < end && src_[scan_.pos()] == '(') {
            std::size_t paren = findInLine(")", scan_.pos(), end, noParen);
            if (paren != std::string_view::npos) scan_.emitTo(K::NameAttribute, paren + 1);
          }
          continue;
        }
      }
      // The line ends at `end` (its newline or the end of the source).
      const std::size_t next = scan_.skipWhileBefore(
          pos + 1, end, [](char b) { return !kInlineMarks[static_cast<unsigned char>(b)]; });
      scan_.emitTo(K::Text, next);
    }
  }

  Scanner scan_;
  std::string_view src_;
  std::string fence_;  // the open code fence, empty outside code
};

void tokenizeMarkdown(std::string_view source, TokenWriter& out) {
  MarkdownLexer(source, out).run();
}

constexpr std::string_view kAliases[] = {"markdown", "md", "mkd", "mdown"};
constexpr std::string_view kFiles[] = {"*.md", "*.markdown", "*.mkd", "*.mdown"};

}  // namespace

const Lexer& markdownLexer() {
  static constexpr Lexer kLexer{"Markdown", kAliases, kFiles, 0, tokenizeMarkdown};
  return kLexer;
}

}  // namespace tolva::highlight::lexers

// Style sheets: CSS and SCSS.

#include "highlight/lexers/all_lexers.h"
#include "highlight/lexers/scanner.h"

namespace tolva::highlight::lexers {
namespace {

using K = TokenKind;

bool isCssNameChar(char c) {
  return isIdentifierChar(c) || c == '-';
}
// A leading hyphen is accepted too, for "-webkit-box" and "--gap"; value() adds its own check to
// tell these from a minus sign.
bool isCssNameStart(char c) {
  return isIdentifierStart(c) || c == '-';
}

// Each step emits the token at the cursor, choosing its kind by place_: "#" opens an id in a
// selector but a colour in a value. "{", "}" and ";" set statementStart_, and the next byte that
// is neither blank nor comment then decides the new place.
class CssLexer {
 public:
  CssLexer(std::string_view source, TokenWriter& out, bool scss)
      : scan_(source, out), src_(source), scss_(scss) {}

  void run() {
    while (!scan_.atEnd()) step();
  }

 private:
  enum class Place { selector, property, value };

  // At the start of a statement inside a block, a declaration ends with ";"
  // or "}" while a nested rule's selector reaches "{" first. The answer is
  // kept until the cursor passes the delimiter it found, so no byte is
  // scanned ahead twice.
  Place statementPlace() {
    // Top-level text starts as a selector without any lookahead; "@" rules and "$name:" leave that
    // place on their own in step().
    if (depth_ == 0) return Place::selector;
    const std::size_t pos = scan_.pos();
    // Between lookaheadFrom_ and lookaheadAt_ the next delimiter is the same, so the answer holds
    // for each start in that range. Zero in lookaheadAt_ means no scan has run: a real one starts
    // after a "{" and so ends past 0.
    if (pos >= lookaheadFrom_ && pos <= lookaheadAt_ && lookaheadAt_ != 0) return lookaheadPlace_;
    lookaheadFrom_ = pos;
    // These defaults stand when no delimiter follows: the unfinished statement counts as a
    // declaration, and the range reaches the end so the tail is not scanned again.
    lookaheadAt_ = src_.size();
    lookaheadPlace_ = Place::property;
    for (std::size_t i = pos; i < src_.size(); ++i) {
      char c = src_[i];
      // In "a{b:hover{" the inner statement meets "{" first, and its ":" starts a pseudo-class; in
      // "a{color:red}" the "}" at 11 comes first, and the ":" separates property and value.
      if (c == '{') {
        if (scss_ && i > 0 && src_[i - 1] == '#') continue;  // interpolation, not a block
        lookaheadAt_ = i;
        lookaheadPlace_ = Place::selector;
        break;
      }
      if (c == ';' || c == '}') {
        lookaheadAt_ = i;
        break;
      }
    }
    return lookaheadPlace_;
  }

  void startStatement() {
    statementStart_ = false;
    place_ = statementPlace();
  }

  void step() {
    const char c = scan_.peek();
    if (c == '\n' || isBlank(c)) {
      scan_.emitTo(K::Text, scan_.skipWhile(scan_.pos(), [](char b) { return isBlank(b) || b == '\n'; }));
      return;
    }
    if (scan_.startsWith("/*")) {
      std::size_t close = src_.find("*/", scan_.pos() + 2);
      scan_.emitTo(K::CommentMultiline, close == std::string_view::npos ? src_.size() : close + 2);
      return;
    }
    if (scss_ && scan_.startsWith("//")) {
      scan_.emitTo(K::CommentSingle, scan_.lineEnd());
      return;
    }
    // Runs only after blanks and comments are out of the way, so a "{" or ";" inside a comment
    // before the statement cannot mislead the lookahead.
    if (statementStart_) startStatement();
    if (c == '"' || c == '\'') {
      lexString(c);
      return;
    }
    if (scss_ && c == '#' && scan_.peek(1) == '{') {
      // The interpolation is taken whole, which keeps its braces from the switch below, where they
      // would change depth_ and start a statement.
      std::size_t close = src_.find('}', scan_.pos());
      scan_.emitTo(K::LiteralStringInterpol, close == std::string_view::npos ? src_.size() : close + 1);
      return;
    }
    if (scss_ && c == '$' && isCssNameStart(scan_.peek(1))) {
      scan_.emitTo(K::NameVariable, scan_.skipWhile(scan_.pos() + 1, isCssNameChar));
      // "$name:" declares a variable; its value follows the colon.
      std::size_t next = scan_.skipWhile(scan_.pos(), isBlank);
      // At top level place_ is selector, where ":" would begin a pseudo-class; moving to property
      // lets the ":" case switch to value, so "4px" in "$gap: 4px" is read as a number.
      if (place_ != Place::value && next < src_.size() && src_[next] == ':') place_ = Place::property;
      return;
    }
    if (c == '@' && isCssNameStart(scan_.peek(1))) {
      std::size_t end = scan_.skipWhile(scan_.pos() + 1, isCssNameChar);
      std::string_view rule = src_.substr(scan_.pos(), end - scan_.pos());
      scan_.emitTo(K::Keyword, end);
      afterDefinition_ = rule == "@mixin" || rule == "@function" || rule == "@include";
      place_ = Place::value;
      return;
    }
    switch (c) {
      case '{':
        ++depth_;
        statementStart_ = true;
        scan_.emit(K::Punctuation, 1);
        return;
      case '}':
        if (depth_ > 0) --depth_;
        statementStart_ = true;
        scan_.emit(K::Punctuation, 1);
        return;
      case ';':
        statementStart_ = true;
        scan_.emit(K::Punctuation, 1);
        return;
      case ':':
        if (place_ == Place::property) {
          place_ = Place::value;
          scan_.emit(K::Punctuation, 1);
          return;
        }
        break;
      default:
        break;
    }
    if (place_ == Place::value) {
      value(c);
    } else if (place_ == Place::property) {
      if (isCssNameStart(c)) {
        std::size_t end = scan_.skipWhile(scan_.pos(), isCssNameChar);
        scan_.emitTo(src_.substr(scan_.pos()).starts_with("--") ? K::NameVariable : K::NameProperty, end);
      } else {
        scan_.emit(K::Punctuation, 1);
      }
    } else {
      selector(c);
    }
  }

  // A backslash skips the byte after it, so an escaped quote or line break does not end the
  // string; a bare line break does, which keeps an unclosed quote from swallowing the following
  // lines.
  void lexString(char quote) {
    const std::size_t start = scan_.pos();
    std::size_t i = start + 1;
    while (i < src_.size() && src_[i] != quote && src_[i] != '\n') i += src_[i] == '\\' ? 2 : 1;
    if (i < src_.size() && src_[i] == quote) ++i;
    // A backslash as the last byte moves i one past the end, hence the clamp.
    scan_.emitTo(quote == '"' ? K::LiteralStringDouble : K::LiteralStringSingle, std::min(i, src_.size()));
  }

  void selector(char c) {
    if (c == '.' && isCssNameStart(scan_.peek(1))) {
      scan_.emitTo(K::NameClass, scan_.skipWhile(scan_.pos() + 1, isCssNameChar));
    } else if (c == '#' && isCssNameChar(scan_.peek(1))) {
      scan_.emitTo(K::NameNamespace, scan_.skipWhile(scan_.pos() + 1, isCssNameChar));
    } else if (c == ':') {
      std::size_t nameStart = scan_.pos() + (scan_.peek(1) == ':' ? 2 : 1);
      scan_.emitTo(K::NameDecorator, scan_.skipWhile(nameStart, isCssNameChar));
    } else if (c == '[') {
      // Cutting the view at the line end confines the search to this line, while starting it at 0
      // keeps the result an absolute position.
      std::size_t close = src_.substr(0, scan_.lineEnd()).find(']', scan_.pos());
      std::size_t end = close == std::string_view::npos ? scan_.lineEnd() : close + 1;
      scan_.emit(K::Punctuation, 1);
      std::size_t nameEnd = scan_.skipWhile(scan_.pos(), isCssNameChar);
      scan_.emitTo(K::NameAttribute, std::min(nameEnd, end));
      scan_.emitTo(K::LiteralString, end > scan_.pos() + 1 ? end - 1 : end);
      if (scan_.peek() == ']') scan_.emit(K::Punctuation, 1);
    } else if (isCssNameStart(c)) {
      std::size_t end = scan_.skipWhile(scan_.pos(), isCssNameChar);
      scan_.emitTo(afterDefinition_ ? K::NameFunction : K::NameTag, end);
      afterDefinition_ = false;
    } else if (c == '*' || c == '>' || c == '+' || c == '~' || c == '&') {
      scan_.emit(K::Operator, 1);
    } else if (c == ',' || c == '(' || c == ')') {
      scan_.emit(K::Punctuation, 1);
    } else {
      scan_.emit(K::Text, 1);
    }
  }

  void value(char c) {
    if (isDigit(c) || (c == '.' && isDigit(scan_.peek(1))) ||
        ((c == '-' || c == '+') &&
         (isDigit(scan_.peek(1)) || (scan_.peek(1) == '.' && isDigit(scan_.peek(2)))))) {
      std::size_t i = scan_.skipWhile(scan_.pos() + 1, isDigit);
      bool isFloat = false;
      // The dot belongs to the number only with a digit behind it. For "-1.5em", i stops at the
      // dot, then moves past the 5, giving a float and the unit "em"; for "-.5" it stops on the
      // dot at once.
      if (i + 1 < src_.size() && src_[i] == '.' && isDigit(src_[i + 1])) {
        i = scan_.skipWhile(i + 1, isDigit);
        isFloat = true;
      }
      scan_.emitTo(isFloat || c == '.' ? K::LiteralNumberFloat : K::LiteralNumberInteger, i);
      std::size_t unitEnd = scan_.skipWhile(i, [](char b) { return isAsciiLetter(b) || b == '%'; });
      scan_.emitTo(K::KeywordType, unitEnd);
      return;
    }
    if (c == '#' && isHexDigit(scan_.peek(1))) {
      scan_.emitTo(K::LiteralNumberHex, scan_.skipWhile(scan_.pos() + 1, isIdentifierChar));
      return;
    }
    if (c == '!' && isAsciiLetter(scan_.peek(1))) {
      scan_.emitTo(K::CommentPreproc, scan_.skipWhile(scan_.pos() + 1, isAsciiLetter));
      return;
    }
    // A hyphen starts a name only before another name start, so "-webkit-box" is a name while the
    // "-" in "a - b" falls through to the operators.
    if (isCssNameStart(c) && (c != '-' || isCssNameStart(scan_.peek(1)))) {
      std::size_t end = scan_.skipWhile(scan_.pos(), isCssNameChar);
      if (end < src_.size() && src_[end] == '(') {
        std::string_view name = src_.substr(scan_.pos(), end - scan_.pos());
        scan_.emitTo(afterDefinition_ ? K::NameFunction : K::NameBuiltin, end);
        afterDefinition_ = false;
        if (name == "url") {
          std::size_t close = src_.substr(0, scan_.lineEnd()).find(')', end);
          scan_.emit(K::Punctuation, 1);
          // An unclosed address runs to the line end.
          if (scan_.peek() != '"' && scan_.peek() != '\'') {
            scan_.emitTo(K::LiteralStringOther, close == std::string_view::npos ? scan_.lineEnd() : close);
          }
        }
        return;
      }
      // In at-rule conditions, "(max-width: 600px)" names a feature.
      const bool feature = end < src_.size() && src_[end] == ':';
      scan_.emitTo(afterDefinition_ ? K::NameFunction : feature ? K::NameProperty : K::KeywordConstant, end);
      afterDefinition_ = false;
      return;
    }
    if (c == ',' || c == '(' || c == ')') {
      scan_.emit(K::Punctuation, 1);
      return;
    }
    if (c == '+' || c == '-' || c == '*' || c == '/' || c == '=' || c == '%' || c == '<' || c == '>') {
      scan_.emit(K::Operator, 1);
      return;
    }
    scan_.emit(K::Text, 1);
  }

  Scanner scan_;
  std::string_view src_;
  bool scss_;
  int depth_ = 0;
  bool statementStart_ = true;
  bool afterDefinition_ = false;
  Place place_ = Place::selector;
  std::size_t lookaheadFrom_ = 0;
  std::size_t lookaheadAt_ = 0;
  Place lookaheadPlace_ = Place::selector;
};

void tokenizeScss(std::string_view source, TokenWriter& out) {
  CssLexer(source, out, true).run();
}

constexpr std::string_view kCssAliases[] = {"css"};
constexpr std::string_view kCssFiles[] = {"*.css"};
constexpr std::string_view kScssAliases[] = {"scss", "sass"};
constexpr std::string_view kScssFiles[] = {"*.scss"};

}  // namespace

void tokenizeCss(std::string_view source, TokenWriter& out) {
  CssLexer(source, out, false).run();
}

const Lexer& cssLexer() {
  static constexpr Lexer kLexer{"CSS", kCssAliases, kCssFiles, 0, tokenizeCss};
  return kLexer;
}
const Lexer& scssLexer() {
  static constexpr Lexer kLexer{"SCSS", kScssAliases, kScssFiles, 0, tokenizeScss};
  return kLexer;
}

}  // namespace tolva::highlight::lexers

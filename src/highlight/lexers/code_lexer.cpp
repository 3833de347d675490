/*
 * Turns source text into tokens in one forward pass, steered by a CodeLanguage table.
 * lexCodeSource sets up a Scanner and a CodeContext over the compiled tables and starts lexCode,
 * which uses the class of the byte at the cursor to pick the recognisers worth trying, in a fixed
 * order. Strings and code call each other through interpolation and nested. The previous token,
 * the pending declaration, bracket depth and waiting heredocs live in the context, so they outlast
 * the short-lived CodeLexer objects. compileLanguage must run first, on the same language.
 */
#include "highlight/lexers/code_lexer.h"

#include <algorithm>

namespace tolva::highlight::lexers {
namespace {

using K = TokenKind;

// Interpolations nest code in strings in code; deeper nesting is lexed as
// plain string text so hostile input cannot exhaust the stack.
constexpr int kMaxInterpolationDepth = 8;

// Zero belongs to no set, so the '\0' used here for a missing byte never matches.
bool contains(std::string_view set, char c) {
  return c != '\0' && set.find(c) != std::string_view::npos;
}

// Relies on the order of TokenKind: a kind inserted between Keyword and KeywordType counts as a
// keyword too. Words of other kinds can still be coloured as declared names by word().
bool isKeywordKind(TokenKind kind) {
  return (kind >= K::Keyword && kind <= K::KeywordType) || kind == K::OperatorWord;
}

// Runs of spaces yield no empty words. The lists are adjacent literals that the compiler joins, so
// each piece but the last has to end with a space, or two words merge into one.
template <typename Fn>
void forEachWord(std::string_view words, Fn fn) {
  std::size_t pos = 0;
  while (pos < words.size()) {
    std::size_t end = words.find(' ', pos);
    if (end == std::string_view::npos) end = words.size();
    if (end > pos) fn(words.substr(pos, end - pos));
    pos = end + 1;
  }
}

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t utf8Length(char lead) {
  // Continuation bytes, 0x80 to 0xBF, count as 1, so a caller that steps by this length always
  // moves on.
  auto b = static_cast<unsigned char>(lead);
  return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

// Holds references into the context and one view, no state of its own. A hook can therefore call
// CodeContext::lexString in the middle of lexCode, and both go on from the same cursor.
class CodeLexer {
 public:
  explicit CodeLexer(CodeContext& context)
      : ctx_(context),
        lang_(context.language),
        bytes_(context.bytes),
        scan_(context.scan),
        src_(context.scan.source()) {}

  void lexCode(char terminator);
  void lexString(const StringRule& rule, bool raw, Interpolation interpolation);
  bool lexNumber();
  bool emitDelimited(TokenKind kind, std::size_t bodyStart, char open, char close, bool multiline);
  bool interpolation(Interpolation interpolation);

 private:
  bool isWordStart(char c) const { return bytes_.has(c, ByteClasses::wordStart); }
  bool isWordChar(char c) const { return bytes_.has(c, ByteClasses::wordChar); }
  std::size_t wordEnd(std::size_t from) const {
    return scan_.skipWhile(from, [this](char c) { return isWordChar(c); });
  }

  void newline();
  bool comment();
  bool preprocessor();
  bool prefixedString();
  bool sigil();
  bool decorator();
  void word();
  bool regex();
  bool heredocStart();
  void punctuation(char c, int& localDepth);
  void nested(std::string_view open, TokenKind delimiterKind, char terminator);
  void escape();

  CodeContext& ctx_;
  const CodeLanguage& lang_;
  const ByteClasses& bytes_;
  Scanner& scan_;
  std::string_view src_;
};

// Stops in front of the terminator without consuming it; '\0' means there is none and the run goes
// to the end of the source. Every branch must move the cursor before it continues.
void CodeLexer::lexCode(char terminator) {
  // Counts the brackets opened in this call alone. In ${ {a} } the inner pair goes to 1 and back
  // to 0, so the last brace ends the run.
  int localDepth = 0;
  while (!scan_.atEnd()) {
    const char c = scan_.peek();
    // Tested before anything else, or the closing bracket would be consumed as punctuation.
    if (terminator != '\0' && localDepth == 0 && c == terminator) return;
    if (c == '\n') {
      newline();
      continue;
    }
    if (isBlank(c)) {
      scan_.emitTo(K::Text, scan_.skipWhile(scan_.pos(), isBlank));
      continue;
    }
    // The hook comes before comments and strings so that a language can claim their opening bytes.
    // When it returns true it must have consumed something.
    if (bytes_.has(c, ByteClasses::hook) && lang_.hook(ctx_)) continue;
    const bool marker = bytes_.has(c, ByteClasses::marker);
    // Most token starts cannot open a string: they are told so here, on
    // the byte, without a call.
    if ((marker && (comment() || preprocessor())) ||
        (bytes_.has(c, ByteClasses::stringStart) && prefixedString())) {
      continue;
    }
    // The second test makes .5 a number, while the dot in a.b stays an operator or punctuation.
    if (isDigit(c) || (c == '.' && isDigit(scan_.peek(1)))) {
      lexNumber();
      continue;
    }
    if (marker && (sigil() || decorator())) continue;
    // Words come after strings, so that the L of L"x" has had its chance to open one.
    if (isWordStart(c)) {
      word();
      continue;
    }
    // After an operand the slash is a division. A failed regex leaves the cursor in place, and the
    // slash is handled further down.
    if (c == '/' && lang_.regexLiterals && ctx_.expectsOperand() && regex()) continue;
    if (c == '<' && heredocStart()) continue;
    if (bytes_.has(c, ByteClasses::punctuation)) {
      punctuation(c, localDepth);
      continue;
    }
    if (bytes_.has(c, ByteClasses::op)) {
      // An assignment ends the wait for a declared name: where type is a class keyword, x in "type
      // = x" stays a plain identifier.
      if (c == '=') ctx_.pending = WordRole::none;
      scan_.emit(K::Operator, 1);
      ctx_.previous = Previous::op;
      continue;
    }
    // Takes the whole character, so a token boundary does not fall inside it.
    scan_.emit(K::Text, utf8Length(c));
  }
}

void CodeLexer::newline() {
  scan_.emit(K::Text, 1);
  if (ctx_.heredocs.empty()) return;
  // Heredoc bodies start on the line after their introducer and end at a
  // line holding just the terminator.
  std::vector<CodeContext::PendingHeredoc> pending;
  // The list is emptied before the bodies are read, and they are read in the order of their
  // introducers: after <<A <<B the body of A comes first.
  pending.swap(ctx_.heredocs);
  for (const auto& heredoc : pending) {
    while (!scan_.atEnd()) {
      std::size_t lineStart = scan_.pos();
      std::size_t contentStart = heredoc.indented ? scan_.skipWhile(lineStart, isBlank) : lineStart;
      std::size_t end = scan_.lineEnd();
      std::string_view line = src_.substr(contentStart, end - contentStart);
      // The terminator may be followed by other code: "EOT;" ends the heredoc, "EOTX" does not.
      bool isTerminator =
          line.starts_with(heredoc.terminator) &&
          (line.size() == heredoc.terminator.size() || !isIdentifierChar(line[heredoc.terminator.size()]));
      if (isTerminator) {
        scan_.emitTo(K::Text, contentStart);
        // The cursor stays right behind the terminator, so a semicolon after it is lexed as code.
        scan_.emit(K::LiteralStringDelimiter, heredoc.terminator.size());
        break;
      }
      // Each body line takes its newline along; the minimum covers a last line without one. A
      // heredoc that never ends takes the rest of the source.
      scan_.emitTo(K::LiteralStringHeredoc, std::min(end + 1, src_.size()));
    }
  }
}

bool CodeLexer::comment() {
  // Has to come before the line comments, since a language with # comments would otherwise match
  // first. It applies at the very start of the source alone.
  if (lang_.hashbang && scan_.pos() == 0 && scan_.startsWith("#!")) {
    scan_.emitTo(K::CommentHashbang, scan_.lineEnd());
    return true;
  }
  const char first = scan_.peek();
  // Block comments are tried before line comments, so a block opener that begins with a line
  // prefix, such as --[[ next to --, is not cut off at the line end.
  for (const BlockComment& block : lang_.blockComments) {
    if (block.open[0] != first || !scan_.startsWith(block.open)) continue;
    std::size_t i = scan_.pos() + block.open.size();
    int depth = 1;
    while (i < src_.size()) {
      // The closer is tested before the opener, so a pair with equal marks still ends. If none is
      // found, i reaches the end and the comment takes the rest of the source.
      if (src_.substr(i).starts_with(block.close)) {
        i += block.close.size();
        if (--depth == 0) break;
      } else if (block.nests && src_.substr(i).starts_with(block.open)) {
        i += block.open.size();
        ++depth;
      } else {
        ++i;
      }
    }
    scan_.emitTo(block.kind, i);
    return true;
  }
  for (std::string_view prefix : lang_.lineComments) {
    if (prefix[0] == first && scan_.startsWith(prefix)) {
      scan_.emitTo(K::CommentSingle, scan_.lineEnd());
      return true;
    }
  }
  return false;
}

bool CodeLexer::preprocessor() {
  // A # that has something other than blanks before it on its line is not a directive.
  if (!lang_.preprocessor || scan_.peek() != '#' || !scan_.onlyBlanksBefore()) return false;
  std::size_t nameStart = scan_.skipWhile(scan_.pos() + 1, isBlank);
  std::size_t nameEnd = scan_.skipWhile(nameStart, isIdentifierChar);
  std::string_view name = src_.substr(nameStart, nameEnd - nameStart);
  if (name == "include" || name == "import" || name == "include_next") {
    std::size_t fileStart = scan_.skipWhile(nameEnd, isBlank);
    char open = fileStart < src_.size() ? src_[fileStart] : '\0';
    if (open == '<' || open == '"') {
      std::size_t close = src_.find(open == '<' ? '>' : '"', fileStart + 1);
      std::size_t end = scan_.lineEnd();
      // The file name becomes a token of its own if it closes on this line: "#include <a.h>" gives
      // "#include " and "<a.h>". Otherwise the line is emitted below as a plain directive.
      if (close != std::string_view::npos && close < end) {
        scan_.emitTo(K::CommentPreproc, fileStart);
        scan_.emitTo(K::CommentPreprocFile, close + 1);
      }
    }
  }
  // The directive runs to the end of the line, continued by a backslash.
  std::size_t end = scan_.lineEnd();
  while (end < src_.size() && end > scan_.pos() && src_[end - 1] == '\\') end = scan_.lineEnd(end + 1);
  // Starts from wherever the include branch left the cursor, so after a file name this is just the
  // rest of the line. A comment behind a directive is part of the token.
  scan_.emitTo(K::CommentPreproc, end);
  return true;
}

bool CodeLexer::prefixedString() {
  // The cursor is on a byte of the stringStart class (see lexCode).
  const std::size_t start = scan_.pos();
  std::size_t prefixEnd = start;
  // At most three prefix bytes are looked at, which bounds the work for words made of prefix
  // letters.
  while (prefixEnd - start < 3 && prefixEnd < src_.size() &&
         bytes_.has(src_[prefixEnd], ByteClasses::stringPrefix)) {
    ++prefixEnd;
  }
  // Tries the longest prefix first and the bare opener last. For L"x" at offset 0 the loop visits
  // 1 and then 0; the decrement inside the condition keeps the unsigned index from wrapping below
  // 0.
  for (std::size_t openAt = prefixEnd + 1; openAt-- > start;) {
    std::string_view rest = src_.substr(openAt);
    for (const StringRule& rule : lang_.strings) {
      if (!rest.starts_with(rule.open)) continue;
      std::string_view prefix = src_.substr(start, openAt - start);
      // One raw letter anywhere in the prefix is enough, in any order with the others.
      bool raw = std::any_of(prefix.begin(), prefix.end(),
                             [this](char c) { return contains(lang_.rawPrefixes, c); });
      Interpolation interpolation = rule.interpolation;
      if (std::any_of(prefix.begin(), prefix.end(),
                      [this](char c) { return contains(lang_.interpolationPrefixes, c); })) {
        // An interpolation prefix overrides the kind given by the rule.
        interpolation = Interpolation::brace;
      }
      scan_.emit(K::LiteralStringAffix, prefix.size());
      lexString(rule, raw, interpolation);
      ctx_.previous = Previous::operand;
      return true;
    }
  }
  // Nothing was emitted up to here, so a word that merely starts with a prefix letter goes on to
  // word() intact.
  return false;
}

void CodeLexer::escape() {
  std::size_t i = scan_.pos() + 1;
  if (i < src_.size()) {
    char c = src_[i];
    i += utf8Length(c);
    auto hexRun = [&](std::size_t from, std::size_t maxDigits) {
      std::size_t end = from;
      while (end < src_.size() && end - from < maxDigits && isHexDigit(src_[end])) ++end;
      return end;
    };
    if (c == 'x') {
      i = hexRun(i, 2);
    } else if ((c == 'u' || c == 'U' || c == 'N') && i < src_.size() && src_[i] == '{') {
      std::size_t close = src_.find('}', i);
      if (close != std::string_view::npos && close - i <= 64 &&
          src_.substr(i, close - i).find('\n') == std::string_view::npos) {
        i = close + 1;
      }
    } else if (c == 'u') {
      i = hexRun(i, 4);
    } else if (c == 'U') {
      i = hexRun(i, 8);
    } else if (c >= '0' && c <= '7') {
      while (i < src_.size() && i - scan_.pos() < 4 && src_[i] >= '0' && src_[i] <= '7') ++i;
    }
  }
  scan_.emitTo(K::LiteralStringEscape, i);
}

// The cursor must be on the opener. Depth is raised around the lexCode call, and this is what
// interpolation() checks to bound the recursion.
void CodeLexer::nested(std::string_view open, TokenKind delimiterKind, char terminator) {
  scan_.emit(delimiterKind, open.size());
  ++ctx_.depth;
  // The code inside starts afresh, so a slash at its start is not judged by the token before the
  // string; the old value is put back for the code after it.
  Previous saved = ctx_.previous;
  ctx_.previous = Previous::start;
  lexCode(terminator);
  ctx_.previous = saved;
  --ctx_.depth;
  // When the source ended inside the interpolation there is no closer to emit.
  if (scan_.peek() == terminator && !scan_.atEnd()) scan_.emit(delimiterKind, 1);
}

// True means that something was consumed; on false the cursor has not moved and lexString treats
// the byte as escape or text.
bool CodeLexer::interpolation(Interpolation kind) {
  // Depths 0 to 7 may open another level, so eight nest and an opener inside the eighth stays
  // string text.
  if (ctx_.depth >= kMaxInterpolationDepth) return false;
  const char c = scan_.peek();
  const char next = scan_.peek(1);
  switch (kind) {
    case Interpolation::none:
      return false;
    case Interpolation::hashBrace:
      if (c != '#' || next != '{') return false;
      nested("#{", K::LiteralStringInterpol, '}');
      return true;
    case Interpolation::backslashParen:
      if (c != '\\' || next != '(') return false;
      nested("\\(", K::LiteralStringInterpol, ')');
      return true;
    case Interpolation::brace:
      // Doubled braces are tested first: in {{x}} {y} the pairs are escapes, x is text and y is
      // code. A lone closing brace is left as text.
      if ((c == '{' && next == '{') || (c == '}' && next == '}')) {
        scan_.emit(K::LiteralStringEscape, 2);
      } else if (c == '{') {
        nested("{", K::LiteralStringInterpol, '}');
      } else {
        return false;
      }
      return true;
    case Interpolation::dollarBrace:
    case Interpolation::dollarBraceName:
    case Interpolation::dollarName:
    case Interpolation::shell:
      // The remaining kinds start with a dollar sign and are sorted out below.
      break;
  }
  if (c != '$') return false;
  // The shell form is one variable token, its braces counted, so ${a:-${b}} ends at the second
  // closing brace.
  if (next == '{' && kind == Interpolation::shell)
    return emitDelimited(K::NameVariable, scan_.pos() + 2, '{', '}', false);
  if (next == '{' && kind != Interpolation::dollarName) {
    nested("${", K::LiteralStringInterpol, '}');
    return true;
  }
  if (kind == Interpolation::shell && next == '(') {
    nested("$(", K::LiteralStringInterpol, ')');
    return true;
  }
  // Positional and special parameters are one character long: $12 is $1 followed by the text 2.
  if (kind == Interpolation::shell && (isDigit(next) || contains("@*#?$!-", next))) {
    scan_.emit(K::NameVariable, 2);
    return true;
  }
  // Outside the shell a dollar sign before a digit is text, as in "costs $5". The dollarBrace kind
  // knows no bare names.
  if (!isIdentifierStart(next) || kind == Interpolation::dollarBrace) return false;
  std::size_t end = scan_.skipWhile(scan_.pos() + 1, isIdentifierChar);
  scan_.emitTo(kind == Interpolation::dollarBraceName ? K::LiteralStringInterpol : K::NameVariable, end);
  return true;
}

// The cursor must be on the opener, behind any prefix. An empty closer in the rule means that the
// string ends at the newline or at the end of the source.
void CodeLexer::lexString(const StringRule& rule, bool raw, Interpolation interpolationKind) {
  const TokenKind kind = rule.kind;
  const bool escapes = rule.escapes && !raw;
  scan_.emit(kind, rule.open.size());
  const char closeLead = rule.close.empty() ? '\0' : rule.close[0];
  // Lists the bytes at which a run of text has to stop and be looked at again, for all kinds of
  // interpolation together. Stopping too often just splits a token; a byte left out would be
  // swallowed by the run.
  auto special = [&](char c) {
    return c == closeLead || c == '\n' || (escapes && c == lang_.escapeChar) || c == '$' || c == '#' ||
           c == '{' || c == '}' || c == '\\';
  };
  while (!scan_.atEnd()) {
    const char c = scan_.peek();
    if (!rule.close.empty() && scan_.startsWith(rule.close)) {
      // With doubling on, two closers in a row are an escape and the string goes on.
      if (rule.doubledCloseEscapes && src_.substr(scan_.pos() + rule.close.size()).starts_with(rule.close)) {
        scan_.emit(K::LiteralStringEscape, 2 * rule.close.size());
        continue;
      }
      scan_.emit(kind, rule.close.size());
      return;
    }
    // The newline is left for lexCode, which has to see it to start waiting heredocs.
    if (c == '\n' && !rule.multiline) return;
    // Must precede the escape test, since \( begins with a backslash.
    if (interpolationKind != Interpolation::none && interpolation(interpolationKind)) continue;
    if (escapes && c == lang_.escapeChar) {
      escape();
      continue;
    }
    // Starts one byte on, so a special byte that nothing claimed, such as a lone dollar sign, is
    // consumed as text and the loop advances.
    std::size_t end = scan_.skipWhile(scan_.pos() + 1, [&](char b) { return !special(b); });
    scan_.emitTo(kind, end);
  }
}

// The cursor must be on a digit, or on a dot with a digit after it.
bool CodeLexer::lexNumber() {
  const std::size_t start = scan_.pos();
  std::size_t i = start;
  auto run = [&](auto isDigitOf) {
    while (i < src_.size()) {
      if (isDigitOf(src_[i])) {
        // A separator counts just between two digits, so with _ as separator 1_000 is one run,
        // while the _ of 1_ is not taken by it.
        ++i;
      } else if (contains(lang_.numberSeparators, src_[i]) && i + 1 < src_.size() && isDigitOf(src_[i + 1]) &&
                 i > start) {
        i += 2;
      } else {
        break;
      }
    }
  };
  auto isBin = [](char c) { return c == '0' || c == '1'; };
  auto isOct = [](char c) { return c >= '0' && c <= '7'; };
  TokenKind kind = K::LiteralNumberInteger;
  const char second = i + 1 < src_.size() ? src_[i + 1] : '\0';
  // A digit of the base must follow the prefix; otherwise the zero is read as a decimal number.
  if (src_[i] == '0' && (second == 'x' || second == 'X') && i + 2 < src_.size() && isHexDigit(src_[i + 2])) {
    i += 2;
    run(isHexDigit);
    kind = K::LiteralNumberHex;
  } else if (src_[i] == '0' && (second == 'b' || second == 'B') && i + 2 < src_.size() &&
             isBin(src_[i + 2])) {
    i += 2;
    run(isBin);
    kind = K::LiteralNumberBin;
  } else if (src_[i] == '0' && (second == 'o' || second == 'O') && i + 2 < src_.size() &&
             isOct(src_[i + 2])) {
    i += 2;
    run(isOct);
    kind = K::LiteralNumberOct;
  } else {
    run(isDigit);
    // 0755 is octal, a single 0 is not because of its length, and 089 is not because of its
    // digits.
    if (lang_.cOctal && src_[start] == '0' && i - start > 1 &&
        std::all_of(src_.begin() + static_cast<std::ptrdiff_t>(start),
                    src_.begin() + static_cast<std::ptrdiff_t>(i), isOct)) {
      kind = K::LiteralNumberOct;
    }
    if (i < src_.size() && src_[i] == '.') {
      char after = i + 1 < src_.size() ? src_[i + 1] : '\0';
      if (isDigit(after)) {
        ++i;
        run(isDigit);
        kind = K::LiteralNumberFloat;
      } else if (after != '.' && !isIdentifierStart(after) && i > start) {
        ++i;  // "1." is a float; "1..2" and "1.foo" are not
        kind = K::LiteralNumberFloat;
      }
    }
    if (i < src_.size() && (src_[i] == 'e' || src_[i] == 'E')) {
      std::size_t j = i + 1;
      // The exponent is taken if a digit follows: 1e5 and 1e-5 are floats, while the e of 2em is
      // left to the suffix.
      if (j < src_.size() && (src_[j] == '+' || src_[j] == '-')) ++j;
      if (j < src_.size() && isDigit(src_[j])) {
        i = j;
        run(isDigit);
        kind = K::LiteralNumberFloat;
      }
    }
  }
  // Type suffixes (1L, 2.0f, 10u32, 3n, 2i) stay part of the number.
  i = scan_.skipWhile(i, isIdentifierChar);
  scan_.emitTo(kind, i);
  ctx_.previous = Previous::operand;
  return true;
}

bool CodeLexer::sigil() {
  // The first sigil that fits wins. One whose prefix matches but has no name after it is passed
  // over, not taken as a failure of the rest.
  for (const Sigil& s : lang_.sigils) {
    if (!scan_.startsWith(s.prefix)) continue;
    std::size_t nameStart = scan_.pos() + s.prefix.size();
    if (nameStart >= src_.size() || !isIdentifierStart(src_[nameStart])) continue;
    scan_.emitTo(s.kind, scan_.skipWhile(nameStart, isIdentifierChar));
    ctx_.previous = Previous::operand;
    return true;
  }
  return false;
}

bool CodeLexer::decorator() {
  if (lang_.decoratorPrefix == '\0' || scan_.peek() != lang_.decoratorPrefix ||
      !isIdentifierStart(scan_.peek(1))) {
    return false;
  }
  std::size_t end = scan_.skipWhile(scan_.pos() + 1, isIdentifierChar);
  // Dotted names are one token: in @app.route("/") it ends before the parenthesis.
  while (end + 1 < src_.size() && src_[end] == '.' && isIdentifierStart(src_[end + 1])) {
    end = scan_.skipWhile(end + 1, isIdentifierChar);
  }
  scan_.emitTo(K::NameDecorator, end);
  ctx_.previous = Previous::operand;
  return true;
}

// The tests are in order of rank: keyword, namespace name, declared name, listed word, magic name,
// then guesses from the neighbours. A keyword returns early and so never uses up a pending role.
void CodeLexer::word() {
  const std::size_t end = wordEnd(scan_.pos() + 1);
  const std::string_view text = src_.substr(scan_.pos(), end - scan_.pos());
  const WordEntry* entry = ctx_.findWord(text);
  if (entry != nullptr && entry->isKeyword) {
    scan_.emitTo(entry->kind, end);
    ctx_.previous = entry->kind == K::KeywordType       ? Previous::type
                    : entry->kind == K::KeywordConstant ? Previous::operand
                    : entry->kind == K::OperatorWord    ? Previous::op
                                                        : Previous::keyword;
    if (entry->role != WordRole::none) {
      ctx_.pending = entry->role;
      // Remembers the depth of the keyword; a word inside brackets opened since then is not the
      // declared name.
      ctx_.pendingDepth = ctx_.bracketDepth;
    }
    return;
  }
  const bool magic = lang_.magicNames && text.size() > 4 && text.starts_with("__") && text.ends_with("__");
  TokenKind kind = lang_.identifierKind;
  const bool declares = ctx_.pending != WordRole::none && ctx_.pendingDepth == ctx_.bracketDepth;
  if (declares && ctx_.pending == WordRole::namespaceName) {
    // A dotted or path-like name: a.b.c, a::b, A\B.
    std::size_t nameEnd = end;
    // Extends the name as long as a separator is followed by another name: a::b.c is taken whole,
    // and a.b.* stops after b.
    for (;;) {
      std::size_t next = nameEnd;
      if (src_.substr(next).starts_with("::")) {
        next += 2;
      } else if (next < src_.size() && (src_[next] == '.' || src_[next] == '\\')) {
        next += 1;
      } else {
        break;
      }
      if (next >= src_.size() || !isIdentifierStart(src_[next])) break;
      nameEnd = wordEnd(next);
    }
    scan_.emitTo(K::NameNamespace, nameEnd);
    ctx_.pending = WordRole::none;
    ctx_.previous = Previous::word;
    return;
  }
  // "fun Type.name", "function M.name": the declared name follows the dot.
  const bool qualifier = declares && ctx_.pending == WordRole::function && end + 1 < src_.size() &&
                         src_[end] == '.' && isWordStart(src_[end + 1]);
  // A qualifier leaves the role pending, so in "fun Shape.area" Shape is plain and area, the next
  // word, becomes the function name.
  if (declares && !qualifier) {
    kind = ctx_.pending == WordRole::className ? K::NameClass
           : magic                             ? K::NameFunctionMagic
                                               : K::NameFunction;
    ctx_.pending = WordRole::none;
  } else if (qualifier) {
    kind = lang_.identifierKind;
  } else if (entry != nullptr) {
    kind = entry->kind;
  } else if (magic) {
    kind = K::NameVariableMagic;
  } else {
    // "type name(": the byte after the blanks, looked for only where it matters.
    const auto opensCall = [&] {
      const std::size_t after = scan_.skipWhile(end, isBlank);
      return after < src_.size() && src_[after] == '(';
    };
    // "int main(" and "Node make(" are taken as declarations, while the call in "return make("
    // stays plain because a keyword precedes it.
    if (lang_.cStyleFunctions && (ctx_.previous == Previous::word || ctx_.previous == Previous::type) &&
        opensCall()) {
      kind = K::NameFunction;
    } else if (lang_.assignmentVariables && end < src_.size() && src_[end] == '=' &&
               (ctx_.previous == Previous::start || ctx_.previous == Previous::op ||
                ctx_.previous == Previous::keyword)) {
      kind = K::NameVariable;
    }
  }
  scan_.emitTo(kind, end);
  ctx_.previous = Previous::word;
}

bool CodeLexer::regex() {
  // An earlier failed scan already showed that no regex closes before this point, so a line full
  // of slashes is not scanned again from each one.
  if (scan_.pos() < ctx_.regexFailUntil) return false;
  std::size_t i = scan_.pos() + 1;
  bool inClass = false;
  while (i < src_.size() && src_[i] != '\n') {
    char c = src_[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    // A slash inside brackets does not close: /[/]x/gi is one regex, flags included.
    if (c == '[') inClass = true;
    if (c == ']') inClass = false;
    if (c == '/' && !inClass) break;
    ++i;
  }
  // An empty body is refused, as is one that meets the line end. The skip over an escape can pass
  // the end of the source, which is why the stored position is clamped.
  if (i >= src_.size() || src_[i] != '/' || i == scan_.pos() + 1) {
    ctx_.regexFailUntil = std::min(i, src_.size());
    return false;
  }
  scan_.emitTo(K::LiteralStringRegex, scan_.skipWhile(i + 1, isAsciiLetter));
  ctx_.previous = Previous::operand;
  return true;
}

// Emits the introducer alone and queues its terminator; newline() reads the body, so the rest of
// this line is lexed as code first.
bool CodeLexer::heredocStart() {
  if (lang_.heredoc == Heredoc::none || !scan_.startsWith("<<")) return false;
  std::size_t i = scan_.pos() + 2;
  bool indented = false;
  switch (lang_.heredoc) {
    case Heredoc::php:
      if (i >= src_.size() || src_[i] != '<') return false;
      ++i;
      i = scan_.skipWhile(i, isBlank);
      indented = true;
      break;
    case Heredoc::shell:
      if (i < src_.size() && src_[i] == '<') return false;  // a here-string
      if (i < src_.size() && src_[i] == '-') {
        ++i;
        indented = true;
      }
      i = scan_.skipWhile(i, isBlank);
      if (i < src_.size() && src_[i] == '\\') ++i;
      break;
    case Heredoc::ruby:
    case Heredoc::perl:
      // The tilde and, in Ruby, the dash let the terminator be indented, and they also lift the
      // upper-case condition below.
      if (i < src_.size() && (src_[i] == '~' || (lang_.heredoc == Heredoc::ruby && src_[i] == '-'))) {
        ++i;
        indented = true;
      }
      break;
    case Heredoc::none:
      return false;
  }
  const std::size_t wordStart = i;
  if (i >= src_.size()) return false;
  std::string terminator;
  std::size_t end;
  if (src_[i] == '\'' || src_[i] == '"') {
    std::size_t close = src_.find(src_[i], i + 1);
    // A quoted terminator must be non-empty and close on this line.
    if (close == std::string_view::npos || close == i + 1 || close > scan_.lineEnd()) return false;
    terminator = std::string(src_.substr(i + 1, close - i - 1));
    end = close + 1;
  } else {
    if (!isIdentifierStart(src_[i])) return false;
    end = scan_.skipWhile(i, isIdentifierChar);
    terminator = std::string(src_.substr(i, end - i));
    // "x << y" is a shift in Ruby and Perl unless the word is upper case.
    if (!indented && (lang_.heredoc == Heredoc::ruby || lang_.heredoc == Heredoc::perl) &&
        !std::all_of(terminator.begin(), terminator.end(),
                     [](char c) { return isUpper(c) || isDigit(c) || c == '_'; })) {
      return false;
    }
  }
  // The operator token covers << with any marks and blanks up to the word. The delimiter token
  // includes the quotes, while the queued terminator does not.
  scan_.emitTo(K::Operator, wordStart);
  scan_.emitTo(K::LiteralStringDelimiter, end);
  ctx_.heredocs.push_back({std::move(terminator), indented});
  ctx_.previous = Previous::operand;
  return true;
}

void CodeLexer::punctuation(char c, int& localDepth) {
  switch (c) {
    case '(':
    case '[':
    case '{':
      ++localDepth;
      ++ctx_.bracketDepth;
      ctx_.previous = Previous::open;
      // A body begins, so a keyword without a name, as in "struct {", does not pass its role on to
      // the first word inside.
      if (c == '{') ctx_.pending = WordRole::none;
      break;
    case ')':
    case ']':
    case '}':
      // Kept from going negative by a stray closer, or the terminator test in lexCode, which wants
      // exactly 0, would not match again.
      if (localDepth > 0) --localDepth;
      --ctx_.bracketDepth;
      ctx_.previous = Previous::close;
      break;
    case ';':
      ctx_.pending = WordRole::none;
      ctx_.previous = Previous::op;
      break;
    default:
      ctx_.previous = Previous::op;
      break;
  }
  scan_.emit(K::Punctuation, 1);
}

// bodyStart is just behind the opener, which counts as depth 1; the token itself runs from the
// cursor. Returns true for unclosed constructs as well.
bool CodeLexer::emitDelimited(TokenKind kind, std::size_t bodyStart, char open, char close, bool multiline) {
  // Unclosed constructs run to the line end (or the end), so every call
  // consumes what it scanned and lexing stays linear.
  const std::size_t limit = multiline ? src_.size() : scan_.lineEnd(bodyStart);
  std::size_t i = bodyStart;
  int depth = 1;
  while (i < limit) {
    char c = src_[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == close && --depth == 0) {
      scan_.emitTo(kind, i + 1);
      return true;
    }
    // With equal marks the first closer ends the construct, so the depth must not rise.
    if (c == open && open != close) ++depth;
    ++i;
  }
  // An escape at the end can push i past the limit, so the limit and not i is used here.
  scan_.emitTo(kind, std::min(limit, src_.size()));
  return true;
}

}  // namespace

void CodeContext::lexCode(char terminator) {
  CodeLexer(*this).lexCode(terminator);
}

void CodeContext::lexString(const StringRule& rule, bool raw, Interpolation interpolation) {
  CodeLexer(*this).lexString(rule, raw, interpolation);
}

bool CodeContext::lexInterpolation(Interpolation kind) {
  return CodeLexer(*this).interpolation(kind);
}

bool CodeContext::lexNumber() {
  // CodeLexer::lexNumber reads the byte at the cursor unchecked, so its precondition is tested
  // here for callers such as hooks.
  if (scan.atEnd() || !(isDigit(scan.peek()) || (scan.peek() == '.' && isDigit(scan.peek(1))))) return false;
  return CodeLexer(*this).lexNumber();
}

bool CodeContext::emitDelimited(TokenKind kind, std::size_t bodyStart, char open, char close,
                                bool multiline) {
  return CodeLexer(*this).emitDelimited(kind, bodyStart, open, close, multiline);
}

// The word must be no longer than kMaxWordLength, the size of the buffer; the caller has to see to
// that. Folding is ASCII alone, and the table needs lower-case words to match.
const WordEntry* CodeContext::findFoldedWord(std::string_view word) const {
  char lower[kMaxWordLength];
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return words.find(std::string_view(lower, word.size()));
}

// Returns the offset of the matching closer and emits nothing: for "a(b)c)" from 0 it is 5, as the
// pair at 1 and 3 cancels out. Backslashes hide the next byte; quotes have no meaning here.
std::size_t findClosing(std::string_view source, std::size_t bodyStart, char open, char close) {
  int depth = 1;
  for (std::size_t i = bodyStart; i < source.size(); ++i) {
    char c = source[i];
    if (c == '\\') {
      ++i;
    } else if (c == close && --depth == 0) {
      return i;
    } else if (c == open && open != close) {
      ++depth;
    }
  }
  return std::string_view::npos;
}

ByteClasses::ByteClasses(const CodeLanguage& language) {
  // Zero is left out, so it gets no class.
  for (int byte = 1; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    std::uint16_t& classes = table_[static_cast<std::size_t>(byte)];
    if (isIdentifierStart(c) || contains(language.identifierStartExtra, c)) classes |= wordStart;
    if (isIdentifierChar(c) || contains(language.identifierExtra, c)) classes |= wordChar;
    if (contains(language.operatorChars, c)) classes |= op;
    if (contains(language.punctuationChars, c)) classes |= punctuation;
    // A prefix byte may both start a string and continue a prefix; an opener's first byte just
    // starts one.
    if (contains(language.stringPrefixes, c)) classes |= stringStart | stringPrefix;
    for (const StringRule& rule : language.strings) {
      if (rule.open[0] == c) classes |= stringStart;
    }
    // Must cover the first byte of everything that comment, preprocessor, sigil and decorator
    // accept, because lexCode does not call them on other bytes. A new construct there needs its
    // byte here.
    bool marker = (language.hashbang || language.preprocessor) && c == '#';
    marker |= language.decoratorPrefix != '\0' && c == language.decoratorPrefix;
    for (const BlockComment& block : language.blockComments) marker |= block.open[0] == c;
    for (std::string_view prefix : language.lineComments) marker |= prefix[0] == c;
    for (const Sigil& sigil : language.sigils) marker |= sigil.prefix[0] == c;
    // The qualification is needed, as the local variable hides the class constant of the same
    // name.
    if (marker) classes |= ByteClasses::marker;
    // A hook without hookBytes is offered every byte but zero.
    if (language.hook != nullptr && (language.hookBytes.empty() || contains(language.hookBytes, c))) {
      classes |= ByteClasses::hook;
    }
  }
}

namespace {

WordTable compileWords(const CodeLanguage& language) {
  WordTable table;
  for (const WordGroup& group : language.words) {
    forEachWord(group.words, [&](std::string_view word) {
      // A word listed in several groups takes the kind of the last one.
      table[word] = WordEntry{group.kind, isKeywordKind(group.kind), WordRole::none};
    });
  }
  auto assignRole = [&](std::string_view words, WordRole role) {
    forEachWord(words, [&](std::string_view word) {
      WordEntry& entry = table[word];
      // A role word that is missing, or listed as something other than a keyword, becomes a plain
      // keyword; a listed keyword keeps its kind. word() assigns roles from keyword entries alone,
      // so this has to be so.
      if (!entry.isKeyword) entry = WordEntry{K::Keyword, true, role};
      entry.role = role;
    });
  };
  assignRole(language.functionKeywords, WordRole::function);
  assignRole(language.classKeywords, WordRole::className);
  assignRole(language.namespaceKeywords, WordRole::namespaceName);
  return table;
}

}  // namespace

CompiledLanguage compileLanguage(const CodeLanguage& language) {
  return CompiledLanguage{compileWords(language), ByteClasses(language)};
}

// compiled must come from the same language, since the byte classes decide which parts of the
// language table are consulted at all.
void lexCodeSource(const CodeLanguage& language, const CompiledLanguage& compiled, std::string_view source,
                   TokenWriter& out) {
  Scanner scanner(source, out);
  CodeContext context(language, compiled, scanner);
  context.lexCode('\0');
}

}  // namespace tolva::highlight::lexers

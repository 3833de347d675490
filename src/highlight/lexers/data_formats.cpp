// Data and configuration formats: JSON, YAML, TOML and INI.

#include <algorithm>

#include "highlight/lexers/all_lexers.h"
#include "highlight/lexers/scanner.h"

namespace tolva::highlight::lexers {
namespace {

using K = TokenKind;

bool isNewlineOrBlank(char c) {
  return c == '\n' || isBlank(c);
}

void emitBlanks(Scanner& scan) {
  scan.emitTo(K::Text, scan.skipWhile(scan.pos(), isNewlineOrBlank));
}

// End of a quoted string starting at `start` (after the closing quote, or
// at the line end when unclosed). Backslash escapes when `escapes`.
std::size_t quotedEnd(std::string_view src, std::size_t start, bool escapes, bool multiline = false) {
  // Reads src[start] unchecked, so start must lie inside src, on the opening quote.
  const char quote = src[start];
  std::size_t i = start + 1;
  while (i < src.size() && src[i] != quote && (multiline || src[i] != '\n'))
    i += escapes && src[i] == '\\' ? 2 : 1;
  return std::min(i < src.size() && src[i] == quote ? i + 1 : i, src.size());
}

// Emits a quoted string, its escapes apart.
void emitQuoted(Scanner& scan, TokenKind kind, std::size_t end, bool escapes) {
  while (scan.pos() < end) {
    // A backslash that is the last byte before `end` has no partner, so it is emitted with `kind`
    // instead of pulling in a byte beyond the string.
    if (escapes && scan.peek() == '\\' && scan.pos() + 1 < end) {
      scan.emit(K::LiteralStringEscape, 2);
      continue;
    }
    // Searching from one byte past the cursor makes each pass emit at least one byte, even on such
    // a lone backslash; otherwise the loop would not end.
    scan.emitTo(kind, scan.skipWhileBefore(scan.pos() + 1, end,
                                           [escapes](char c) { return !(escapes && c == '\\'); }));
  }
}

// Length of a JSON-style number at `pos` (0 when there is none).
std::size_t numberLength(std::string_view src, std::size_t pos, TokenKind& kind) {
  // Measures the longest number that starts at `pos` and may stop before the end of the word, so a
  // caller that needs the whole text to be numeric must compare lengths, as plainScalar does.
  // `kind` is written only when the result is not 0.
  std::size_t i = pos;
  if (i < src.size() && (src[i] == '-' || src[i] == '+')) ++i;
  std::size_t digits = i;
  while (i < src.size() && (isDigit(src[i]) || src[i] == '_')) ++i;
  // A sign without digits is not a number, so "-" alone gives 0.
  if (i == digits) return 0;
  kind = K::LiteralNumberInteger;
  // The dot belongs to the number only with a digit behind it: "1.5" gives 3 and a float, while
  // "1." gives 1 and stays an integer.
  if (i + 1 < src.size() && src[i] == '.' && isDigit(src[i + 1])) {
    i += 2;
    while (i < src.size() && (isDigit(src[i]) || src[i] == '_')) ++i;
    kind = K::LiteralNumberFloat;
  }
  if (i < src.size() && (src[i] == 'e' || src[i] == 'E')) {
    // The exponent is probed with a separate index so that an incomplete one costs nothing: "12e+"
    // returns 2, "12e+3" returns 5 and turns the kind into a float.
    std::size_t j = i + 1;
    if (j < src.size() && (src[j] == '+' || src[j] == '-')) ++j;
    if (j < src.size() && isDigit(src[j])) {
      i = j;
      while (i < src.size() && isDigit(src[i])) ++i;
      kind = K::LiteralNumberFloat;
    }
  }
  return i - pos;
}

// ---- JSON ------------------------------------------------------------------

void tokenizeJson(std::string_view source, TokenWriter& out) {
  // Goes by the current byte alone and keeps no nesting state, so fragments and broken documents
  // are coloured too. Each branch consumes at least one byte, which is what ends the loop.
  Scanner scan(source, out);
  while (!scan.atEnd()) {
    const char c = scan.peek();
    if (isNewlineOrBlank(c)) {
      emitBlanks(scan);
    } else if (c == '"') {
      std::size_t end = quotedEnd(source, scan.pos(), true);
      // Keys and string values look the same, so the code peeks past blanks and line ends for a
      // colon: in {"a" : "b"} the first string becomes a tag and the second a plain string. A
      // comment between key and colon hides the colon from this test.
      std::size_t after = scan.skipWhile(end, isNewlineOrBlank);
      bool isKey = after < source.size() && source[after] == ':';
      emitQuoted(scan, isKey ? K::NameTag : K::LiteralStringDouble, end, true);
    } else if (scan.startsWith("//")) {
      scan.emitTo(K::CommentSingle, scan.lineEnd());
    } else if (scan.startsWith("/*")) {
      std::size_t close = source.find("*/", scan.pos() + 2);
      scan.emitTo(K::CommentMultiline, close == std::string_view::npos ? source.size() : close + 2);
    } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':') {
      scan.emit(K::Punctuation, 1);
    } else if (TokenKind kind; std::size_t length = numberLength(source, scan.pos(), kind)) {
      scan.emit(kind, length);
    } else if (isAsciiLetter(c)) {
      std::size_t end = scan.skipWhile(scan.pos(), isIdentifierChar);
      std::string_view word = source.substr(scan.pos(), end - scan.pos());
      // The whole word is compared, so "nullable" stays text rather than starting with a constant.
      scan.emitTo(word == "true" || word == "false" || word == "null" ? K::KeywordConstant : K::Text, end);
    } else {
      // Unknown bytes go out one at a time; without this the loop would stall on them.
      scan.emit(K::Text, 1);
    }
  }
}

// ---- YAML ------------------------------------------------------------------

class YamlLexer {
 public:
  // The scanner and src_ cover the same text, so scanner positions index src_ directly.
  // blockIndent_ is the only lexer state carried from one line to the next.
  YamlLexer(std::string_view source, TokenWriter& out) : scan_(source, out), src_(source) {}

  void run() {
    while (!scan_.atEnd()) line();
  }

 private:
  // Expects the cursor at a line start and leaves it at the next one. Open block scalars are
  // tested first because their content must not be read as keys, markers or comments.
  void line() {
    const std::size_t start = scan_.pos();
    const std::size_t end = scan_.lineEnd();
    const std::size_t contentStart = scan_.skipWhile(start, isBlank);
    const std::size_t indent = contentStart - start;
    // A negative blockIndent_ means that no block scalar is open. With "  key: |" it is 2, so a
    // following line indented by 3 still belongs to the scalar and one indented by 2 ends it.
    if (blockIndent_ >= 0) {
      // A block scalar goes on while lines are blank or indented deeper.
      if (contentStart == end || static_cast<long>(indent) > blockIndent_) {
        finish(K::LiteralString, end);
        return;
      }
      // The line that ends the scalar is not part of it and goes on through the normal rules
      // below.
      blockIndent_ = -1;
    }
    std::string_view content = src_.substr(contentStart, end - contentStart);
    // Markers count only in column 0. They also end a block scalar owned by an unindented key,
    // since indent 0 is not deeper than 0.
    if (indent == 0 && (content.starts_with("---") || content.starts_with("..."))) {
      scan_.emit(K::NameNamespace, 3);
      // Content may follow the marker on the same line, so what remains is lexed like any other
      // line.
      rest(end, static_cast<long>(indent));
      return;
    }
    scan_.emitTo(K::Text, contentStart);
    // "- " list items, possibly several on one line.
    while (scan_.pos() < end && scan_.peek() == '-' && (scan_.pos() + 1 == end || isBlank(scan_.peek(1)))) {
      // The dash must stand before a blank or the line end, so "- - a" gives two list markers
      // while "-5" is left for value().
      scan_.emit(K::Punctuation, 1);
      scan_.emitTo(K::Text, scan_.skipWhile(scan_.pos(), isBlank));
    }
    rest(end, static_cast<long>(indent));
  }

  // `end` must be a line end: the one byte emitted after it is the line break, which brings the
  // cursor to the next line start for line().
  void finish(TokenKind kind, std::size_t end) {
    scan_.emitTo(kind, end);
    if (!scan_.atEnd()) scan_.emit(K::Text, 1);
  }

  // A mapping key ends at ": " or ":" + line end; it must not start a comment.
  std::size_t keyEnd(std::size_t end) const {
    // Only looks ahead and emits nothing. The result is the position of the colon, or npos when
    // the line holds no key at the cursor.
    std::size_t i = scan_.pos();
    if (i < end && (src_[i] == '"' || src_[i] == '\'')) {
      std::size_t close = quotedEnd(src_, i, src_[i] == '"');
      // A quoted key needs its colon directly after the closing quote. Comparing with `end` comes
      // first because an escaped line break can carry quotedEnd beyond this line.
      return close < end && src_[close] == ':' && (close + 1 == end || isBlank(src_[close + 1]))
                 ? close
                 : std::string_view::npos;
    }
    for (; i < end; ++i) {
      char c = src_[i];
      if (c == '#' && i > scan_.pos() && isBlank(src_[i - 1])) return std::string_view::npos;
      if (c == ':' && (i + 1 == end || isBlank(src_[i + 1]))) return i;
      // Flow openers, commas and quotes before the colon rule out a key, so the whole of "{a: 1}"
      // is left to value().
      if (c == '{' || c == '[' || c == ',' || c == '"' || c == '\'') return std::string_view::npos;
    }
    return std::string_view::npos;
  }

  void rest(std::size_t end, long indent) {
    std::size_t key = keyEnd(end);
    // An empty key, as in ": x", is not emitted here; value() then handles the colon as
    // punctuation.
    if (key != std::string_view::npos && key > scan_.pos()) {
      scan_.emitTo(K::NameTag, key);
      scan_.emit(K::Punctuation, 1);
    }
    // value() runs before finish() and returns the end to use, which can lie on a later line than
    // the `end` passed in. Giving finish() the old end would be wrong after a multi-line quoted
    // scalar.
    finish(K::Text, value(end, indent));
  }

  // Lexes the value part of a line; returns the line end, which moves when a
  // quoted scalar spans lines.
  std::size_t value(std::size_t end, long indent) {
    // Each branch moves the cursor by at least one byte and, quoted scalars apart, stays within
    // `end`. `indent` is only stored, for a block scalar that may open here.
    while (scan_.pos() < end) {
      const char c = scan_.peek();
      if (isBlank(c)) {
        scan_.emitTo(K::Text, scan_.skipWhile(scan_.pos(), isBlank));
      } else if (c == '#' && (scan_.pos() == 0 || isNewlineOrBlank(src_[scan_.pos() - 1]))) {
        scan_.emitTo(K::CommentSingle, end);
      } else if (c == '"' || c == '\'') {
        // With multiline set, an unclosed quote runs to the end of the source. `end` must be
        // recomputed afterwards, or the loop would stop with the rest of the closing line unlexed.
        std::size_t close = quotedEnd(src_, scan_.pos(), c == '"', true);
        emitQuoted(scan_, c == '"' ? K::LiteralStringDouble : K::LiteralStringSingle, close, c == '"');
        // A quoted scalar may run over several lines.
        end = scan_.lineEnd();
      } else if ((c == '|' || c == '>') && onlyIndicatorsFollow(end)) {
        // Takes the header together with its indicators, such as "|2-"; blanks and a comment after
        // it are left to the next passes of the loop.
        scan_.emitTo(K::Punctuation, scan_.skipWhile(scan_.pos() + 1, [](char b) {
          return b == '-' || b == '+' || isDigit(b);
        }));
        // Takes effect at the next call of line(): what is stored is the indentation of the line
        // holding the header, not the column of the key.
        blockIndent_ = indent;
      } else if (c == '&' || c == '*' || c == '!') {
        // Stopping at flow delimiters keeps "[*a, *b]" apart as two aliases, a comma and the
        // brackets.
        std::size_t nameEnd = scan_.skipWhile(
            scan_.pos() + 1, [](char b) { return !isNewlineOrBlank(b) && b != ',' && b != ']' && b != '}'; });
        scan_.emitTo(c == '&' ? K::NameLabel : c == '*' ? K::NameVariable : K::KeywordType, nameEnd);
      } else if (c == '[' || c == ']' || c == '{' || c == '}' || c == ',' || c == ':' || c == '-' ||
                 c == '?') {
        // A dash glued to the next byte starts a scalar, so "-5" reaches plainScalar whole and can
        // be recognised as a number.
        if (c == '-' && scan_.pos() + 1 < end && !isBlank(src_[scan_.pos() + 1])) {
          plainScalar(end);
        } else {
          scan_.emit(K::Punctuation, 1);
        }
      } else {
        plainScalar(end);
      }
    }
    return end;
  }

  bool onlyIndicatorsFollow(std::size_t end) const {
    // Tells a block scalar header from a scalar that merely begins with the same byte: "|- # note"
    // qualifies, "| text" does not. Comparing with `end` first avoids reading beyond the source.
    std::size_t i =
        scan_.skipWhile(scan_.pos() + 1, [](char b) { return b == '-' || b == '+' || isDigit(b); });
    i = scan_.skipWhile(i, isBlank);
    return i == end || src_[i] == '#';
  }

  // A plain scalar runs to a comment, the line end, or (in flow) a separator.
  void plainScalar(std::size_t end) {
    // Finds the end of the scalar first and classifies the complete text afterwards. Blanks
    // trimmed from its tail stay unconsumed, and value() emits them as text.
    std::size_t i = scan_.pos();
    while (i < end) {
      char c = src_[i];
      if (c == '#' && i > scan_.pos() && isBlank(src_[i - 1])) break;
      if (c == ',' || c == ']' || c == '}') break;
      // A colon ends the scalar only before a blank or the line end, so a URL or "12:30" stays in
      // one piece.
      if (c == ':' && (i + 1 == end || isBlank(src_[i + 1]))) break;
      ++i;
    }
    while (i > scan_.pos() && isBlank(src_[i - 1])) --i;
    // Guarantees progress: value() loops until the cursor reaches `end` and relies on at least one
    // byte being emitted here.
    if (i == scan_.pos()) i = scan_.pos() + 1;
    std::string_view text = src_.substr(scan_.pos(), i - scan_.pos());
    static constexpr std::string_view kConstants[] = {"true", "false", "True", "False", "TRUE", "FALSE",
                                                      "null", "Null",  "NULL", "~",     "yes",  "no",
                                                      "Yes",  "No",    "on",   "off"};
    TokenKind kind = K::LiteralString;
    TokenKind numberKind = K::LiteralNumberInteger;
    // Both tests look at the complete scalar: "yes" is a constant but "yesterday" a string, and
    // "1.2.3" is a string because numberLength covers only 3 of its 5 bytes.
    if (std::find(std::begin(kConstants), std::end(kConstants), text) != std::end(kConstants)) {
      kind = K::KeywordConstant;
    } else if (numberLength(text, 0, numberKind) == text.size()) {
      kind = numberKind;
    }
    scan_.emitTo(kind, i);
  }

  Scanner scan_;
  std::string_view src_;
  long blockIndent_ = -1;  // indentation of the key owning an open block scalar
};

void tokenizeYaml(std::string_view source, TokenWriter& out) {
  YamlLexer(source, out).run();
}

// ---- TOML ------------------------------------------------------------------

bool isBareKeyChar(char c) {
  return isIdentifierChar(c) || c == '-';
}

void tokenizeToml(std::string_view source, TokenWriter& out) {
  Scanner scan(source, out);
  // Tells keys from values, which can look alike: true while the next significant token may be a
  // key or header. Blanks and comments leave it unchanged.
  bool expectKey = true;  // at a line start or inside an inline table
  // Counts open braces. While it is above 0 a line break does not bring back expectKey, so a value
  // may continue on the next line.
  int inlineTables = 0;
  while (!scan.atEnd()) {
    const char c = scan.peek();
    if (c == '\n') {
      scan.emit(K::Text, 1);
      if (inlineTables == 0) expectKey = true;
      continue;
    }
    if (isBlank(c)) {
      scan.emitTo(K::Text, scan.skipWhile(scan.pos(), isBlank));
      continue;
    }
    if (c == '#') {
      scan.emitTo(K::CommentSingle, scan.lineEnd());
      continue;
    }
    // Only the first token of a line (or of an inline-table entry) can be a
    // key or a table header, so each line is searched for "]" at most once.
    const bool atKey = expectKey;
    // Cleared for every significant token; the branches for an opening brace and for a comma
    // inside an inline table set it again.
    expectKey = false;
    if (c == '[' && atKey && inlineTables == 0) {
      std::size_t end = scan.lineEnd();
      // Cutting the source at the line end, but not at its front, bounds the search while the
      // result remains a position in `source`. Without a bracket the "[" falls through to
      // punctuation.
      std::size_t close = source.substr(0, end).find(']', scan.pos());
      if (close != std::string_view::npos && close < end) {
        // Takes the second bracket of an array-of-tables header: in "[[a]]" the first match is at
        // 3, moves to 4, and all 5 bytes form one token.
        if (close + 1 < end && source[close + 1] == ']') ++close;
        scan.emitTo(K::Keyword, close + 1);
        expectKey = false;
        continue;
      }
    }
    // Must precede the string, number and word rules, as a key may be quoted, start with a digit
    // or read "true".
    if (atKey && (isBareKeyChar(c) || c == '"' || c == '\'')) {
      // Dotted keys: a.b."c" = value
      while (!scan.atEnd()) {
        const char k = scan.peek();
        if (k == '"' || k == '\'') {
          scan.emitTo(K::NameAttribute, quotedEnd(source, scan.pos(), k == '"'));
        } else if (isBareKeyChar(k)) {
          scan.emitTo(K::NameAttribute, scan.skipWhile(scan.pos(), isBareKeyChar));
        } else {
          break;
        }
        // Looks past blanks for a dot without consuming them, so "a . b" continues the key, while
        // in "a = 1" the blank is left to the main loop.
        std::size_t dot = scan.skipWhile(scan.pos(), isBlank);
        if (dot >= source.size() || source[dot] != '.') break;
        scan.emitTo(K::Text, dot);
        scan.emit(K::Punctuation, 1);
        scan.emitTo(K::Text, scan.skipWhile(scan.pos(), isBlank));
      }
      expectKey = false;
      continue;
    }
    if (c == '=') {
      scan.emit(K::Operator, 1);
      continue;
    }
    if (c == '{') {
      ++inlineTables;
      expectKey = true;
      scan.emit(K::Punctuation, 1);
      continue;
    }
    if (c == '}' || c == ',' || c == '[' || c == ']') {
      // The check keeps a stray closing brace from driving the count below 0. In {a = {b = 1}, c =
      // 2} the count goes 1, 2, 1, so the comma still announces the key c.
      if (c == '}' && inlineTables > 0) --inlineTables;
      if (c == ',' && inlineTables > 0) expectKey = true;
      scan.emit(K::Punctuation, 1);
      continue;
    }
    // Must come before the single-quote-mark rule, which would read the first two marks as an
    // empty string.
    if (scan.startsWith("\"\"\"") || scan.startsWith("'''")) {
      std::string_view delimiter = source.substr(scan.pos(), 3);
      std::size_t close = source.find(delimiter, scan.pos() + 3);
      std::size_t end = close == std::string_view::npos ? source.size() : close + 3;
      // Up to two quotes may belong to the content right before the delimiter. For """a""""" the
      // close is found at 4, and `end` grows from 7 to 9, where end - close reaches 5.
      while (end < source.size() && source[end] == delimiter[0] && end - close < 5)
        ++end;  // """"" ends with quotes
      emitQuoted(scan, delimiter[0] == '"' ? K::LiteralStringDouble : K::LiteralStringSingle, end,
                 delimiter[0] == '"');
      continue;
    }
    if (c == '"' || c == '\'') {
      emitQuoted(scan, c == '"' ? K::LiteralStringDouble : K::LiteralStringSingle,
                 quotedEnd(source, scan.pos(), c == '"'), c == '"');
      continue;
    }
    if (isDigit(c) || c == '+' || c == '-') {
      // Dates and times: 1979-05-27T07:32:00Z, 07:32:00.
      std::size_t digits = scan.skipWhile(scan.pos(), isDigit);
      // Dates must be tried before numbers, as numberLength would accept the 1979 of a date by
      // itself. A signed value yields no leading digits here and so never counts as a date.
      if (digits - scan.pos() >= 2 && digits < source.size() &&
          (source[digits] == '-' || source[digits] == ':') && digits + 1 < source.size() &&
          isDigit(source[digits + 1])) {
        std::size_t end = scan.skipWhile(scan.pos(), [](char b) {
          return isDigit(b) || b == '-' || b == ':' || b == '.' || b == 'T' || b == 'Z' || b == '+' ||
                 b == 't' || b == 'z';
        });
        // A blank may separate date and time; it joins them only with a digit behind it, so
        // "1979-05-27 07:32:00" is one token and "1979-05-27 # note" ends after the date.
        if (end + 1 < source.size() && source[end] == ' ' && isDigit(source[end + 1]) &&
            source[end - 1] != ':') {
          end = scan.skipWhile(end + 1, [](char b) {
            return isDigit(b) || b == ':' || b == '.' || b == 'Z' || b == '+' || b == '-';
          });
        }
        scan.emitTo(K::LiteralDate, end);
        continue;
      }
      // Skips the sign so that prefixes and special values are matched behind it. The result never
      // exceeds the source size, which substr requires.
      std::size_t sign = scan.pos() + ((c == '+' || c == '-') ? 1 : 0);
      if (source.substr(sign).starts_with("0x") || source.substr(sign).starts_with("0o") ||
          source.substr(sign).starts_with("0b")) {
        char base = source[sign + 1];
        // The prefix alone picks the kind. The digits are not checked against the base, so "0o19"
        // stays one token.
        scan.emitTo(base == 'x'   ? K::LiteralNumberHex
                    : base == 'o' ? K::LiteralNumberOct
                                  : K::LiteralNumberBin,
                    scan.skipWhile(sign + 2, [](char b) { return isHexDigit(b) || b == '_'; }));
        continue;
      }
      // Reached only with a digit or sign at the cursor, so this serves "+inf" and "-nan"; the
      // unsigned words are handled by the letter rule below.
      if (source.substr(sign).starts_with("inf") || source.substr(sign).starts_with("nan")) {
        scan.emitTo(K::LiteralNumberFloat, sign + 3);
        continue;
      }
      TokenKind kind = K::LiteralNumberInteger;
      // A lone sign gives length 0 and falls through to the one-byte text token at the bottom of
      // the loop.
      if (std::size_t length = numberLength(source, scan.pos(), kind)) {
        scan.emit(kind, length);
        continue;
      }
    }
    if (isAsciiLetter(c)) {
      std::size_t end = scan.skipWhile(scan.pos(), isBareKeyChar);
      std::string_view word = source.substr(scan.pos(), end - scan.pos());
      scan.emitTo(word == "true" || word == "false" ? K::KeywordConstant
                  : word == "inf" || word == "nan"  ? K::LiteralNumberFloat
                                                    : K::Text,
                  end);
      continue;
    }
    scan.emit(K::Text, 1);
  }
}

// ---- INI -------------------------------------------------------------------

void tokenizeIni(std::string_view source, TokenWriter& out) {
  Scanner scan(source, out);
  while (!scan.atEnd()) {
    // Each pass handles one line, and `end` bounds every search and token in it, so a missing
    // bracket or separator cannot affect the next line.
    const std::size_t end = scan.lineEnd();
    scan.emitTo(K::Text, scan.skipWhile(scan.pos(), isBlank));
    const char c = scan.peek();
    if (c == ';' || c == '#') {
      scan.emitTo(K::CommentSingle, end);
    } else if (c == '[') {
      // Searching from the back lets a section name contain brackets: "[a]b]" is one header. The
      // result counts from the cursor, hence the addition of scan.pos() below.
      std::size_t close = source.substr(scan.pos(), end - scan.pos()).rfind(']');
      scan.emitTo(K::Keyword, close != std::string_view::npos ? scan.pos() + close + 1 : end);
      scan.emitTo(K::Text, end);
    } else {
      std::size_t separator = source.substr(0, end).find_first_of("=:", scan.pos());
      // A line with no separator, or with nothing before it, has no key and is emitted as plain
      // text.
      if (separator != std::string_view::npos && separator > scan.pos()) {
        std::size_t keyEnd = separator;
        while (keyEnd > scan.pos() && isBlank(source[keyEnd - 1])) --keyEnd;
        scan.emitTo(K::NameAttribute, keyEnd);
        scan.emitTo(K::Text, separator);
        scan.emit(K::Operator, 1);
        scan.emitTo(K::Text, scan.skipWhile(scan.pos(), isBlank));
        // Trailing blanks are left out of the value and emitted as text. Stopping at the cursor
        // makes an empty value work, and a comment sign inside a value stays part of it: "a = 1 ;
        // x" has the value "1 ; x".
        std::size_t valueEnd = end;
        while (valueEnd > scan.pos() && isBlank(source[valueEnd - 1])) --valueEnd;
        scan.emitTo(K::LiteralString, valueEnd);
      }
      scan.emitTo(K::Text, end);
    }
    // Consumes the line break; this is what moves the loop on from an empty line.
    if (!scan.atEnd()) scan.emit(K::Text, 1);
  }
}

constexpr std::string_view kJsonAliases[] = {"json", "jsonc", "json5", "jsonl", "geojson"};
constexpr std::string_view kJsonFiles[] = {"*.json",    "*.jsonc",   "*.json5", "*.jsonl",
                                           "*.geojson", "*.avsc",    "*.ipynb", "*.webmanifest",
                                           ".babelrc",  ".eslintrc", "*.har"};
constexpr std::string_view kYamlAliases[] = {"yaml", "yml"};
constexpr std::string_view kYamlFiles[] = {"*.yaml", "*.yml"};
constexpr std::string_view kTomlAliases[] = {"toml"};
constexpr std::string_view kTomlFiles[] = {"*.toml", "Pipfile", "poetry.lock", "Cargo.lock"};
constexpr std::string_view kIniAliases[] = {"ini",          "cfg",       "conf",    "dosini", "properties",
                                            "editorconfig", "gitconfig", "desktop", "systemd"};
constexpr std::string_view kIniFiles[] = {
    "*.ini",     "*.cfg",     "*.conf",   "*.inf",   ".editorconfig", ".gitconfig", "*.properties",
    "*.desktop", "*.service", "*.socket", "*.timer", "*.target",      "*.mount",    "*.path"};

}  // namespace

// The object is static, so the returned reference stays valid for the whole run of the program.
// The tokenising functions are local to this source and are reached through these objects; the
// other three accessors work alike.
const Lexer& jsonLexer() {
  static constexpr Lexer kLexer{"JSON", kJsonAliases, kJsonFiles, 0, tokenizeJson};
  return kLexer;
}
const Lexer& yamlLexer() {
  static constexpr Lexer kLexer{"YAML", kYamlAliases, kYamlFiles, 0, tokenizeYaml};
  return kLexer;
}
const Lexer& tomlLexer() {
  static constexpr Lexer kLexer{"TOML", kTomlAliases, kTomlFiles, 0, tokenizeToml};
  return kLexer;
}
const Lexer& iniLexer() {
  static constexpr Lexer kLexer{"INI", kIniAliases, kIniFiles, 0, tokenizeIni};
  return kLexer;
}

}  // namespace tolva::highlight::lexers

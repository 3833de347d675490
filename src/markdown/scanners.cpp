/*
 * Recognises tags, link parts and autolinks by walking forward from pos, without building
 * anything. Failure is npos, and the output views are set only on success, as raw slices of the
 * text with escapes still in them. Searches for a terminator can run to the end of the text, so
 * callers pass memos that remember where such a search failed. A memo holds offsets into one text
 * and must not be reused for another.
 */
#include "markdown/scanners.h"

#include <cstring>

namespace tolva::markdown::scan {

namespace {

bool isTagNameChar(char c) {
  return isAsciiLetter(c) || isAsciiDigit(c) || c == '-';
}
bool isAttributeNameStart(char c) {
  return isAsciiLetter(c) || c == '_' || c == ':';
}
bool isAttributeNameChar(char c) {
  return isAsciiLetter(c) || isAsciiDigit(c) || c == '_' || c == '.' || c == ':' || c == '-';
}

// Offset of the first occurrence of `needle` at or after `from`, or npos.
// `noMatchFrom` caches a failed search: none exists from that offset on.
std::size_t findCached(std::string_view text, std::size_t from, std::string_view needle,
                       std::size_t& noMatchFrom) {
  // A search that failed from offset 50 also rules out a match from 80, but says nothing about one
  // from 20, which is searched and, if it fails too, lowers the cached offset.
  if (noMatchFrom != npos && from >= noMatchFrom) return npos;
  std::size_t found = text.find(needle, from);
  if (found == npos && (noMatchFrom == npos || from < noMatchFrom)) noMatchFrom = from;
  return found;
}

// Spaces, tabs and line endings (any number).
std::size_t skipWhitespace(std::string_view text, std::size_t pos, bool& sawAny) {
  std::size_t start = pos;
  while (pos < text.size() && (isSpaceOrTab(text[pos]) || text[pos] == '\n')) ++pos;
  sawAny = pos > start;
  return pos;
}

// Each round of the loop reads optional whitespace and then either the end of the tag or one
// attribute. Running out of text at any point gives npos, so an unfinished tag is not recognised.
std::size_t openTag(std::string_view text, std::size_t pos, HtmlScanMemo* memo) {
  // text[pos] == '<' and an ASCII letter follows
  std::size_t i = pos + 1;
  if (i >= text.size() || !isAsciiLetter(text[i])) return npos;
  while (i < text.size() && isTagNameChar(text[i])) ++i;
  while (true) {
    bool sawSpace = false;
    std::size_t afterSpace = skipWhitespace(text, i, sawSpace);
    if (afterSpace >= text.size()) return npos;
    char c = text[afterSpace];
    if (c == '>') return afterSpace + 1;
    if (c == '/') return afterSpace + 1 < text.size() && text[afterSpace + 1] == '>' ? afterSpace + 2 : npos;
    // An attribute needs whitespace before it, so a name directly after a closing quote, as in <a
    // b="c"d>, rejects the tag.
    if (!sawSpace || !isAttributeNameStart(c)) return npos;
    i = afterSpace + 1;
    while (i < text.size() && isAttributeNameChar(text[i])) ++i;
    // optional value specification
    bool spaceBeforeEquals = false;
    // Looks ahead with j and leaves i at the end of the name. If no "=" follows, the next round
    // reads the same whitespace again as the separator before the next attribute, as in <a b c>.
    std::size_t j = skipWhitespace(text, i, spaceBeforeEquals);
    if (j < text.size() && text[j] == '=') {
      bool ignored = false;
      j = skipWhitespace(text, j + 1, ignored);
      if (j >= text.size()) return npos;
      char q = text[j];
      if (q == '"' || q == '\'') {
        std::size_t dummy = npos;
        // Without a memo the failed search is recorded in a local that is then dropped, so both
        // cases share one call.
        std::size_t& noClose = memo ? (q == '"' ? memo->noDoubleQuoteFrom : memo->noSingleQuoteFrom) : dummy;
        std::size_t close = findCached(text, j + 1, std::string_view(&q, 1), noClose);
        if (close == npos) return npos;
        i = close + 1;
      } else {
        std::size_t start = j;
        // strchr also matches the terminating zero of its string, so a NUL byte ends an unquoted
        // value too.
        while (j < text.size() && !isSpaceOrTab(text[j]) && text[j] != '\n' &&
               std::strchr("\"'=<>`", text[j]) == nullptr) {
          ++j;
        }
        // An unquoted value needs at least one byte: <a b=> is not a tag, while the quoted <a
        // b=""> is.
        if (j == start) return npos;
        i = j;
      }
    }
  }
}

// Takes a name and optional whitespace before ">"; attributes make it fail.
std::size_t closingTag(std::string_view text, std::size_t pos) {
  // text[pos..] == "</"
  std::size_t i = pos + 2;
  if (i >= text.size() || !isAsciiLetter(text[i])) return npos;
  while (i < text.size() && isTagNameChar(text[i])) ++i;
  bool ignored = false;
  i = skipWhitespace(text, i, ignored);
  return i < text.size() && text[i] == '>' ? i + 1 : npos;
}

}  // namespace

// Cannot fail: with nothing to skip it returns pos. A second line ending is left in place, so the
// caller can see a blank line there.
std::size_t skipSpacesAndOneNewline(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isSpaceOrTab(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '\n') {
    ++pos;
    while (pos < text.size() && isSpaceOrTab(text[pos])) ++pos;
  }
  return pos;
}

std::size_t htmlOpenOrClosingTag(std::string_view text, std::size_t pos) {
  if (pos + 1 >= text.size() || text[pos] != '<') return npos;
  if (text[pos + 1] == '/') return closingTag(text, pos);
  return openTag(text, pos, nullptr);
}

// The bytes after "<" pick the form, and each form with a fixed terminator has its own memo field,
// since a missing "?>" says nothing about "-->".
std::size_t htmlTag(std::string_view text, std::size_t pos, HtmlScanMemo& memo) {
  if (pos + 1 >= text.size() || text[pos] != '<') return npos;
  char c = text[pos + 1];
  if (isAsciiLetter(c)) return openTag(text, pos, &memo);
  if (c == '/') return closingTag(text, pos);
  if (c == '?') {
    std::size_t end = findCached(text, pos + 2, "?>", memo.noProcessingEndFrom);
    return end == npos ? npos : end + 2;
  }
  if (c != '!') return npos;
  std::string_view rest = text.substr(pos);
  if (rest.starts_with("<!--")) {
    // These two short comments are complete in themselves. The general search starts at pos + 4,
    // past the opening dashes, and would miss their end and run on to a later "-->".
    if (rest.starts_with("<!-->")) return pos + 5;
    if (rest.starts_with("<!--->")) return pos + 6;
    std::size_t end = findCached(text, pos + 4, "-->", memo.noCommentEndFrom);
    return end == npos ? npos : end + 3;
  }
  if (rest.starts_with("<![CDATA[")) {
    std::size_t end = findCached(text, pos + 9, "]]>", memo.noCdataEndFrom);
    return end == npos ? npos : end + 3;
  }
  if (rest.size() > 2 && isAsciiLetter(rest[2])) {
    std::size_t end = findCached(text, pos + 3, ">", memo.noDeclarationEndFrom);
    return end == npos ? npos : end + 1;
  }
  return npos;
}

std::size_t linkLabel(std::string_view text, std::size_t pos) {
  if (pos >= text.size() || text[pos] != '[') return npos;
  std::size_t i = pos + 1;
  // With pos 0 the last index examined is 1000, where a "]" encloses exactly 999 bytes. The count
  // is in bytes, backslashes included.
  std::size_t limit = std::min(text.size(), pos + 1 + 1000);
  while (i < limit) {
    char c = text[i];
    // Steps over the escaped byte as well, so "\]" does not close the label and "\[" does not
    // reject it.
    if (c == '\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1])) {
      i += 2;
      continue;
    }
    if (c == '[') return npos;
    if (c == ']') return i - (pos + 1) <= 999 ? i + 1 : npos;
    ++i;
  }
  return npos;
}

std::size_t linkDestination(std::string_view text, std::size_t pos, std::string_view& destination) {
  if (pos >= text.size()) return npos;
  // The bracketed form may be empty or hold spaces, but not a line feed or an unescaped "<". Once
  // it fails, the unbracketed form is not tried.
  if (text[pos] == '<') {
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1])) {
        ++i;
      } else if (c == '>') {
        destination = text.substr(pos + 1, i - pos - 1);
        return i + 1;
      } else if (c == '<' || c == '\n') {
        return npos;
      }
    }
    return npos;
  }
  int depth = 0;
  std::size_t i = pos;
  for (; i < text.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and end the
    // destination below.
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1])) {
      ++i;
    } else if (c == '(') {
      if (++depth > 32) return npos;
    } else if (c == ')') {
      // A ")" with no open partner belongs to the surrounding link: in "a(b)c)" the scan stops at
      // offset 5 and yields "a(b)c".
      if (depth == 0) break;
      --depth;
    } else if (c <= 0x20 || c == 0x7F) {
      break;
    }
  }
  if (i == pos || depth != 0) return npos;
  destination = text.substr(pos, i - pos);
  return i;
}

std::size_t linkTitle(std::string_view text, std::size_t pos, std::string_view& title, TitleScanMemo& memo) {
  if (pos >= text.size()) return npos;
  char open = text[pos];
  char close;
  std::size_t* noClose = nullptr;
  if (open == '"') {
    close = '"';
    noClose = &memo.noDoubleQuoteFrom;
  } else if (open == '\'') {
    close = '\'';
    noClose = &memo.noSingleQuoteFrom;
  } else if (open == '(') {
    close = ')';
  } else {
    return npos;
  }
  // Only the quote forms use the memo. A parenthesised title can also fail on a nested "(", which
  // says nothing about a later start.
  if (noClose && *noClose != npos && pos + 1 >= *noClose) return npos;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1])) {
      ++i;
    } else if (c == close) {
      title = text.substr(pos + 1, i - pos - 1);
      return i + 1;
    } else if (open == '(' && c == '(') {
      return npos;
    }
  }
  // Reached only when no unescaped closing quote was found up to the end of the text.
  if (noClose) *noClose = pos + 1;
  return npos;
}

// Expects pos to be at "<", which it does not check.
std::size_t uriAutolink(std::string_view text, std::size_t pos, std::string_view& uri) {
  std::size_t i = pos + 1;
  std::size_t schemeStart = i;
  if (i >= text.size() || !isAsciiLetter(text[i])) return npos;
  ++i;
  while (i < text.size() && (isAsciiLetter(text[i]) || isAsciiDigit(text[i]) || text[i] == '+' ||
                             text[i] == '.' || text[i] == '-')) {
    ++i;
  }
  std::size_t schemeLength = i - schemeStart;
  // The scheme must be 2 to 32 bytes long, so <a:b> is refused. Nothing is required after the
  // colon.
  if (schemeLength < 2 || schemeLength > 32 || i >= text.size() || text[i] != ':') return npos;
  for (++i; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '>') {
      uri = text.substr(pos + 1, i - pos - 1);
      return i + 1;
    }
    if (c <= 0x20 || c == '<' || c == 0x7F) return npos;
  }
  return npos;
}

std::size_t emailAutolink(std::string_view text, std::size_t pos, std::string_view& address) {
  static constexpr std::string_view kLocalPunctuation = ".!#$%&'*+/=?^_`{|}~-";
  std::size_t i = pos + 1;
  std::size_t start = i;
  while (i < text.size() && (isAsciiLetter(text[i]) || isAsciiDigit(text[i]) ||
                             kLocalPunctuation.find(text[i]) != std::string_view::npos)) {
    ++i;
  }
  if (i == start || i >= text.size() || text[i] != '@') return npos;
  ++i;
  // one or more labels separated by '.': [A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?
  while (true) {
    std::size_t labelStart = i;
    // Stops after 63 bytes. A 64th label byte is then neither "." nor ">", so an overlong label
    // falls through to npos.
    while (i < text.size() && (isAsciiLetter(text[i]) || isAsciiDigit(text[i]) || text[i] == '-') &&
           i - labelStart < 63) {
      ++i;
    }
    std::size_t length = i - labelStart;
    // The length test comes first: it ensures that labelStart and i - 1 are bytes of this label.
    // It also refuses "a@.b" and a dot right before ">".
    if (length == 0 || text[labelStart] == '-' || text[i - 1] == '-') return npos;
    if (i >= text.size()) return npos;
    if (text[i] == '.') {
      ++i;
      continue;
    }
    if (text[i] == '>') {
      address = text.substr(pos + 1, i - pos - 1);
      return i + 1;
    }
    return npos;
  }
}

}  // namespace tolva::markdown::scan

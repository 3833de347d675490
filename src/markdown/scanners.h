#pragma once
// Scanners for the small grammars CommonMark shares between block and
// inline parsing: HTML tags, link labels, destinations and titles,
// autolinks. Each looks at text[pos...] and returns the offset just past
// what it recognised, or npos.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolva::markdown::scan {

inline constexpr std::size_t npos = std::string_view::npos;

inline bool isSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}
inline bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool isAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// Spaces and tabs, then at most one line ending and spaces and tabs after it.
std::size_t skipSpacesAndOneNewline(std::string_view text, std::size_t pos);

// An open tag, closing tag, comment, processing instruction, declaration or
// CDATA section starting with "<" at pos. `memo` remembers searches for
// terminators that failed, so repeated attempts stay linear.
struct HtmlScanMemo {
  std::size_t noCommentEndFrom = npos;
  std::size_t noProcessingEndFrom = npos;
  std::size_t noCdataEndFrom = npos;
  std::size_t noDeclarationEndFrom = npos;
  std::size_t noDoubleQuoteFrom = npos;
  std::size_t noSingleQuoteFrom = npos;
};
std::size_t htmlTag(std::string_view text, std::size_t pos, HtmlScanMemo& memo);
// Only open and closing tags (for HTML block start condition 7).
std::size_t htmlOpenOrClosingTag(std::string_view text, std::size_t pos);

// "[label]" at pos: at most 999 characters inside, no unescaped brackets.
std::size_t linkLabel(std::string_view text, std::size_t pos);

// A link destination at pos; `destination` receives the raw bytes (without
// angle brackets). An empty unbracketed destination is not recognised.
std::size_t linkDestination(std::string_view text, std::size_t pos, std::string_view& destination);

// A link title at pos; `title` receives the raw bytes between the delimiters.
struct TitleScanMemo {
  std::size_t noDoubleQuoteFrom = npos;
  std::size_t noSingleQuoteFrom = npos;
};
std::size_t linkTitle(std::string_view text, std::size_t pos, std::string_view& title, TitleScanMemo& memo);

// "<scheme:...>" at pos; `uri` receives the text between the brackets.
std::size_t uriAutolink(std::string_view text, std::size_t pos, std::string_view& uri);
// "<user@host>" at pos; `address` receives the text between the brackets.
std::size_t emailAutolink(std::string_view text, std::size_t pos, std::string_view& address);

}  // namespace tolva::markdown::scan

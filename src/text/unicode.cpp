/*
 * Answers property questions and maps case for one code point at a time, by binary search in the
 * sorted tables of the generated include. Two helpers do the searching: one tests membership in a
 * list of ranges, the other looks up a replacement. Most of the public functions settle ASCII by
 * plain comparison first and search only for the rest. Nothing is modified, so calls need no
 * order.
 */
#include "text/unicode.h"

#include <algorithm>
#include <span>

#include "text/unicode_tables.inc"

namespace tolva::text {
namespace {

// Ranges must be sorted and disjoint, with both ends inclusive. Given 10-20 and 30-40, 25 stops at
// 30-40 and fails because 30 > 25, while 41 runs off the end.
bool inRanges(std::span<const tables::CodePointRange> ranges, char32_t c) {
  // First range whose end is not below c; c is in the table when that range starts at or before it.
  auto it = std::lower_bound(ranges.begin(), ranges.end(), c,
                             [](const tables::CodePointRange& r, char32_t value) { return r.last < value; });
  return it != ranges.end() && it->first <= c;
}

// Entries must be sorted by `from`. The search may stop at the next larger entry, hence the
// equality test.
char32_t mapped(std::span<const tables::CodePointMapping> mappings, char32_t c) {
  auto it =
      std::lower_bound(mappings.begin(), mappings.end(), c,
                       [](const tables::CodePointMapping& m, char32_t value) { return m.from < value; });
  return it != mappings.end() && it->from == c ? it->to : c;
}

bool isAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool isUnicodeLetter(char32_t c) {
  if (c < 0x80) return isAsciiLetter(c);
  return inRanges(tables::kLetter, c);
}

bool isUnicodeNumber(char32_t c) {
  if (c < 0x80) return isAsciiDigit(c);
  return inRanges(tables::kNumber, c);
}

bool isUnicodePunctuation(char32_t c) {
  if (c < 0x80) return c > 0x20 && c < 0x7F && !isAsciiLetter(c) && !isAsciiDigit(c);
  return inRanges(tables::kPunctuationOrSymbol, c);
}

bool isUnicodePunctuationMark(char32_t c) {
  // ASCII takes the wider test, so '+' passes here, while a symbol beyond ASCII such as U+20AC
  // does not.
  if (c < 0x80) return isUnicodePunctuation(c);
  return inRanges(tables::kPunctuation, c);
}

bool isUnicodeWhitespace(char32_t c) {
  // These controls are outside Zs, so the table would miss them. Vertical tab is rejected by the
  // next test.
  if (c == '\t' || c == '\n' || c == '\f' || c == '\r') return true;
  if (c < 0x80) return c == ' ';
  return inRanges(tables::kSpaceSeparator, c);
}

bool isUnicodeMark(char32_t c) {
  if (c < 0x80) return false;
  return inRanges(tables::kMark, c);
}

// Has no ASCII shortcut, so the table itself must list tab and space.
bool isWhiteSpaceProperty(char32_t c) {
  return inRanges(tables::kWhiteSpace, c);
}

EastAsianWidth eastAsianWidth(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c < 0x7F ? EastAsianWidth::Narrow : EastAsianWidth::Neutral;
  if (inRanges(tables::kEastAsianWide, c)) return EastAsianWidth::Wide;
  if (inRanges(tables::kEastAsianAmbiguous, c)) return EastAsianWidth::Ambiguous;
  if (inRanges(tables::kEastAsianFullwidth, c)) return EastAsianWidth::Fullwidth;
  if (inRanges(tables::kEastAsianHalfwidth, c)) return EastAsianWidth::Halfwidth;
  if (inRanges(tables::kEastAsianNarrow, c)) return EastAsianWidth::Narrow;
  return EastAsianWidth::Neutral;
}

bool isHangulScript(char32_t c) {
  // Hangul starts at U+1100, so lower code points skip the search.
  return c >= 0x1100 && inRanges(tables::kHangulScript, c);
}

bool isEmojiPresentation(char32_t c) {
  return inRanges(tables::kEmojiPresentation, c);
}

char32_t simpleLowercase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return mapped(tables::kSimpleLowercase, c);
}

char32_t simpleUppercase(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
  return mapped(tables::kSimpleUppercase, c);
}

// Unlike lower-casing, folding joins variants: U+03C2 and U+03C3 both give U+03C3.
char32_t simpleCaseFold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return mapped(tables::kSimpleCaseFold, c);
}

}  // namespace tolva::text

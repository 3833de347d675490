/*
 * Decides whether text between dollar signs reads as a formula: the trimmed content is decoded
 * code point by code point in search of a math character, and failing that must be a single letter
 * with optional digits.
 */
#include "math/inline_math_content.h"

#include "math/math_text.h"
#include "text/utf8.h"

namespace tolva::math {

namespace {

bool isMathCharacter(char32_t c) {
  switch (c) {
    case U'\\':
    case U'_':
    case U'^':
    case U'{':
    case U'}':
    case U'=':
    case U'+':
    case U'-':
    case U'*':
    case U'/':
    case U'<':
    case U'>':
    case 0x2211:
    case 0x221A:
    case 0x221E:
    case 0x222B:
    case 0x2248:
    case 0x2260:
    case 0x2264:
    case 0x2265:
      return true;
    default:
      return false;
  }
}

// Explicit ranges keep the result independent of the locale and defined for negative `char`
// values.
bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

bool holdsMathCharacter(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    text::DecodedChar decoded = text::decodeUtf8(text, pos);
    if (decoded.valid && isMathCharacter(decoded.codePoint)) return true;
    // The loop ends only if `length` is at least 1, for invalid bytes too.
    pos += decoded.length;
  }
  return false;
}

// A lone variable such as "x" or "x2".
bool isLetterWithDigits(std::string_view text) {
  if (text.empty() || !isAsciiLetter(text.front())) return false;
  for (char c : text.substr(1)) {
    if (!isAsciiDigit(c)) return false;
  }
  return true;
}

}  // namespace

bool looksLikeInlineMathBytes(std::string_view content) {
  std::string_view trimmed = trimMathWhiteSpace(content);
  if (trimmed.empty()) return false;
  // "5-10" passes through its "-" and "x2" as a variable; "5", "2x" and "xy" fail both tests.
  return holdsMathCharacter(trimmed) || isLetterWithDigits(trimmed);
}

}  // namespace tolva::math

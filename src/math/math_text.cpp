/*
 * Decides which text around a formula counts as blank and whether a delimiter is escaped. Trimming
 * decodes one UTF-8 character at a time from each end and stops at the first that is not white
 * space; blankness is just an empty trim result.
 */
#include "math/math_text.h"

#include "text/utf8.h"

namespace tolva::math {

bool isMathWhiteSpace(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {

// Length of the white space that starts at `pos`, or 0.
std::size_t whiteSpaceAt(std::string_view text, std::size_t pos) {
  text::DecodedChar decoded = text::decodeUtf8(text, pos);
  return decoded.valid && isMathWhiteSpace(decoded.codePoint) ? decoded.length : 0;
}

// Length of the white space that ends just before `end`, or 0.
std::size_t whiteSpaceBefore(std::string_view text, std::size_t end) {
  text::DecodedChar decoded = text::decodeUtf8Before(text, end);
  return decoded.valid && isMathWhiteSpace(decoded.codePoint) ? decoded.length : 0;
}

}  // namespace

std::string_view trimMathWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = whiteSpaceAt(text, begin);
    if (length == 0) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // The view starts at `begin`, so decoding backwards cannot reach into the prefix already
    // trimmed.
    std::size_t length = whiteSpaceBefore(text.substr(begin), end - begin);
    if (length == 0) break;
    end -= length;
  }
  return text.substr(begin, end - begin);
}

bool isBlankMath(std::string_view text) {
  return trimMathWhiteSpace(text).empty();
}

bool hasEvenBackslashRun(std::string_view source, std::size_t pos, std::size_t floor) {
  // With `a\\\$` and `pos` 4 (the dollar) the run is 3, so the result is false. With `floor` 2
  // only two backslashes count and it is true.
  std::size_t run = 0;
  while (pos > floor + run && source[pos - run - 1] == '\\') ++run;
  return run % 2 == 0;
}

}  // namespace tolva::math

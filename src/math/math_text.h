#pragma once
// Byte-level helpers shared by the math parsers: the white-space set that
// decides whether a formula is blank, and the escape test for delimiters.

#include <cstddef>
#include <string_view>

namespace tolva::math {

// The Unicode White_Space characters: tab, line feed, vertical tab, form
// feed, carriage return, space, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000.
bool isMathWhiteSpace(char32_t c);

// `text` without the white space at both ends (UTF-8; invalid bytes are
// never white space).
std::string_view trimMathWhiteSpace(std::string_view text);

// True when `text` is empty or holds nothing but white space.
bool isBlankMath(std::string_view text);

// True when the run of backslashes directly before `pos` in `source` has
// even length (an empty run is even). The run is not counted past `floor`,
// the first byte that may belong to it.
bool hasEvenBackslashRun(std::string_view source, std::size_t pos, std::size_t floor = 0);

}  // namespace tolva::math

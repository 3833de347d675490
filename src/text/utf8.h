#pragma once
// UTF-8 helpers shared by every module. Text inside the program is UTF-8 in
// std::string / std::string_view; invalid sequences are never an error here,
// they decode as U+FFFD one byte at a time.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolva::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// One decoded code point and the number of bytes it took (at least 1 when
// bytes remain). `valid` is false for an ill-formed sequence, in which case
// `codePoint` is U+FFFD and `length` is 1.
struct DecodedChar {
  char32_t codePoint = 0;
  std::size_t length = 0;
  bool valid = false;
};

// Decodes the code point that starts at `pos` (pos < text.size()).
// Overlong forms, surrogates and values above U+10FFFF are ill-formed.
DecodedChar decodeUtf8(std::string_view text, std::size_t pos);

// Decodes the code point that ends just before `end` (end > 0); the
// counterpart of decodeUtf8 for scanning backwards.
DecodedChar decodeUtf8Before(std::string_view text, std::size_t end);

// Writes the UTF-8 form of `codePoint` at `out`, which has room for four
// bytes, and returns its length; surrogates and out-of-range values are
// written as U+FFFD.
std::size_t writeUtf8(char32_t codePoint, char* out);

// Appends the UTF-8 form of `codePoint`, as writeUtf8 writes it.
void appendUtf8(std::string& out, char32_t codePoint);

// True when the whole text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// ASCII-only lower-casing; leaves every other byte alone.
std::string asciiLower(std::string_view text);

}  // namespace tolva::text

#pragma once
// Hexadecimal digits: the one table behind percent-encoding, JSON escapes,
// the page nonce, multipart boundaries and temporary file names.

#include <string>
#include <string_view>

namespace tolva::text {

enum class HexCase { lower, upper };

// The digit for the low four bits of `value`.
inline char hexDigit(unsigned value, HexCase letters) {
  constexpr std::string_view kDigits = "0123456789abcdef0123456789ABCDEF";
  return kDigits[(letters == HexCase::upper ? 16u : 0u) + (value & 0xFu)];
}

// The value of one hexadecimal digit of either case, or -1.
int hexDigitValue(char c);

// Appends each byte as two digits, high half first ("\x0A\xFF" -> "0aff").
void appendHex(std::string& out, std::string_view bytes, HexCase letters = HexCase::lower);

}  // namespace tolva::text

/*
 * Converts between bytes and hexadecimal digits, reading one digit per call and writing two for
 * each byte.
 */
#include "text/hex.h"

namespace tolva::text {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendHex(std::string& out, std::string_view bytes, HexCase letters) {
  // Two digits per byte, so the appends below never reallocate.
  out.reserve(out.size() + 2 * bytes.size());
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    out.push_back(hexDigit(value >> 4, letters));
    out.push_back(hexDigit(value, letters));
  }
}

}  // namespace tolva::text

/*
 * Reads and writes UTF-8 one code point at a time. decodeUtf8 holds the rules for what is
 * well-formed, and both the backward reader and the validity check rest on it; appending goes
 * through writeUtf8. The decoders report bad input with a length of 1, so a scanning caller can
 * step on.
 */
#include "text/utf8.h"

namespace tolva::text {

DecodedChar decodeUtf8(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, true};
  const DecodedChar bad{kReplacementChar, 1, false};
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t minimum = 0;
  // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms of
  // ASCII, so two-byte leads start at 0xC2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, minimum = 0x10000;
  } else {
    return bad;
  }
  // A sequence cut off by the end of the text is ill-formed; this also keeps the loop below from
  // reading past the end.
  if (pos + length > text.size()) return bad;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return bad;
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and then 0x20AC.
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // The lead byte does not rule out every bad form: E0 80 80 falls below its minimum, ED A0 80 is
  // the surrogate 0xD800 and F4 90 80 80 is 0x110000.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return bad;
  }
  return {codePoint, length, true};
}

DecodedChar decodeUtf8Before(std::string_view text, std::size_t end) {
  // A well-formed sequence is at most four bytes long; try the longest start
  // first so that a valid multi-byte character is found whole.
  std::size_t start = end - 1;
  // Keeps the walk back within the last four bytes and inside the text.
  std::size_t limit = end >= 4 ? end - 4 : 0;
  while (start > limit && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const DecodedChar decoded = decodeUtf8(text, start);
  // The sequence must end exactly at `end`. For 'a' followed by a stray 0x80 the walk reaches 'a',
  // whose length of 1 stops short, so the last byte alone is reported as ill-formed.
  if (decoded.valid && start + decoded.length == end) return decoded;
  return {kReplacementChar, 1, false};
}

std::size_t writeUtf8(char32_t codePoint, char* out) {
  // Replaced first, so the branches below see only values that UTF-8 can encode in at most four
  // bytes.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacementChar;
  if (codePoint < 0x80) {
    out[0] = static_cast<char>(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
  out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
  return 4;
}

void appendUtf8(std::string& out, char32_t codePoint) {
  char bytes[4];
  out.append(bytes, writeUtf8(codePoint, bytes));
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const DecodedChar decoded = decodeUtf8(text, pos);
    if (!decoded.valid) return false;
    pos += decoded.length;
  }
  return true;
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace tolva::text

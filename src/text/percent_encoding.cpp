/*
 * Encodes bytes for URLs and decodes them again. Encoding copies runs of kept bytes in one piece
 * and writes a replacement for each byte between them; decoding goes byte by byte and gives up at
 * the first malformed escape.
 */
#include "text/percent_encoding.h"

#include "text/hex.h"

namespace tolva::text {

void appendPercentEncoded(std::string& out, std::string_view bytes, const PercentEncoding& how) {
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    // The keep set is asked first, so a kept space, & or ' is never turned into a plus or a
    // reference.
    if (how.keep.contains(c)) continue;
    out.append(bytes.data() + runStart, i - runStart);
    runStart = i + 1;
    if (c == ' ' && how.spaceAsPlus) {
      out.push_back('+');
    } else if (c == '&' && how.ampersandAndApostropheAsReferences) {
      out += "&amp;";
    } else if (c == '\'' && how.ampersandAndApostropheAsReferences) {
      out += "&#x27;";
    } else {
      const auto value = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(hexDigit(value >> 4, HexCase::upper));
      out.push_back(hexDigit(value, HexCase::upper));
    }
  }
  // The bytes after the last replaced one, or the whole input when nothing was replaced.
  out.append(bytes.data() + runStart, bytes.size() - runStart);
}

std::string percentEncoded(std::string_view bytes, const PercentEncoding& how) {
  std::string out;
  out.reserve(bytes.size());
  appendPercentEncoded(out, bytes, how);
  return out;
}

std::optional<std::string> percentDecode(std::string_view text, bool plusAsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 rejects it.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexDigitValue(text[i + 1]);
      const int low = hexDigitValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // For "%2F" this is 2 * 16 + 15 = 47, the byte '/'.
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else if (c == '+' && plusAsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace tolva::text

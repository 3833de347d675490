/*
 * Converts between UTF-8 and UTF-16 one character at a time, strictly in one direction and
 * leniently in the other: malformed UTF-8 rejects the whole input, while a lone surrogate is
 * replaced and the conversion goes on.
 */
#include "platform/utf16.h"

#include "text/utf8.h"

namespace tolva::platform {

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const text::DecodedChar decoded = text::decodeUtf8(utf8, i);
    if (!decoded.valid) return std::nullopt;
    char32_t c = decoded.codePoint;
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // U+1F600 leaves 0xF600 here: its high ten bits, 0x3D, give 0xD83D and its low ten, 0x200,
      // give 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
    i += decoded.length;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      text::appendUtf8(out,
                       0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      // The low half was consumed together with the high one.
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      text::appendUtf8(out, text::kReplacementChar);
    } else {
      text::appendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace tolva::platform

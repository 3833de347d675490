#include "text/decode.h"

#include <cstdint>

#include "text/utf8.h"

namespace tolva::text {
namespace {

#include "text/euckr_index.inc"

constexpr unsigned kEucKrTrailsPerLead = 190;

bool startsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

bool isAscii(unsigned char byte) {
  return byte < 0x80;
}

// The index entry of a lead/trail pair, or 0 when the pair has none.
char32_t eucKrCodePoint(unsigned char lead, unsigned char trail) {
  if (lead < 0x81 || lead > 0xFE || trail < 0x41 || trail > 0xFE) return 0;
  return kEucKrIndex[(lead - 0x81) * kEucKrTrailsPerLead + (trail - 0x41)];
}

}  // namespace

std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  const auto unitAt = [&](std::size_t pos) -> char16_t {
    const auto first = static_cast<unsigned char>(bytes[pos]);
    const auto second = static_cast<unsigned char>(bytes[pos + 1]);
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  std::size_t pos = 0;
  while (pos + 1 < bytes.size()) {
    const char16_t unit = unitAt(pos);
    pos += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A lead surrogate at the end, with or without an odd byte after it,
      // is one error, as in the browsers' decoder.
      if (pos + 1 >= bytes.size()) {
        appendUtf8(out, kReplacementChar);
        return out;
      }
      const char16_t next = unitAt(pos);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        pos += 2;
        appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (next - 0xDC00));
        continue;
      }
    }
    // appendUtf8 writes a lone surrogate as U+FFFD.
    appendUtf8(out, unit);
  }
  if (pos < bytes.size()) appendUtf8(out, kReplacementChar);
  return out;
}

std::string decodeEucKr(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[pos]);
    ++pos;
    if (isAscii(byte)) {
      out.push_back(static_cast<char>(byte));
      continue;
    }
    if (byte < 0x81 || byte > 0xFE) {
      appendUtf8(out, kReplacementChar);
      continue;
    }
    if (pos == bytes.size()) {  // a lead byte at the end
      appendUtf8(out, kReplacementChar);
      break;
    }
    const auto trail = static_cast<unsigned char>(bytes[pos]);
    const char32_t codePoint = eucKrCodePoint(byte, trail);
    if (codePoint != 0) {
      ++pos;
      appendUtf8(out, codePoint);
      continue;
    }
    // An ASCII trail is left for the next round, so a stray lead byte cannot
    // swallow markup such as "<" or a line feed.
    if (!isAscii(trail)) ++pos;
    appendUtf8(out, kReplacementChar);
  }
  return out;
}

std::string decodeText(std::string_view bytes) {
  if (startsWith(bytes, "\xFF\xFE")) return decodeUtf16(bytes.substr(2), false);
  if (startsWith(bytes, "\xFE\xFF")) return decodeUtf16(bytes.substr(2), true);
  if (bytes.size() >= 3 && startsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (isValidUtf8(bytes)) return std::string(bytes);
  return decodeEucKr(bytes);
}

std::string decodeText(std::string&& bytes) {
  const std::string_view view = bytes;
  if (startsWith(view, "\xFF\xFE") || startsWith(view, "\xFE\xFF")) return decodeText(view);
  const std::size_t mark = view.size() >= 3 && startsWith(view, "\xEF\xBB\xBF") ? 3 : 0;
  if (!isValidUtf8(view.substr(mark))) return decodeEucKr(view.substr(mark));
  // The usual case: the bytes are the text, and stay where they are.
  std::string text = std::move(bytes);
  if (mark > 0) text.erase(0, mark);
  return text;
}

}  // namespace tolva::text

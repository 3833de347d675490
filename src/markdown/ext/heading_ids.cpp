#include "markdown/ext/heading_ids.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::markdown::ext {

namespace {

// What each ASCII byte becomes: letters lower-cased, digits, "-" and "_"
// kept, a space "-"; 0 for the bytes that are dropped.
constexpr std::array<char, 128> kAsciiIdByte = [] {
  std::array<char, 128> table{};
  for (std::size_t c = 'a'; c <= 'z'; ++c) table[c] = static_cast<char>(c);
  for (std::size_t c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c - 'A' + 'a');
  for (std::size_t c = '0'; c <= '9'; ++c) table[c] = static_cast<char>(c);
  table['-'] = '-';
  table['_'] = '_';
  table[' '] = '-';
  return table;
}();

// Room that writeBaseId may need for `headingText`: a simple lower-case
// letter is at most half as long again as its upper case in UTF-8 (U+023A,
// two bytes, to U+2C65).
std::size_t baseIdRoom(std::string_view headingText) {
  return headingText.size() + headingText.size() / 2 + 4;
}

// Writes the base identifier (before "heading" for an empty one) at `out`,
// which has baseIdRoom() bytes; returns its length.
std::size_t writeBaseId(char* out, std::string_view headingText) {
  std::size_t written = 0;
  for (std::size_t pos = 0; pos < headingText.size();) {
    const auto byte = static_cast<unsigned char>(headingText[pos]);
    if (byte < 0x80) {
      // ASCII: letters, digits, "-" and "_" stay, a space becomes "-", and
      // the rest (punctuation, controls) goes.
      ++pos;
      const char kept = kAsciiIdByte[byte];
      out[written] = kept;
      written += kept != 0 ? 1 : 0;
      continue;
    }
    const text::DecodedChar decoded = text::decodeUtf8(headingText, pos);
    pos += decoded.length;
    if (!decoded.valid) continue;  // U+FFFD is neither letter nor number
    // Hangul syllables and CJK ideographs, whole headings of them in
    // Korean or Chinese text, are letters without case: their bytes stay.
    if ((decoded.codePoint >= 0xAC00 && decoded.codePoint <= 0xD7A3) ||
        (decoded.codePoint >= 0x4E00 && decoded.codePoint <= 0x9FFF)) {
      std::memcpy(out + written, headingText.data() + pos - decoded.length, decoded.length);
      written += decoded.length;
      continue;
    }
    const char32_t c = text::simpleLowercase(decoded.codePoint);
    if (c == U'-' || c == U'_') {
      out[written++] = static_cast<char>(c);
    } else if (c == U' ') {
      out[written++] = '-';
    } else if (text::isUnicodeLetter(c) || text::isUnicodeNumber(c)) {
      written += text::writeUtf8(c, out + written);
    }
  }
  return written;
}

}  // namespace

std::string gitHubBaseId(std::string_view headingText) {
  std::string id(baseIdRoom(headingText), '\0');
  id.resize(writeBaseId(id.data(), headingText));
  if (id.empty()) id = "heading";
  return id;
}

std::string_view GitHubIds::generate(std::string_view headingText, std::string_view /*nodeKind*/) {
  std::string base = gitHubBaseId(headingText);
  const auto [entry, fresh] = nextSuffix_.try_emplace(std::move(base), 1);
  if (fresh) return entry->first;
  // The suffix always goes on the base, never on an earlier candidate.
  for (int& suffix = entry->second;; ++suffix) {
    const auto [candidate, added] = nextSuffix_.try_emplace(entry->first + '-' + std::to_string(suffix), 1);
    if (added) {
      ++suffix;
      return candidate->first;
    }
  }
}

void GitHubIds::put(std::string_view id) {
  nextSuffix_.try_emplace(std::string(id), 1);
}

}  // namespace tolva::markdown::ext

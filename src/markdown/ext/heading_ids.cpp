#include "markdown/ext/heading_ids.h"

#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::markdown::ext {

std::string gitHubBaseId(std::string_view headingText) {
  std::string id;
  id.reserve(headingText.size());
  for (std::size_t pos = 0; pos < headingText.size();) {
    // ASCII, most headings' text: letters, digits, "-" and "_" stay, a space
    // becomes "-", and the rest (punctuation, controls) goes.
    const char byte = headingText[pos];
    if (static_cast<unsigned char>(byte) < 0x80) {
      ++pos;
      if (byte >= 'A' && byte <= 'Z') {
        id.push_back(static_cast<char>(byte - 'A' + 'a'));
      } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '_') {
        id.push_back(byte);
      } else if (byte == ' ') {
        id.push_back('-');
      }
      continue;
    }
    const text::DecodedChar decoded = text::decodeUtf8(headingText, pos);
    pos += decoded.length;
    if (!decoded.valid) continue;  // U+FFFD is neither letter nor number
    const char32_t c = text::simpleLowercase(decoded.codePoint);
    if (c == U'-' || c == U'_') {
      id.push_back(static_cast<char>(c));
    } else if (c == U' ') {
      id.push_back('-');
    } else if (text::isUnicodeLetter(c) || text::isUnicodeNumber(c)) {
      text::appendUtf8(id, c);
    }
  }
  if (id.empty()) id = "heading";
  return id;
}

std::string gitHubIDs::generate(std::string_view headingText, std::string_view /*nodeKind*/) {
  std::string base = gitHubBaseId(headingText);  // not const: returned by move
  if (used_.insert(base).second) return base;
  // The suffix always goes on the base, never on an earlier candidate.
  int& counter = nextCounter_.try_emplace(base, 1).first->second;
  std::string candidate;
  do {
    candidate = base + "-" + std::to_string(counter++);
  } while (!used_.insert(candidate).second);
  return candidate;
}

void gitHubIDs::put(std::string_view id) {
  used_.emplace(id);
}

}  // namespace tolva::markdown::ext

/*
 * Decodes character references and backslash escapes in Markdown text and folds labels to a form
 * that can be compared. The two decoding functions share one contract: they append to the caller's
 * string and return the number of bytes consumed, or return 0 with that string untouched. The
 * unescaping loop relies on this to copy a failed reference through literally. Nothing here keeps
 * state between calls.
 */
#include "markdown/entities.h"

#include <algorithm>

#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::markdown {

namespace {

struct NamedEntity {
  std::string_view name;
  std::string_view value;
};

// Must stay sorted by name in byte order, since decodeEntity() finds names by binary search.
constexpr NamedEntity kNamedEntities[] = {
#include "markdown/entity_table.inc"
};

bool isAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool isAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::size_t decodeNumeric(std::string_view text, std::string& out) {
  // text starts with "&#"
  std::size_t i = 2;
  bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  std::size_t digitsStart = i;
  std::uint32_t value = 0;
  // Reading up to eight digits is enough to see that a number is too long, while the value still
  // fits 32 bits.
  while (i < text.size() && i - digitsStart < 8) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      break;
    }
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    ++i;
  }
  std::size_t digits = i - digitsStart;
  if (digits == 0 || digits > (hex ? 6u : 7u) || i >= text.size() || text[i] != ';') return 0;
  // Zero, surrogates and values past the Unicode range still count as references, but yield the
  // replacement character.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = text::kReplacementChar;
  text::appendUtf8(out, value);
  return i + 1;
}

}  // namespace

std::size_t decodeEntity(std::string_view text, std::string& out) {
  if (text.size() < 3 || text[0] != '&') return 0;
  if (text[1] == '#') return decodeNumeric(text, out);
  // Stops after 32 name characters, so a long run of letters after an ampersand costs a bounded
  // scan.
  std::size_t i = 1;
  while (i < text.size() && i <= 32 && isAsciiAlnum(text[i])) ++i;
  if (i == 1 || i >= text.size() || text[i] != ';') return 0;
  std::string_view name = text.substr(1, i - 1);
  auto found =
      std::lower_bound(std::begin(kNamedEntities), std::end(kNamedEntities), name,
                       [](const NamedEntity& entity, std::string_view key) { return entity.name < key; });
  if (found == std::end(kNamedEntities) || found->name != name) return 0;
  out.append(found->value);
  return i + 1;
}

std::string unescapeString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1])) {
      out.push_back(text[i + 1]);
      i += 2;
    } else if (c == '&') {
      // Decoded text is not scanned again: "&#92;*" gives a backslash and a star, not an escaped
      // star.
      std::size_t used = decodeEntity(text.substr(i), out);
      if (used == 0) {
        out.push_back('&');
        ++i;
      } else {
        i += used;
      }
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

std::string normalizeLabel(std::string_view label) {
  std::string out;
  out.reserve(label.size());
  bool pendingSpace = false;
  for (std::size_t i = 0; i < label.size();) {
    char c = label[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // Whitespace is only remembered here and written before the next other character, so inner
      // runs become one space and leading or trailing ones vanish: "  Foo \n BAR " becomes "foo
      // bar".
      pendingSpace = !out.empty();
      ++i;
      continue;
    }
    if (pendingSpace) {
      out.push_back(' ');
      pendingSpace = false;
    }
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
      ++i;
      continue;
    }
    text::DecodedChar decoded = text::decodeUtf8(label, i);
    if (!decoded.valid) {
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t folded = text::simpleCaseFold(decoded.codePoint);
    // Full case folding expands the sharp s; labels must match their upper-case "SS" forms.
    if (folded == 0xDF || folded == 0x1E9E) {
      out.append("ss");
    } else {
      text::appendUtf8(out, folded);
    }
    i += decoded.length;
  }
  return out;
}

}  // namespace tolva::markdown

#include "markdown/ext/heading_ids.h"

#include <algorithm>
#include <array>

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

// Appends the base identifier (before "heading" for an empty one).
void appendBaseId(std::string& id, std::string_view headingText) {
  // Room for the worst case: a simple lower-case letter is at most half as
  // long again as its upper case in UTF-8 (U+023A, two bytes, to U+2C65).
  std::size_t written = id.size();
  id.resize(written + headingText.size() + headingText.size() / 2 + 4);
  char* out = id.data();
  for (std::size_t pos = 0; pos < headingText.size();) {
    // ASCII, most headings' text: letters, digits, "-" and "_" stay, a space
    // becomes "-", and the rest (punctuation, controls) goes.
    const auto byte = static_cast<unsigned char>(headingText[pos]);
    if (byte < 0x80) {
      ++pos;
      const char kept = kAsciiIdByte[byte];
      out[written] = kept;
      written += kept != 0 ? 1 : 0;
      continue;
    }
    const text::DecodedChar decoded = text::decodeUtf8(headingText, pos);
    pos += decoded.length;
    if (!decoded.valid) continue;  // U+FFFD is neither letter nor number
    const char32_t c = text::simpleLowercase(decoded.codePoint);
    if (c == U'-' || c == U'_') {
      out[written++] = static_cast<char>(c);
    } else if (c == U' ') {
      out[written++] = '-';
    } else if (text::isUnicodeLetter(c) || text::isUnicodeNumber(c)) {
      std::string encoded;
      text::appendUtf8(encoded, c);
      for (const char b : encoded) out[written++] = b;
    }
  }
  id.resize(written);
}

}  // namespace

std::string gitHubBaseId(std::string_view headingText) {
  std::string id;
  id.reserve(headingText.size());
  appendBaseId(id, headingText);
  if (id.empty()) id = "heading";
  return id;
}

std::string_view gitHubIDs::keep(std::string_view id) {
  if (id.size() > kChunk - chunkUsed_) {
    chunks_.push_back(std::make_unique<char[]>(std::max(kChunk, id.size())));
    chunkUsed_ = 0;
  }
  char* at = chunks_.back().get() + chunkUsed_;
  std::copy(id.begin(), id.end(), at);
  chunkUsed_ += id.size();
  return {at, id.size()};
}

std::string gitHubIDs::generate(std::string_view headingText, std::string_view /*nodeKind*/) {
  // The base is made in a buffer kept between headings; only identifiers
  // given out are stored, once.
  base_.clear();
  appendBaseId(base_, headingText);
  if (base_.empty()) base_ = "heading";
  if (!used_.contains(base_)) {
    used_.insert(keep(base_));
    return base_;
  }
  // The suffix always goes on the base, never on an earlier candidate.
  auto counter = nextCounter_.find(base_);
  if (counter == nextCounter_.end()) counter = nextCounter_.emplace(keep(base_), 1).first;
  std::string candidate;
  do {
    candidate = base_ + "-" + std::to_string(counter->second++);
  } while (used_.contains(candidate));
  used_.insert(keep(candidate));
  return candidate;
}

void gitHubIDs::put(std::string_view id) {
  if (!used_.contains(id)) used_.insert(keep(id));
}

}  // namespace tolva::markdown::ext

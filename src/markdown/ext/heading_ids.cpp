#include "markdown/ext/heading_ids.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "text/short_hash.h"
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
    // ASCII, most headings' text: letters, digits, "-" and "_" stay, a space
    // becomes "-", and the rest (punctuation, controls) goes; eight bytes
    // at a time while no byte has its high bit set.
    std::uint64_t word = 0;
    if (pos + 8 <= headingText.size() &&
        (std::memcpy(&word, headingText.data() + pos, 8), (word & 0x8080808080808080u) == 0)) {
      for (int i = 0; i < 8; ++i) {
        const char kept = kAsciiIdByte[static_cast<unsigned char>(headingText[pos + i])];
        out[written] = kept;
        written += kept != 0 ? 1 : 0;
      }
      pos += 8;
      continue;
    }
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

std::string_view gitHubIDs::keep(std::string_view id) {
  if (chunks_.empty() || id.size() > kChunk - chunkUsed_) {
    // Written before it is read: no need to clear it first.
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(kChunk, id.size())));
    chunkUsed_ = 0;
  }
  char* at = chunks_.back().get() + chunkUsed_;
  std::copy(id.begin(), id.end(), at);
  chunkUsed_ += id.size();
  return {at, id.size()};
}

gitHubIDs::Entry& gitHubIDs::slot(std::string_view id, std::uint64_t hash) {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
    Entry& entry = table_[at];
    if (!entry.taken || (entry.hash == hash && entry.id == id)) return entry;
  }
}

gitHubIDs::Entry& gitHubIDs::take(Entry& entry, std::string_view id, std::uint64_t hash) {
  Entry* free = &entry;
  if (2 * (count_ + 1) > table_.size()) {
    std::vector<Entry> old(std::max<std::size_t>(64, 2 * table_.size()));
    old.swap(table_);
    for (const Entry& moved : old) {
      if (moved.taken) slot(moved.id, moved.hash) = moved;
    }
    free = &slot(id, hash);
  }
  *free = Entry{keep(id), hash, 1, true};
  ++count_;
  return *free;
}

std::string_view gitHubIDs::generate(std::string_view headingText, std::string_view /*nodeKind*/) {
  if (table_.empty()) table_.resize(64);
  // The base and the candidates are made in buffers kept between headings;
  // only identifiers given out are stored, once.
  if (base_.size() < baseIdRoom(headingText)) base_.resize(baseIdRoom(headingText));
  std::string_view baseText(base_.data(), writeBaseId(base_.data(), headingText));
  if (baseText.empty()) baseText = "heading";
  const std::uint64_t baseHash = text::shortHash(baseText);
  Entry& base = slot(baseText, baseHash);
  if (!base.taken) return take(base, baseText, baseHash).id;
  // The suffix always goes on the base, never on an earlier candidate.
  const std::string_view baseId = base.id;
  candidate_.assign(baseId);
  candidate_ += '-';
  const std::size_t prefix = candidate_.size();
  for (int suffix = base.nextSuffix;; ++suffix) {
    candidate_.resize(prefix);
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, suffix).ptr;
    candidate_.append(digits, written);
    const std::uint64_t hash = text::shortHash(candidate_);
    Entry& entry = slot(candidate_, hash);
    if (entry.taken) continue;
    // Before taking the candidate, which may move the entries.
    base.nextSuffix = suffix + 1;
    return take(entry, candidate_, hash).id;
  }
}

void gitHubIDs::put(std::string_view id) {
  if (table_.empty()) table_.resize(64);
  const std::uint64_t hash = text::shortHash(id);
  Entry& entry = slot(id, hash);
  if (!entry.taken) take(entry, id, hash);
}

}  // namespace tolva::markdown::ext

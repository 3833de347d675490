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

std::string_view GitHubIds::keep(std::string_view bytes) {
  if (chunks_.empty() || bytes.size() > kChunk - chunkUsed_) {
    // Written before it is read: no need to clear it first.
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(kChunk, bytes.size())));
    chunkUsed_ = 0;
  }
  char* at = chunks_.back().get() + chunkUsed_;
  std::copy(bytes.begin(), bytes.end(), at);
  chunkUsed_ += bytes.size();
  return {at, bytes.size()};
}

template <class Same>
GitHubIds::Slot& GitHubIds::find(std::vector<Slot>& slots, std::uint64_t hash, const Same& same) {
  const std::size_t mask = slots.size() - 1;
  const auto half = static_cast<std::uint32_t>(hash);
  for (std::size_t at = half & mask;; at = (at + 1) & mask) {
    Slot& place = slots[at];
    if (place.item == 0 || (place.hash == half && same(place.item - 1))) return place;
  }
}

void GitHubIds::fill(std::vector<Slot>& slots, Slot& place, std::size_t count, std::uint64_t hash) {
  place = Slot{static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(hash)};
  if (2 * count <= slots.size()) return;
  std::vector<Slot> old(2 * slots.size());
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (const Slot& moved : old) {
    if (moved.item == 0) continue;
    std::size_t at = moved.hash & mask;
    while (slots[at].item != 0) at = (at + 1) & mask;
    slots[at] = moved;
  }
}

GitHubIds::Slot& GitHubIds::slot(std::string_view id, std::uint64_t hash) {
  return find(slots_, hash, [&](std::size_t entry) { return entries_[entry].id == id; });
}

std::size_t GitHubIds::take(Slot& place, std::string_view id, std::uint64_t hash) {
  entries_.push_back(Entry{keep(id), 1});
  fill(slots_, place, entries_.size(), hash);
  return entries_.size() - 1;
}

std::string_view GitHubIds::generate(std::string_view headingText, std::string_view /*nodeKind*/) {
  if (slots_.empty()) slots_.resize(64);
  if (seenSlots_.empty()) seenSlots_.resize(64);
  const std::uint64_t textHash = text::shortHash(headingText);
  Slot& seen = find(seenSlots_, textHash, [&](std::size_t at) { return seen_[at].text == headingText; });
  std::size_t base = 0;
  if (seen.item != 0) {
    base = seen_[seen.item - 1].base;
  } else {
    // The base is made in a buffer kept between headings; only identifiers
    // given out are stored, once.
    if (base_.size() < baseIdRoom(headingText)) base_.resize(baseIdRoom(headingText));
    std::string_view baseText(base_.data(), writeBaseId(base_.data(), headingText));
    if (baseText.empty()) baseText = "heading";
    const std::uint64_t baseHash = text::shortHash(baseText);
    Slot& basePlace = slot(baseText, baseHash);
    const bool taken = basePlace.item != 0;
    base = taken ? basePlace.item - 1 : take(basePlace, baseText, baseHash);
    seen_.push_back(Seen{keep(headingText), base});
    fill(seenSlots_, seen, seen_.size(), textHash);
    if (!taken) return entries_[base].id;
  }
  // The suffix always goes on the base, never on an earlier candidate.
  candidate_.assign(entries_[base].id);
  candidate_ += '-';
  const std::size_t prefix = candidate_.size();
  for (int suffix = entries_[base].nextSuffix;; ++suffix) {
    candidate_.resize(prefix);
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, suffix).ptr;
    candidate_.append(digits, written);
    const std::uint64_t hash = text::shortHash(candidate_);
    Slot& place = slot(candidate_, hash);
    if (place.item != 0) continue;
    entries_[base].nextSuffix = suffix + 1;
    return entries_[take(place, candidate_, hash)].id;
  }
}

void GitHubIds::put(std::string_view id) {
  if (slots_.empty()) slots_.resize(64);
  const std::uint64_t hash = text::shortHash(id);
  Slot& place = slot(id, hash);
  if (place.item == 0) take(place, id, hash);
}

}  // namespace tolva::markdown::ext

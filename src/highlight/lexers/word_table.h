#pragma once
// A language's words and what the lexer knows about each: an open-addressing
// hash table over views of the language's constant word lists, built once
// and then only read. Looking a word up hashes a few of its bytes and
// compares it with the one or two entries its slot leads to.

#include <cstdint>
#include <string_view>
#include <vector>

#include "highlight/short_text.h"
#include "highlight/token.h"

namespace tolva::highlight::lexers {

// What the lexer knows about one word.
enum class WordRole : std::uint8_t { none, function, className, namespaceName };
struct WordEntry {
  TokenKind kind = TokenKind::Name;
  bool isKeyword = false;  // keywords are never taken as a declared name
  WordRole role = WordRole::none;
};

class WordTable {
 public:
  WordTable();

  // The entry of `word`, made with the defaults if it is new. The word's
  // bytes must outlive the table. The empty word is never stored.
  WordEntry& operator[](std::string_view word);
  // The entry of `word`, or null. Inline: the lexers ask it for every word
  // of a block.
  const WordEntry* find(std::string_view word) const {
    if (word.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash(word)) & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.word.empty()) return nullptr;
      if (sameShortText(slot.word, word)) return &slot.entry;
    }
  }
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::string_view word;  // empty: a free slot
    WordEntry entry;
  };

  // Mixes the length with the first and last four bytes (all of a shorter
  // word): a language's words differ there nearly always, a clash only
  // costs a probe, and a word of any length costs the same few operations
  // (hashing its every byte cost more than the rest of a look-up).
  static std::uint64_t hash(std::string_view word) {
    const std::size_t size = word.size();
    const char* text = word.data();
    std::uint64_t bits;
    if (size >= 4) {
      bits = std::uint64_t{loadWord<std::uint32_t>(text)} << 32 | loadWord<std::uint32_t>(text + size - 4);
    } else {
      bits = static_cast<unsigned char>(text[0]) | static_cast<unsigned char>(text[size / 2]) << 8 |
             static_cast<unsigned char>(text[size - 1]) << 16;
    }
    bits = (bits ^ size * 0x9e3779b97f4a7c15ull) * 0xff51afd7ed558ccdull;
    return bits ^ (bits >> 32);
  }
  std::size_t slotOf(std::string_view word) const;
  void grow();

  std::vector<Slot> slots_;  // a power of two, at most half full
  std::size_t count_ = 0;
  WordEntry spare_;
};

}  // namespace tolva::highlight::lexers

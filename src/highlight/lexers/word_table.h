#pragma once
// A language's words and what the lexer knows about each: an open-addressing
// hash table over views of the language's constant word lists, built once
// and then only read. Looking a word up hashes its bytes once and compares
// it with the one or two entries its slot leads to.

#include <cstdint>
#include <string_view>
#include <vector>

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
  // The entry of `word`, or null.
  const WordEntry* find(std::string_view word) const;
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::string_view word;  // empty: a free slot
    WordEntry entry;
  };
  static std::uint64_t hash(std::string_view word);
  std::size_t slotOf(std::string_view word) const;
  void grow();

  std::vector<Slot> slots_;  // a power of two, at most half full
  std::size_t count_ = 0;
  WordEntry spare_;
};

}  // namespace tolva::highlight::lexers

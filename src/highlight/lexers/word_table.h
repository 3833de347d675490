#pragma once
// A language's words and what the lexer knows about each: a hash map over
// views of the language's constant word lists, built once and then only read.

#include <cstdint>
#include <string_view>
#include <unordered_map>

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
  // The entry of `word`, made with the defaults if it is new. The word's
  // bytes must outlive the table. The empty word is never stored.
  WordEntry& operator[](std::string_view word);
  // The entry of `word`, or null.
  const WordEntry* find(std::string_view word) const {
    const auto found = words_.find(word);
    return found == words_.end() ? nullptr : &found->second;
  }
  std::size_t size() const { return words_.size(); }

 private:
  std::unordered_map<std::string_view, WordEntry> words_;
  WordEntry spare_;
};

}  // namespace tolva::highlight::lexers

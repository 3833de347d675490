#include "highlight/lexers/word_table.h"

namespace tolva::highlight::lexers {

WordEntry& WordTable::operator[](std::string_view word) {
  // The empty word is never a word (find() answers null for it); what a
  // caller writes for it goes to a spare entry.
  if (word.empty()) return spare_ = WordEntry{};
  return words_[word];
}

}  // namespace tolva::highlight::lexers

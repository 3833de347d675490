#include "highlight/lexers/word_table.h"

namespace tolva::highlight::lexers {

WordTable::WordTable() : slots_(16) {}

// The slot that holds `word`, or the free slot where it would go.
std::size_t WordTable::slotOf(std::string_view word) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(hash(word)) & mask;
  while (!slots_[at].word.empty() && !sameShortText(slots_[at].word, word)) at = (at + 1) & mask;
  return at;
}

WordEntry& WordTable::operator[](std::string_view word) {
  // The empty word marks free slots and is never a word (find() answers
  // null for it); what a caller writes for it goes to a spare entry.
  if (word.empty()) return spare_ = WordEntry{};
  std::size_t at = slotOf(word);
  if (slots_[at].word.empty()) {
    if (2 * (count_ + 1) > slots_.size()) {
      grow();
      at = slotOf(word);
    }
    slots_[at] = {word, WordEntry{}};
    ++count_;
  }
  return slots_[at].entry;
}

void WordTable::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (!slot.word.empty()) slots_[slotOf(slot.word)] = slot;
  }
}

}  // namespace tolva::highlight::lexers

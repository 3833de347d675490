#pragma once
// Equality of short texts (language names, keywords) without a call: the
// highlighter compares such texts for every block and every word, where a
// call to the library's comparison costs more than the comparison itself.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolva::highlight {

// The `Word` (an unsigned integer) whose bytes start at `at`, read whatever
// their alignment.
template <class Word>
Word loadWord(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether `a` and `b` hold the same bytes. Texts of 4 to 16 bytes are
// compared as two pieces of 4 or 8 bytes that may overlap; others through
// the library.
inline bool sameShortText(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  if (size >= 4 && size <= 8) {
    return loadWord<std::uint32_t>(a.data()) == loadWord<std::uint32_t>(b.data()) &&
           loadWord<std::uint32_t>(a.data() + size - 4) == loadWord<std::uint32_t>(b.data() + size - 4);
  }
  if (size > 8 && size <= 16) {
    return loadWord<std::uint64_t>(a.data()) == loadWord<std::uint64_t>(b.data()) &&
           loadWord<std::uint64_t>(a.data() + size - 8) == loadWord<std::uint64_t>(b.data() + size - 8);
  }
  return a == b;
}

}  // namespace tolva::highlight

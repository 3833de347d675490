/*
 * Finds the width of a block's longest number once, in the constructor, and append() then pads
 * each number to it.
 */
#include "highlight/line_numbers.h"

#include <algorithm>
#include <charconv>

namespace tolva::highlight {
namespace {

std::size_t digitsOf(std::int64_t number) {
  char text[LineNumbers::kMaxWidth];
  return static_cast<std::size_t>(std::to_chars(text, text + sizeof text, number).ptr - text);
}

}  // namespace

LineNumbers::LineNumbers(std::int64_t start, std::size_t lineCount) : start_(start) {
  // Both ends are measured because a negative start can be the longer one: from -10, 11 lines end
  // at 0, and the width is 3.
  width_ = std::max(digitsOf(start), digitsOf(start + static_cast<std::int64_t>(lineCount) - 1));
}

void LineNumbers::append(std::string& out, std::size_t lineIndex) const {
  char number[kMaxWidth];
  const char* end =
      std::to_chars(number, number + sizeof number, start_ + static_cast<std::int64_t>(lineIndex)).ptr;
  const auto length = static_cast<std::size_t>(end - number);
  if (width_ > length) out.append(width_ - length, ' ');
  out.append(number, length);
}

}  // namespace tolva::highlight

#pragma once
// Line numbers of a highlighted block, right-aligned with spaces to the
// width of the largest one.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tolva::highlight {

class LineNumbers {
 public:
  // The longest text a number takes: an int64 with its sign.
  static constexpr std::size_t kMaxWidth = 20;

  // Numbers for `lineCount` lines, the first of which is `start`.
  LineNumbers(std::int64_t start, std::size_t lineCount);

  // Appends the number of the line at `lineIndex` (counted from 0), padded.
  void append(std::string& out, std::size_t lineIndex) const;

 private:
  std::int64_t start_;
  std::size_t width_ = 1;
};

}  // namespace tolva::highlight

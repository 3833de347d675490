#include "math/delimiter_search.h"

#include <algorithm>

#include "math/math_text.h"

namespace tolva::math {

namespace {

bool isLineBreak(char c) {
  return c == '\n' || c == '\r';
}

// The first backslash in [start, end) followed, still inside the range, by
// `closing`, with an even backslash run in front. With `endAtLineBreak` a
// line break ends the search; it is checked on the way rather than looked
// for first, so that a search costs only the bytes up to its result.
std::optional<std::size_t> findPair(std::string_view source, std::size_t start, std::size_t end, char closing,
                                    bool endAtLineBreak) {
  for (std::size_t pos = start; pos + 1 < end; ++pos) {
    if (endAtLineBreak && isLineBreak(source[pos])) return std::nullopt;
    if (source[pos] != '\\' || source[pos + 1] != closing) continue;
    if (hasEvenBackslashRun(source, pos)) return pos;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> findSingleDollarClose(std::string_view source, std::size_t start,
                                                 std::size_t stop) {
  const std::size_t end = std::min(stop, source.size());
  for (std::size_t pos = start; pos < end; ++pos) {
    if (isLineBreak(source[pos])) return std::nullopt;
    if (source[pos] != '$') continue;
    if (pos > 0 && source[pos - 1] == '$') continue;
    if (pos + 1 < source.size() && source[pos + 1] == '$') continue;
    if (hasEvenBackslashRun(source, pos)) return pos;
  }
  return std::nullopt;
}

std::optional<std::size_t> findBackslashClose(std::string_view source, std::size_t start, std::size_t stop,
                                              char closing) {
  return findPair(source, start, std::min(stop, source.size()), closing, true);
}

std::optional<std::size_t> findDoubleDollarPair(std::string_view source, std::size_t start,
                                                std::size_t stop) {
  const std::size_t end = std::min(stop, source.size());
  for (std::size_t pos = start; pos + 1 < end; ++pos) {
    if (source[pos] != '$' || source[pos + 1] != '$') continue;
    if (hasEvenBackslashRun(source, pos)) return pos;
  }
  return std::nullopt;
}

std::optional<std::size_t> findBackslashPair(std::string_view source, std::size_t start, std::size_t stop,
                                             char closing) {
  return findPair(source, start, std::min(stop, source.size()), closing, false);
}

}  // namespace tolva::math

#include "math/delimiter_search.h"

#include <algorithm>

#include "math/math_text.h"

namespace tolva::math {

namespace {

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// Clamps `stop` to the document and, when `endAtLineBreak`, to the first
// line break at or after `start`.
std::size_t searchEnd(std::string_view source, std::size_t start, std::size_t stop, bool endAtLineBreak) {
  stop = std::min(stop, source.size());
  if (!endAtLineBreak || start >= stop) return stop;
  for (std::size_t pos = start; pos < stop; ++pos) {
    if (isLineBreak(source[pos])) return pos;
  }
  return stop;
}

// The first backslash in [start, end) followed, still inside the range, by
// `closing`, with an even backslash run in front.
std::optional<std::size_t> findPair(std::string_view source, std::size_t start, std::size_t end,
                                    char closing) {
  for (std::size_t pos = start; pos + 1 < end; ++pos) {
    if (source[pos] != '\\' || source[pos + 1] != closing) continue;
    if (hasEvenBackslashRun(source, pos)) return pos;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> findSingleDollarClose(std::string_view source, std::size_t start,
                                                 std::size_t stop) {
  const std::size_t end = searchEnd(source, start, stop, true);
  for (std::size_t pos = start; pos < end; ++pos) {
    if (source[pos] != '$') continue;
    if (pos > 0 && source[pos - 1] == '$') continue;
    if (pos + 1 < source.size() && source[pos + 1] == '$') continue;
    if (hasEvenBackslashRun(source, pos)) return pos;
  }
  return std::nullopt;
}

std::optional<std::size_t> findBackslashClose(std::string_view source, std::size_t start,
                                              std::size_t stop, char closing) {
  return findPair(source, start, searchEnd(source, start, stop, true), closing);
}

std::optional<std::size_t> findDoubleDollarInLine(std::string_view source, std::size_t start,
                                                  std::size_t stop) {
  const std::size_t end = std::min(stop, source.size());
  for (std::size_t pos = start; pos + 1 < end; ++pos) {
    if (source[pos] != '$' || source[pos + 1] != '$') continue;
    if (hasEvenBackslashRun(source, pos)) return pos;
  }
  return std::nullopt;
}

std::optional<std::size_t> findBackslashPairInLine(std::string_view source, std::size_t start,
                                                   std::size_t stop, char closing) {
  return findPair(source, start, std::min(stop, source.size()), closing);
}

}  // namespace tolva::math

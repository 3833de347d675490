#include "highlight/glob_match.h"

#include <cstddef>
#include <optional>

namespace tolva::highlight {
namespace {

// Matches one byte against the set that starts at pattern[pos] == '['.
// Returns whether it matched and moves `pos` past the set; an unclosed
// bracket is taken literally.
std::optional<bool> matchSet(std::string_view pattern, std::size_t& pos, char c) {
  std::size_t i = pos + 1;
  bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negate) ++i;
  bool matched = false;
  bool first = true;
  for (; i < pattern.size() && (pattern[i] != ']' || first); first = false) {
    char low = pattern[i];
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      if (low <= c && c <= pattern[i + 2]) matched = true;
      i += 3;
    } else {
      if (low == c) matched = true;
      ++i;
    }
  }
  if (i >= pattern.size()) return std::nullopt;
  pos = i + 1;
  return matched != negate;
}

}  // namespace

bool globMatch(std::string_view pattern, std::string_view name) {
  // Most lexer patterns are "*.ext": a plain suffix test, which matters
  // because every code block in an unknown language tries them all.
  if (!pattern.empty() && pattern[0] == '*' && pattern.find_first_of("*?[", 1) == std::string_view::npos) {
    return name.ends_with(pattern.substr(1));
  }
  // Classic backtracking over the last star: O(pattern * name) at worst,
  // and both are short.
  std::size_t p = 0, n = 0;
  std::size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = ++p;
      starName = n;
      continue;
    }
    if (p < pattern.size()) {
      std::size_t next = p;
      bool ok = false;
      if (pattern[p] == '[') {
        if (auto set = matchSet(pattern, next, name[n])) {
          ok = *set;
        } else {
          ok = name[n] == '[';
          next = p + 1;
        }
      } else {
        ok = pattern[p] == '?' || pattern[p] == name[n];
        next = p + 1;
      }
      if (ok) {
        p = next;
        ++n;
        continue;
      }
    }
    if (starPattern == std::string_view::npos) return false;
    p = starPattern;
    n = ++starName;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace tolva::highlight

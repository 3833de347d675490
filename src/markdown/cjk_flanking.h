#pragma once
// Emphasis next to Chinese, Japanese and Korean text. CommonMark's flanking
// rules judge a delimiter run by the characters around it; in CJK prose,
// where words are not separated by spaces, "**마크다운(Markdown)**을" then
// keeps its asterisks (a run after punctuation and before a letter is not
// right-flanking). The CJK-friendly amendment to those rules also lets a
// run of "*" or "~" open and close where a CJK character stands on either
// side; "_" and runs between other characters are judged as before. With
// no code point of U+1100 or above around a run the answers are those of
// CommonMark.

#include <cstddef>
#include <string_view>

namespace tolva::markdown::detail {

struct Flanking {
  bool canOpen = false;
  bool canClose = false;
};

// Whether the run of `character` at [start, end) of `subject` may open and
// close emphasis under the amended rules.
Flanking cjkFriendlyFlanking(std::string_view subject, std::size_t start, std::size_t end, char character);

}  // namespace tolva::markdown::detail

#pragma once
// The start and end conditions of the seven kinds of HTML blocks.

#include <string_view>

namespace tolva::markdown::detail {

// The kind (1 to 7) whose start condition `text` (a line from its first
// non-blank byte) meets, or 0. Kind 7 cannot interrupt a paragraph, so it
// is not tried `afterParagraph` (an open paragraph, or one that would take
// the line lazily).
int htmlBlockStart(std::string_view text, bool afterParagraph);

// Whether `line` meets the end condition of kind `type` (1 to 5; kinds 6 and
// 7 end at a blank line).
bool htmlBlockEnds(int type, std::string_view line);

}  // namespace tolva::markdown::detail

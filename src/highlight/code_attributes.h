#pragma once
// The attribute list in braces after a fenced code block's language, e.g.
// "{linenos=table, hl_lines=[2, \"4-6\"], linenostart=10}".

#include <cstdint>
#include <string_view>
#include <vector>

namespace tolva::highlight {

enum class LineNumberStyle { none, inlined, table };

// An inclusive range of line positions counted from the block's first line (1).
struct LineRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

// The attributes that affect a code block; defaults when absent.
struct CodeBlockAttributes {
  bool noHighlight = false;  // "nohl" present
  LineNumberStyle lineNumbers = LineNumberStyle::none;
  std::int64_t lineNumberStart = 1;
  std::vector<LineRange> highlightedLines;
};

// Reads the attribute list that starts at `text` (with "{"). Keys are
// separated by spaces or commas; values are numbers, quoted strings,
// true/false, bare words or bracketed lists. A list that does not parse has
// no effect at all; unknown keys are ignored.
CodeBlockAttributes parseCodeBlockAttributes(std::string_view text);

}  // namespace tolva::highlight

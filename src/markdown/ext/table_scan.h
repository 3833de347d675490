#pragma once
// Line-level scanning for GFM tables: the delimiter row and cell splitting.
// Cells are reported as byte ranges of the row so that the caller can keep
// document offsets for the cell text.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tolva::markdown::ext {

enum class CellAlignment { none, left, center, right };

// Byte range [begin, end) of one cell's content within a row, with the
// surrounding spaces and tabs trimmed. "\|" stays in it as written.
struct CellRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Splits a table row (without its line break) at the pipes that no
// backslash precedes. A leading and a trailing pipe are optional and do not
// make empty cells of their own, so "|" holds no cell at all.
std::vector<CellRange> splitTableRow(std::string_view row);
// The same into `cells` (cleared first), so a caller splitting many rows
// can keep one buffer.
void splitTableRow(std::string_view row, std::vector<CellRange>& cells);

// Whether splitTableRow would find a cell in `row`, without splitting it.
bool rowHoldsCell(std::string_view row);

// Reads a delimiter row such as "| :-- | :-: | --: |": every cell is one or
// more hyphens with an optional colon at either end. Returns the alignment
// per column, or nothing when the row is not a delimiter row.
std::optional<std::vector<CellAlignment>> parseDelimiterRow(std::string_view row);

// The value of the style attribute for an alignment ("" for none).
std::string_view alignmentStyle(CellAlignment alignment);

}  // namespace tolva::markdown::ext

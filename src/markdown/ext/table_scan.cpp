#include "markdown/ext/table_scan.h"

#include "text/byte_search.h"

namespace tolva::markdown::ext {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

CellRange trimmed(std::string_view row, std::size_t begin, std::size_t end) {
  while (begin < end && isBlank(row[begin])) ++begin;
  while (end > begin && isBlank(row[end - 1])) --end;
  return {begin, end};
}

}  // namespace

std::vector<CellRange> splitTableRow(std::string_view row) {
  std::vector<CellRange> cells;
  splitTableRow(row, cells);
  return cells;
}

void splitTableRow(std::string_view row, std::vector<CellRange>& cells) {
  cells.clear();
  std::size_t pos = 0;
  while (pos < row.size() && isBlank(row[pos])) ++pos;
  if (pos < row.size() && row[pos] == '|') ++pos;
  std::size_t cellStart = pos;
  for (pos = text::findFirstOf<'|'>(row, pos); pos < row.size(); pos = text::findFirstOf<'|'>(row, pos + 1)) {
    // A pipe after a backslash is the cell's, even after an escaped
    // backslash: "\\|" does not end a cell (as GitHub's renderer reads it).
    // (No pipe is found at 0: a leading one was passed above.)
    if (row[pos - 1] != '\\') {
      cells.push_back(trimmed(row, cellStart, pos));
      cellStart = pos + 1;
    }
  }
  // Text after the last pipe is a cell; blanks only are not.
  const CellRange last = trimmed(row, cellStart, row.size());
  if (last.begin < last.end) cells.push_back(last);
}

bool rowHoldsCell(std::string_view row) {
  std::size_t pos = 0;
  while (pos < row.size() && isBlank(row[pos])) ++pos;
  if (pos < row.size() && row[pos] == '|') ++pos;
  // Any byte but a blank after that makes a cell: text is one, and a pipe
  // (which no backslash can precede here) ends one, empty or not.
  while (pos < row.size() && isBlank(row[pos])) ++pos;
  return pos < row.size();
}

std::optional<std::vector<CellAlignment>> parseDelimiterRow(std::string_view row) {
  // Most lines offered are prose: refuse them before allocating anything.
  bool hasHyphen = false;
  for (char c : row) {
    if (c == '-') {
      hasHyphen = true;
    } else if (c != '|' && c != ':' && !isBlank(c)) {
      return std::nullopt;
    }
  }
  if (!hasHyphen) return std::nullopt;
  const std::vector<CellRange> cells = splitTableRow(row);
  if (cells.empty()) return std::nullopt;
  std::vector<CellAlignment> alignments;
  alignments.reserve(cells.size());
  for (const CellRange& cell : cells) {
    std::string_view text = row.substr(cell.begin, cell.end - cell.begin);
    const bool left = !text.empty() && text.front() == ':';
    if (left) text.remove_prefix(1);
    const bool right = !text.empty() && text.back() == ':';
    if (right) text.remove_suffix(1);
    if (text.empty() || text.find_first_not_of('-') != std::string_view::npos) return std::nullopt;
    alignments.push_back(left && right ? CellAlignment::center
                         : left        ? CellAlignment::left
                         : right       ? CellAlignment::right
                                       : CellAlignment::none);
  }
  return alignments;
}

std::string_view alignmentStyle(CellAlignment alignment) {
  switch (alignment) {
    case CellAlignment::left:
      return "text-align:left";
    case CellAlignment::center:
      return "text-align:center";
    case CellAlignment::right:
      return "text-align:right";
    case CellAlignment::none:
      break;
  }
  return "";
}

}  // namespace tolva::markdown::ext

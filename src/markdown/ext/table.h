#pragma once
// GFM tables, read as GitHub's renderer reads them. A delimiter row whose
// cells are as many as those of the open paragraph's last line starts a
// table with that line as its header; the table goes on over the lines that
// hold a cell, until a blank line, a line that starts another block, or a
// line its containers do not match. The table keeps its rows as lines:
// each row's nodes are made only when it is written (a ChildMaker), so a
// table of a million rows never holds a million rows of nodes. Every cell
// is a block of its own whose inline text is the cell's bytes in the
// document (with "\|" still in it), so inline parsers stop at the end of
// the cell.

#include <cstddef>
#include <string_view>

#include "markdown/engine.h"
#include "markdown/ext/table_scan.h"
#include "markdown/node.h"

namespace tolva::markdown::ext {

// Node kinds: "Table" > "TableHead" / "TableBody" > "TableRow" > "TableCell".
// The head holds the header line and the body the body lines (no body when
// there are none); their rows are made from those lines as they are written.
NodeKind tableKind();
NodeKind tableHeadKind();
NodeKind tableBodyKind();
NodeKind tableRowKind();
NodeKind tableCellKind();

// The number of columns of a table, and the alignment of one.
std::size_t tableColumns(const Node& table);
CellAlignment columnAlignment(const Node& table, std::size_t column);

// What a cell is: in the header row or not, and its column's alignment.
struct TableCell {
  bool header = false;
  CellAlignment alignment = CellAlignment::none;
};
inline TableCell tableCell(const Node& cell) {
  return {(cell.kindValue & 0x100) != 0, static_cast<CellAlignment>(cell.kindValue & 0xFF)};
}
inline void setTableCell(Node& cell, TableCell value) {
  cell.kindValue = (value.header ? 0x100u : 0u) | static_cast<std::uint32_t>(value.alignment);
}

// True when `node` or one of its ancestors is a table cell.
bool isInsideTableCell(const Node& node);

class TableExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext

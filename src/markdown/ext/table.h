#pragma once
// GFM tables. A paragraph whose second (or later) line is a delimiter row
// with as many cells as the line before it becomes a table from that line
// before it on; the lines after it are body rows. Every cell is a block of
// its own whose inline text is the cell's bytes in the document (with "\|"
// still in it), so inline parsers stop at the end of the cell. The table,
// head, body and row nodes share one block record (nothing parses them).

#include <string_view>

#include "markdown/engine.h"
#include "markdown/node.h"

namespace tolva::markdown::ext {

// Node kinds: "Table" > "TableHead" / "TableBody" > "TableRow" > "TableCell".
// A cell's Node::flag is true in the header row and Node::number holds its
// CellAlignment.
NodeKind tableKind();
NodeKind tableHeadKind();
NodeKind tableBodyKind();
NodeKind tableRowKind();
NodeKind tableCellKind();

// True when `node` or one of its ancestors is a table cell.
bool isInsideTableCell(const Node& node);

class TableExtension : public Extension {
 public:
  void extend(Engine& engine) const override;
};

}  // namespace tolva::markdown::ext

#include "markdown/ext/table.h"

#include <memory>
#include <string>
#include <vector>

#include "markdown/ext/table_scan.h"

namespace tolva::markdown::ext {
namespace {

// After the core's link reference definitions, so a table may follow them.
constexpr int kTablePriority = priority::kLinkReferenceDefinitions + 100;
// The first of the bundled tree transformers: code spans in cells are
// finished before the autolinks look at the text.
constexpr int kCellCodeSpanPriority = 100;

std::string_view lineBytes(std::string_view source, const Segment& segment) {
  std::string_view line = source.substr(segment.start, segment.stop - segment.start);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// Columns by which a paragraph line is indented within its container. The
// engine stores paragraph lines without their leading blanks, so they are
// measured in the document text: the blanks before the line's text, less
// the optional space after a block quote marker, or, when the blanks start
// the line, less the content indentation of the enclosing list items.
int indentColumns(std::string_view source, const Segment& segment, const Node& paragraph) {
  std::size_t blanksStart = segment.start;
  while (blanksStart > 0 && (source[blanksStart - 1] == ' ' || source[blanksStart - 1] == '\t'))
    --blanksStart;
  const bool lineStart = blanksStart == 0 || source[blanksStart - 1] == '\n';
  std::size_t lineBegin = blanksStart;
  while (lineBegin > 0 && source[lineBegin - 1] != '\n') --lineBegin;
  int column = 0;
  int blanksColumn = 0;
  for (std::size_t i = lineBegin; i < segment.start; ++i) {
    if (i == blanksStart) blanksColumn = column;
    column = source[i] == '\t' ? column + 4 - column % 4 : column + 1;
  }
  if (blanksStart == segment.start) blanksColumn = column;
  int indent = column - blanksColumn;
  if (!lineStart && source[blanksStart - 1] == '>' && indent > 0) --indent;
  if (lineStart) {
    for (const Node* n = paragraph.parent; n != nullptr && n->kind != kinds::BlockQuote; n = n->parent) {
      if (n->kind == kinds::ListItem) indent -= n->block->markerOffset + n->block->padding;
    }
  }
  return indent;
}

// Each cell is a block of its own so that inline parsing stops at its end;
// its inline text is the cell's bytes in the document.
Node* newCell(Document& document, std::string_view text, TableCell what) {
  Node* cell = document.newBlock(tableCellKind(), nullptr);
  setTableCell(*cell, what);
  cell->block->open = false;
  cell->block->inlineContent = true;
  cell->block->hasInlineText = true;
  cell->block->inlineText = text;
  return cell;
}

// A block of the table that holds rows (`lines` of them), closed.
Node* newSection(Document& document, NodeKind kind, LineList lines) {
  Node* section = document.newBlock(kind, nullptr);
  section->block->open = false;
  section->block->lines = lines;
  return section;
}

// Identifies the row maker's buffer in the parse context.
constexpr char kCellsKey = 0;

// Makes the rows of a table's head or body from its lines, one per line,
// with exactly one cell per column: extra cells are dropped, missing ones
// left empty. A row shares its section's block record: nothing parses it.
class RowMaker final : public ChildMaker {
 public:
  Node* makeChild(const Node& section, std::size_t index, ParseContext& context) const override {
    const LineList& lines = section.block->lines;
    if (index >= lines.size()) return nullptr;
    Document& document = context.document();
    const std::string_view bytes = lineBytes(document.source(), lines[index]);
    std::vector<CellRange>& cells = context.state<std::vector<CellRange>>(&kCellsKey);
    splitTableRow(bytes, cells);
    const Node& table = *section.parent;
    const bool header = section.kind == tableHeadKind();
    Node* row = document.newNode(tableRowKind());
    row->block = section.block;
    const std::size_t columns = tableColumns(table);
    for (std::size_t column = 0; column < columns; ++column) {
      const CellRange range = column < cells.size() ? cells[column] : CellRange{};
      row->appendChild(newCell(document, bytes.substr(range.begin, range.end - range.begin),
                               {header, columnAlignment(table, column)}));
    }
    return row;
  }
};

class TableParagraphTransformer : public ParagraphTransformer {
 public:
  void transform(Node& paragraph, ParseContext& context) const override {
    LineList& lines = paragraph.block->lines;
    Document& document = context.document();
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto alignments = parseDelimiterRow(lineBytes(document.source(), lines[i]));
      if (!alignments) continue;
      // A delimiter row indented like code is paragraph text, as with a setext underline.
      if (indentColumns(document.source(), lines[i], paragraph) >= 4) continue;
      if (splitTableRow(lineBytes(document.source(), lines[i - 1])).size() != alignments->size()) return;

      Node* table = document.newBlock(tableKind(), nullptr);
      table->block->open = false;
      std::string columns;
      for (const CellAlignment alignment : *alignments) columns.push_back(static_cast<char>(alignment));
      table->literal = document.store(columns);
      LineList body = lines.split(i + 1);
      LineList head = lines.split(i - 1);
      head.resize(1);  // the header; the delimiter row goes
      table->appendChild(newSection(document, tableHeadKind(), head));
      if (!body.empty()) table->appendChild(newSection(document, tableBodyKind(), body));
      paragraph.insertAfter(table);
      if (lines.empty()) paragraph.unlink();
      return;
    }
  }
};

// Inside cells "\|" is how a pipe is written, in code spans too.
class CellCodeSpanTransformer : public TreeTransformer {
 public:
  Scope scope(ParseContext& /*context*/) const override { return Scope::EachPart; }

  // Part by part, cells are written a row at a time; on the whole-tree path
  // `root` is the document.
  void transform(Node& root, ParseContext& context) const override {
    if (root.kind == tableRowKind()) {
      if (rowHasEscapedPipe(root)) unescapePipes(root, context.document());
    } else if (root.parent == nullptr) {
      unescapePipes(root, context.document());
    }
  }

 private:
  static bool rowHasEscapedPipe(const Node& row) {
    for (const Node* cell = row.firstChild; cell != nullptr; cell = cell->next) {
      if (cell->block != nullptr && cell->block->inlineText.find("\\|") != std::string_view::npos)
        return true;
    }
    return false;
  }

  static void unescapePipes(Node& root, Document& doc) {
    for (Node* node = &root; node != nullptr; node = next(node, root)) {
      if (node->kind != kinds::CodeSpan || node->literal.find("\\|") == std::string_view::npos ||
          !isInsideTableCell(*node)) {
        continue;
      }
      std::string code;
      code.reserve(node->literal.size());
      for (std::size_t i = 0; i < node->literal.size(); ++i) {
        if (node->literal[i] == '\\' && i + 1 < node->literal.size() && node->literal[i + 1] == '|') continue;
        code.push_back(node->literal[i]);
      }
      node->literal = doc.store(code);
    }
  }

  // Pre-order successor of `node` within `root`.
  static Node* next(Node* node, Node& root) {
    if (node->firstChild) return node->firstChild;
    while (node != &root) {
      if (node->next) return node->next;
      node = node->parent;
    }
    return nullptr;
  }
};

WalkStatus renderTable(RenderContext& context, const Node&, bool entering) {
  context.out() += entering ? "<table>\n" : "</table>\n";
  return WalkStatus::Continue;
}

WalkStatus renderHead(RenderContext& context, const Node&, bool entering) {
  context.out() += entering ? "<thead>\n" : "</thead>\n";
  return WalkStatus::Continue;
}

WalkStatus renderBody(RenderContext& context, const Node&, bool entering) {
  context.out() += entering ? "<tbody>\n" : "</tbody>\n";
  return WalkStatus::Continue;
}

WalkStatus renderRow(RenderContext& context, const Node&, bool entering) {
  context.out() += entering ? "<tr>\n" : "</tr>\n";
  return WalkStatus::Continue;
}

WalkStatus renderCell(RenderContext& context, const Node& node, bool entering) {
  std::string& out = context.out();
  const TableCell cell = tableCell(node);
  const std::string_view tag = cell.header ? "th" : "td";
  if (!entering) {
    out += "</";
    out += tag;
    out += ">\n";
    return WalkStatus::Continue;
  }
  out += '<';
  out += tag;
  const std::string_view style = alignmentStyle(cell.alignment);
  if (!style.empty()) {
    out += " style=\"";
    out += style;
    out += '"';
  }
  out += '>';
  return WalkStatus::Continue;
}

}  // namespace

NodeKind tableKind() {
  static const NodeKind kind = nodeKind("Table");
  return kind;
}
NodeKind tableHeadKind() {
  static const NodeKind kind = nodeKind("TableHead");
  return kind;
}
NodeKind tableBodyKind() {
  static const NodeKind kind = nodeKind("TableBody");
  return kind;
}
NodeKind tableRowKind() {
  static const NodeKind kind = nodeKind("TableRow");
  return kind;
}
NodeKind tableCellKind() {
  static const NodeKind kind = nodeKind("TableCell");
  return kind;
}

std::size_t tableColumns(const Node& table) {
  return table.literal.size();
}

CellAlignment columnAlignment(const Node& table, std::size_t column) {
  return static_cast<CellAlignment>(table.literal[column]);
}

bool isInsideTableCell(const Node& node) {
  const NodeKind cell = tableCellKind();
  for (const Node* n = &node; n != nullptr; n = n->parent) {
    if (n->kind == cell) return true;
  }
  return false;
}

void TableExtension::extend(Engine& engine) const {
  engine.addParagraphTransformer(std::make_shared<TableParagraphTransformer>(), kTablePriority);
  engine.addTreeTransformer(std::make_shared<CellCodeSpanTransformer>(), kCellCodeSpanPriority);
  auto rows = std::make_shared<RowMaker>();
  engine.setChildMaker(tableHeadKind(), rows);
  engine.setChildMaker(tableBodyKind(), rows);
  engine.addRenderFunction(tableKind(), renderTable, priority::kExtensionRender);
  engine.addRenderFunction(tableHeadKind(), renderHead, priority::kExtensionRender);
  engine.addRenderFunction(tableBodyKind(), renderBody, priority::kExtensionRender);
  engine.addRenderFunction(tableRowKind(), renderRow, priority::kExtensionRender);
  engine.addRenderFunction(tableCellKind(), renderCell, priority::kExtensionRender);
}

}  // namespace tolva::markdown::ext

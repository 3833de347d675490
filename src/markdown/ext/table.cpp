#include "markdown/ext/table.h"

#include <memory>
#include <string>
#include <vector>

#include "markdown/ext/table_scan.h"

namespace tolva::markdown::ext {
namespace {

// After the core's link reference definitions (100), so a table may follow them.
constexpr int kTablePriority = 200;

// Identifies the tables' per-conversion state in the parse context.
constexpr char kStateKey = 0;

// The tables made in one conversion whose rows hold "\\|", so that the
// pass over code spans visits only them.
struct TableState {
  std::vector<Node*> tablesWithEscapedPipes;  // in document order
  std::size_t done = 0;                       // those handled so far
};

// The ancestor of `node` just below the document root; null when the node
// is no longer in the tree.
const Node* topLevelBlock(const Node* node) {
  while (node->parent != nullptr && node->parent->parent != nullptr) node = node->parent;
  return node->parent != nullptr ? node : nullptr;
}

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
Node* newCell(Document& document, std::string_view text, CellAlignment alignment, bool header) {
  Node* cell = document.newBlock(tableCellKind(), nullptr);
  cell->flag = header;
  cell->number = static_cast<std::int32_t>(alignment);
  cell->block->open = false;
  cell->block->inlineContent = true;
  cell->block->hasInlineText = true;
  cell->block->inlineText = text;
  return cell;
}

// The table, its head, body and rows only hold other blocks and are never
// parsed, so they share one block record: tables are many nodes, and this
// keeps their memory close to that of the paragraph they replace.
Node* newContainer(Document& document, NodeKind kind, BlockData* shared) {
  Node* node = document.newNode(kind);
  node->block = shared;
  return node;
}

// A row with exactly one cell per column: extra cells are dropped, missing ones left empty.
Node* newRow(Document& document, const Segment& line, const std::vector<CellAlignment>& alignments,
             bool header, BlockData* shared) {
  const std::string_view bytes = lineBytes(document.source(), line);
  const std::vector<CellRange> cells = splitTableRow(bytes);
  Node* row = newContainer(document, tableRowKind(), shared);
  for (std::size_t column = 0; column < alignments.size(); ++column) {
    const CellRange range = column < cells.size() ? cells[column] : CellRange{};
    row->appendChild(
        newCell(document, bytes.substr(range.begin, range.end - range.begin), alignments[column], header));
  }
  return row;
}

class TableParagraphTransformer : public ParagraphTransformer {
 public:
  void transform(Node& paragraph, ParseContext& context) const override {
    std::vector<Segment>& lines = paragraph.block->lines;
    Document& document = context.document();
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto alignments = parseDelimiterRow(lineBytes(document.source(), lines[i]));
      if (!alignments) continue;
      // A delimiter row indented like code is paragraph text, as with a setext underline.
      if (indentColumns(document.source(), lines[i], paragraph) >= 4) continue;
      if (splitTableRow(lineBytes(document.source(), lines[i - 1])).size() != alignments->size()) return;

      Node* table = document.newBlock(tableKind(), nullptr);
      BlockData* shared = table->block;
      shared->open = false;
      Node* head = newContainer(document, tableHeadKind(), shared);
      head->appendChild(newRow(document, lines[i - 1], *alignments, true, shared));
      table->appendChild(head);
      if (i + 1 < lines.size()) {
        Node* body = newContainer(document, tableBodyKind(), shared);
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
          body->appendChild(newRow(document, lines[j], *alignments, false, shared));
        }
        table->appendChild(body);
      }
      paragraph.insertAfter(table);
      for (std::size_t j = i - 1; j < lines.size(); ++j) {
        if (lineBytes(document.source(), lines[j]).find("\\|") != std::string_view::npos) {
          context.state<TableState>(&kStateKey).tablesWithEscapedPipes.push_back(table);
          break;
        }
      }
      lines.resize(i - 1);
      if (lines.empty()) paragraph.unlink();
      return;
    }
  }
};

// Inside cells "\|" is how a pipe is written, in code spans too.
class CellCodeSpanTransformer : public TreeTransformer {
 public:
  Scope scope(ParseContext& /*context*/) const override { return Scope::EachTopLevelBlock; }

  // `root` is the document or one top-level block; the tables of earlier
  // blocks are done already, so the walk resumes where it stopped.
  void transform(Node& root, ParseContext& context) const override {
    TableState& state = context.state<TableState>(&kStateKey);
    const bool wholeDocument = root.parent == nullptr;
    for (; state.done < state.tablesWithEscapedPipes.size(); ++state.done) {
      Node* table = state.tablesWithEscapedPipes[state.done];
      const Node* top = topLevelBlock(table);
      if (top == nullptr) continue;
      if (!wholeDocument && top != &root) break;
      unescapePipes(*table, context.document());
    }
  }

 private:
  static void unescapePipes(Node& table, Document& doc) {
    for (Node* node = &table; node != nullptr; node = next(node, table)) {
      if (node->kind != kinds::CodeSpan || node->literal.find("\\|") == std::string_view::npos) continue;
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
  const std::string_view tag = node.flag ? "th" : "td";
  if (!entering) {
    out += "</";
    out += tag;
    out += ">\n";
    return WalkStatus::Continue;
  }
  out += '<';
  out += tag;
  const std::string_view style = alignmentStyle(static_cast<CellAlignment>(node.number));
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

bool isInsideTableCell(const Node& node) {
  const NodeKind cell = tableCellKind();
  for (const Node* n = &node; n != nullptr; n = n->parent) {
    if (n->kind == cell) return true;
  }
  return false;
}

void TableExtension::extend(Engine& engine) const {
  engine.addParagraphTransformer(std::make_shared<TableParagraphTransformer>(), kTablePriority);
  engine.addTreeTransformer(std::make_shared<CellCodeSpanTransformer>(), 100);
  engine.addRenderFunction(tableKind(), renderTable, 500);
  engine.addRenderFunction(tableHeadKind(), renderHead, 500);
  engine.addRenderFunction(tableBodyKind(), renderBody, 500);
  engine.addRenderFunction(tableRowKind(), renderRow, 500);
  engine.addRenderFunction(tableCellKind(), renderCell, 500);
}

}  // namespace tolva::markdown::ext

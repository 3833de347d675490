#include "markdown/ext/table.h"

#include <memory>
#include <string>
#include <vector>

#include "markdown/ext/table_scan.h"
#include "markdown/priorities.h"

namespace tolva::markdown::ext {
namespace {

// After the core's block parsers that share its trigger bytes ("-" starts
// setext underlines, thematic breaks and list items first), before the
// paragraph.
constexpr int kTablePriority = priority::kParagraph - 50;

std::string_view lineBytes(std::string_view source, const Segment& segment) {
  std::string_view line = source.substr(segment.start, segment.stop - segment.start);
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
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

// A table starts on a delimiter row whose cells are as many as those of the
// open paragraph's last line, which becomes its header; the lines before it
// stay a paragraph. It takes every later line that holds a cell, as long as
// no other block starts on it (any block may, a paragraph's rules apart),
// and no lazy line: as GitHub's renderer does.
class TableParser final : public BlockParser {
 public:
  std::string_view triggers() const override { return "|-:"; }

  BlockOpenResult open(Node& /*parent*/, Reader& reader, ParseContext& context) const override {
    Node* paragraph = context.paragraphToInterrupt();
    if (paragraph == nullptr || paragraph->block->lines.empty()) return {};
    Document& document = context.document();
    const auto line = reader.peekLine();
    if (!line || context.blockOffset() < 0) return {};
    std::string_view delimiter = line->bytes.substr(static_cast<std::size_t>(context.blockOffset()));
    if (!delimiter.empty() && delimiter.back() == '\n') delimiter.remove_suffix(1);
    const auto alignments = parseDelimiterRow(delimiter);
    if (!alignments) return {};
    LineList& lines = paragraph->block->lines;
    if (splitTableRow(lineBytes(document.source(), lines.back())).size() != alignments->size()) return {};

    Node* table = document.newBlock(tableKind(), this);
    std::string columns;
    for (const CellAlignment alignment : *alignments) columns.push_back(static_cast<char>(alignment));
    table->literal = document.store(columns);
    table->block->lines.push_back(lines.back());
    lines.pop_back();
    reader.advanceLine();
    return {table, BlockState::NoChildren};
  }

  BlockState continueBlock(Node& table, Reader& reader, ParseContext& context) const override {
    const Reader::Indentation indentation = reader.indentation();
    if (indentation.blank) return BlockState::None;
    reader.skipBlanks();
    const auto line = reader.peekLine();
    if (!line || !rowHoldsCell(lineBytes(context.document().source(), line->segment))) {
      return BlockState::None;
    }
    table.block->lines.push_back(line->segment);
    reader.advanceLine();
    return BlockState::Continue | BlockState::NoChildren;
  }

  // The header line goes to the head, the others to the body.
  void close(Node& table, ParseContext& context) const override {
    // The table began on its delimiter row; its header is the line before.
    --table.block->startLine;
    Document& document = context.document();
    LineList& lines = table.block->lines;
    LineList body = lines.split(1);
    table.appendChild(newSection(document, tableHeadKind(), lines));
    if (!body.empty()) table.appendChild(newSection(document, tableBodyKind(), body));
    lines = LineList();
  }

  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
  bool yieldsToNewBlocks() const override { return true; }
};

// Inside cells "\|" is how a pipe is written, also in what keeps its text
// as written (code spans, autolinks, raw HTML).
class CellCodeSpanTransformer : public TreeTransformer {
 public:
  CellCodeSpanTransformer() : rowKind_(tableRowKind()) {}

  Scope scope(ParseContext& /*context*/) const override { return Scope::EachPart; }
  // Part by part, cells are written a row at a time.
  std::span<const NodeKind> partKinds() const override { return {&rowKind_, 1}; }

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

  // The nodes that keep their text as written: code spans, autolinks (bare
  // ones included) and raw HTML.
  static void unescapePipes(Node& root, Document& doc) {
    for (Node* node = &root; node != nullptr; node = next(node, root)) {
      const bool raw =
          node->kind == kinds::CodeSpan || node->kind == kinds::AutoLink || node->kind == kinds::RawHtml;
      if (!raw || !isInsideTableCell(*node)) continue;
      node->literal = withoutEscapedPipes(node->literal, doc);
      if (node->kind == kinds::AutoLink) node->extra = withoutEscapedPipes(node->extra, doc);
    }
  }

  static std::string_view withoutEscapedPipes(std::string_view text, Document& doc) {
    if (text.find("\\|") == std::string_view::npos) return text;
    std::string unescaped;
    unescaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '|') continue;
      unescaped.push_back(text[i]);
    }
    return doc.store(unescaped);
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

  NodeKind rowKind_;
};

// Inside cells a "\\|" is a "|" before anything else is read, as GitHub's
// renderer reads cells: after an escaped backslash too, so "\\\\|" shows
// "|" where the backslash escapes would show "\\|". (A lone "\\|" is an
// escaped pipe anyway, and code spans are mended below.)
class CellPipeParser final : public InlineParser {
 public:
  std::string_view triggers() const override { return "\\"; }
  // "\\\\|".
  std::string_view bytesAfter(char /*trigger*/) const override { return "\\"; }
  Node* parse(Node& parent, Reader& reader, ParseContext& context) const override {
    if (parent.kind != tableCellKind() || !reader.source().substr(reader.offset()).starts_with("\\\\|")) {
      return nullptr;
    }
    reader.advance(3);
    Node* text = context.document().newNode(kinds::Text);
    text->literal = "|";
    text->keepApart = true;
    return text;
  }
};

WalkStatus renderTable(RenderContext& context, const Node&, bool entering) {
  if (entering) context.ensureNewline();  // in a tight list item, after "<li>"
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

// The tags of a cell, whole: cells are many, and one append each is quicker.
std::string_view cellOpening(const TableCell cell) {
  static constexpr std::string_view kHeader[] = {"<th>", "<th style=\"text-align:left\">",
                                                 "<th style=\"text-align:center\">",
                                                 "<th style=\"text-align:right\">"};
  static constexpr std::string_view kData[] = {"<td>", "<td style=\"text-align:left\">",
                                               "<td style=\"text-align:center\">",
                                               "<td style=\"text-align:right\">"};
  const auto index = static_cast<std::size_t>(cell.alignment);
  return cell.header ? kHeader[index] : kData[index];
}

WalkStatus renderCell(RenderContext& context, const Node& node, bool entering) {
  const TableCell cell = tableCell(node);
  if (!entering) {
    context.out() += cell.header ? std::string_view("</th>\n") : std::string_view("</td>\n");
  } else {
    context.out() += cellOpening(cell);
  }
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
  engine.addBlockParser(std::make_shared<TableParser>(), kTablePriority);
  engine.addInlineParser(std::make_shared<CellPipeParser>(), priority::kCodeSpan);
  engine.addTreeTransformer(std::make_shared<CellCodeSpanTransformer>(), priority::kCellCodeSpans);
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

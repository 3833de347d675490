/*
 * Checks how a table row is cut into cells, how a delimiter row yields column alignments, and what
 * style text an alignment gives. The rows are bare strings, so no engine or document takes part.
 * Cell ranges are byte offsets into the row, which cellTexts turns into strings for comparison.
 * rowHoldsCell is run on the rows that splitTableRow gets, because the two must agree on whether a
 * row has a cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/ext/table_scan.h"

namespace tolva::markdown::ext {
namespace {

// The ranges have an exclusive end and point into this row, so the texts are copied out while it
// is alive.
std::vector<std::string> cellTexts(std::string_view row) {
  std::vector<std::string> texts;
  for (const CellRange& cell : splitTableRow(row))
    texts.emplace_back(row.substr(cell.begin, cell.end - cell.begin));
  return texts;
}

TEST(TableScan, SplitsRowsAtUnescapedPipes) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"| foo | bar |", {"foo", "bar"}},
      {"foo | bar", {"foo", "bar"}},
      {"|foo|bar", {"foo", "bar"}},
      {"| f\\|oo  |", {"f\\|oo"}},
      {"| b `\\|` az |", {"b `\\|` az"}},
      {"| a \\\\| b |", {"a \\\\| b"}},  // a backslash before the pipe keeps it, escaped or not
      {"| $a \\| b$ | c |", {"$a \\| b$", "c"}},
      {"|  |  |", {"", ""}},
      {"| a |   ", {"a"}},
      {"a", {"a"}},
      {"| trailing backslash \\", {"trailing backslash \\"}},
      {"|", {}},  // a lone pipe holds no cell
      {"| ", {}},
      {"||", {""}},
  };
  for (const auto& [row, cells] : cases) {
    EXPECT_EQ(cellTexts(row), cells) << row;
    EXPECT_EQ(rowHoldsCell(row), !cells.empty()) << row;
  }
  // Pipes in every place of a longer row (the search goes sixteen bytes at a time).
  for (std::size_t at = 0; at < 40; ++at) {
    std::string row(40, 'x');
    row[at] = '|';
    const std::vector<std::string> cells = cellTexts(row);
    const std::string before = row.substr(0, at);
    const std::string after = row.substr(at + 1);
    // A pipe at either end is a border. At 0 the row has one cell of 39 bytes, at 5 it has cells
    // of 5 and 34, and at 39 the empty text behind the pipe is pushed and then dropped by the
    // resize.
    std::vector<std::string> expected;
    if (!before.empty()) expected.push_back(before);
    if (!after.empty() || !before.empty()) expected.push_back(after);
    if (after.empty()) expected.resize(before.empty() ? 0 : 1);
    EXPECT_EQ(cells, expected) << at;
  }
  for (const std::string row : {"", "   ", "\t|\t", " | ", "|\\", " a", "  ||", "\\|"}) {
    EXPECT_EQ(rowHoldsCell(row), !splitTableRow(row).empty()) << row;
  }
}

TEST(TableScan, DelimiterRows) {
  using A = CellAlignment;
  const std::pair<std::string, std::vector<A>> tables[] = {
      {"| --- | --- |", {A::none, A::none}},
      {":-: | -----------:", {A::center, A::right}},
      {"|:--|--:|:-:|-|", {A::left, A::right, A::center, A::none}},
      {"  | :--- |  ", {A::left}},
  };
  for (const auto& [row, alignments] : tables) {
    const auto parsed = parseDelimiterRow(row);
    ASSERT_TRUE(parsed.has_value()) << row;
    EXPECT_EQ(*parsed, alignments) << row;
  }
  // One bad cell refuses the whole row: no dash, a gap or colon between dashes, or an empty cell.
  for (std::string row : {"", "|", "| :: |", "| - - |", "| --- | abc |", "| -:- |", "| --- || --- |"}) {
    EXPECT_FALSE(parseDelimiterRow(row).has_value()) << row;
  }
}

TEST(TableScan, AlignmentStyles) {
  EXPECT_EQ(alignmentStyle(CellAlignment::left), "text-align:left");
  EXPECT_EQ(alignmentStyle(CellAlignment::center), "text-align:center");
  EXPECT_EQ(alignmentStyle(CellAlignment::right), "text-align:right");
  EXPECT_EQ(alignmentStyle(CellAlignment::none), "");
}

}  // namespace
}  // namespace tolva::markdown::ext

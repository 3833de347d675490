// Reading the attribute list of a fenced code block.

#include "highlight/code_attributes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolva::highlight {
namespace {

// One input and what parsing it must give. A list that sets nothing, malformed or not, gives
// false, none, 1 and no ranges, so a row with just these values shows that its text changed
// nothing.
struct Expectation {
  std::string_view text;
  bool noHighlight;
  LineNumberStyle lineNumbers;
  std::int64_t start;
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
};

TEST(CodeAttributes, Table) {
  using L = LineNumberStyle;
  // In an hl_lines array a number n is the range n to n and a string such as "3-5" is 3 to 5. An
  // element of another form is skipped while the rest still count, so [1, "3-5", "x", [2], 7]
  // keeps three ranges. The same kind of string outside an array gives none. A very large start is
  // capped, 1e30 to 10^15, and a quoted start leaves the 1 in place.
  const Expectation cases[] = {
      {"{}", false, L::none, 1, {}},
      {"{nohl}", true, L::none, 1, {}},
      {"{ nohl=false }", true, L::none, 1, {}},  // presence is what counts
      {"{linenos=true}", false, L::inlined, 1, {}},
      {"{linenos=false}", false, L::none, 1, {}},
      {"{linenos=table}", false, L::table, 1, {}},
      {"{linenos=\"table\"}", false, L::table, 1, {}},
      {"{linenos=inline}", false, L::inlined, 1, {}},
      {"{linenos=other}", false, L::inlined, 1, {}},
      {"{linenos=1}", false, L::none, 1, {}},  // a number is not one of the accepted values
      {"{linenostart=42}", false, L::none, 42, {}},
      {"{linenostart=-3}", false, L::none, -3, {}},
      {"{linenostart=\"7\"}", false, L::none, 1, {}},
      {"{linenostart=1e30}", false, L::none, 1000000000000000, {}},
      {"{hl_lines=[1, \"3-5\", \"x\", [2], 7]}", false, L::none, 1, {{1, 1}, {3, 5}, {7, 7}}},
      {"{hl_lines=[2 4-6]}", false, L::none, 1, {{2, 2}, {4, 6}}},
      {"{hl_lines=\"1-2\"}", false, L::none, 1, {}},
      {"{#id .cls linenos=table, linenostart=5 hl_style=\"x\"}", false, L::table, 5, {}},
      {"{linenos=table} trailing text", false, L::table, 1, {}},
      // Malformed lists change nothing at all.
      {"{linenos=table", false, L::none, 1, {}},
      {"{linenos=table nohl=}", false, L::none, 1, {}},
      {"{hl_lines=[1,2}", false, L::none, 1, {}},
      {"{\"nohl\"}", false, L::none, 1, {}},
      {"{linenos=[[[[[[[[[[1]]]]]]]]]]}", false, L::none, 1, {}},
      {"nohl", false, L::none, 1, {}},
  };
  for (const Expectation& c : cases) {
    const CodeBlockAttributes attributes = parseCodeBlockAttributes(c.text);
    EXPECT_EQ(attributes.noHighlight, c.noHighlight) << c.text;
    EXPECT_EQ(attributes.lineNumbers, c.lineNumbers) << c.text;
    EXPECT_EQ(attributes.lineNumberStart, c.start) << c.text;
    // Copied into pairs so that one comparison covers the count, the order and both ends of the
    // ranges.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const LineRange& range : attributes.highlightedLines) ranges.emplace_back(range.first, range.last);
    EXPECT_EQ(ranges, c.ranges) << c.text;
  }
}

}  // namespace
}  // namespace tolva::highlight

#pragma once
// MathBlockParser: display blocks fenced by "$$" lines, written like fenced
// code. The opening line starts with "$$" (after at most three columns of
// indentation) and holds no other "$$"; the block ends at the first later
// line that ends with an unescaped "$$", or with its container.

#include <string_view>

#include "markdown/block_parser.h"
#include "markdown/node.h"
#include "markdown/parse_context.h"
#include "markdown/priorities.h"
#include "markdown/reader.h"

namespace tolva::math {

// Engine priority of MathBlockParser: after block quotes, before HTML blocks.
inline constexpr int kMathBlockParserPriority = markdown::priority::kBlockQuote + 50;

class MathBlockParser : public markdown::BlockParser {
 public:
  // "$".
  std::string_view triggers() const override;
  // A mathBlockNode (NoChildren) for a "$$" line without a second "$$";
  // the text after the opening "$$", when not blank, is its first line.
  markdown::BlockOpenResult open(markdown::Node& parent, markdown::Reader& reader,
                                 markdown::ParseContext& context) const override;
  // Close (taking the whole line) for a line ending with an unescaped "$$",
  // keeping the text before it when not blank; otherwise the line is content.
  markdown::BlockState continueBlock(markdown::Node& node, markdown::Reader& reader,
                                     markdown::ParseContext& context) const override;
  // Nothing to finish: the lines are the TeX.
  void close(markdown::Node& node, markdown::ParseContext& context) const override;
  bool canInterruptParagraph() const override { return true; }
  bool canAcceptIndentedLine() const override { return false; }
};

}  // namespace tolva::math

#pragma once
// GitHub's own math forms, beside the dollar and backslash forms: a fenced
// code block whose info string is "math" is a display formula, and a code
// span right between two dollars ("$`x^2`$") an inline one. Both become the
// math nodes the other forms make, so they are written as the same math
// spans.

#include <cstddef>
#include <span>

#include "markdown/block_parser.h"
#include "markdown/node.h"
#include "markdown/parse_context.h"
#include "markdown/reader.h"

namespace tolva::math {

// "$`...`$" at `dollar` (the reader's position, a "$" followed by a
// backtick): a code span (CommonMark's rules: the next run of as many
// backticks closes it; line breaks become spaces, one space is stripped from
// each end) with a "$" right after it. An inline mathNode holding the span's content, with
// the reader past the closing "$"; nullptr, the reader untouched, when the
// span does not close or no "$" follows it (it is then an ordinary code span).
markdown::Node* parseDollarCodeMath(markdown::Reader& reader, markdown::ParseContext& context,
                                    std::size_t dollar);

// Turns fenced code blocks whose info string's first word is "math" into
// display math blocks (their content is the TeX); other blocks are left.
class MathFenceTransformer : public markdown::TreeTransformer {
 public:
  Scope scope(markdown::ParseContext&) const override { return Scope::EachPart; }
  std::span<const markdown::NodeKind> partKinds() const override;
  void transform(markdown::Node& root, markdown::ParseContext& context) const override;
};

}  // namespace tolva::math

#pragma once
// MathParser: the inline parser for "$...$", "$$...$$", "\(...\)", "\[...\]"
// and GitHub's "$`...`$" (math/github_math.h). "$...$" needs content that
// looks like math (prices stay text); the other forms need content that is
// not blank. The display forms may run over later lines of the same inline
// text, the inline forms stay on one line. The engine offers only unescaped
// "$" and backslashes.

#include <cstddef>
#include <optional>
#include <string_view>

#include "markdown/inline_parser.h"
#include "markdown/node.h"
#include "markdown/parse_context.h"
#include "markdown/priorities.h"
#include "markdown/reader.h"

namespace tolva::math {

// Engine priority of MathParser: after code spans, before links.
inline constexpr int kMathParserPriority = markdown::priority::kCodeSpan + 50;

class MathParser : public markdown::InlineParser {
 public:
  // "$" and backslash.
  std::string_view triggers() const override;
  // A mathNode with the reader just past the closing delimiter, or nullptr
  // with the reader where it was.
  markdown::Node* parse(markdown::Node& parent, markdown::Reader& reader,
                        markdown::ParseContext& context) const override;
};

// The steps of MathParser::parse. Offsets are into reader.source(), the
// inline text being parsed; every step that finds nothing leaves the reader
// where it was.

// "$...$" or "$$...$$" opening at `dollar` (the reader's position).
markdown::Node* parseDollarMath(markdown::Reader& reader, markdown::ParseContext& context,
                                std::size_t dollar);

// "\(...\)" (closing ')', display false) or "\[...\]" (closing ']', display
// true) opening at `backslash` (the reader's position).
markdown::Node* parseBackslashMath(markdown::Reader& reader, markdown::ParseContext& context,
                                   std::size_t backslash, char closing, bool display);

// The first "$" of the "$$" closing the "$$" at the reader: searched in the
// rest of the opening line and then each later line of the inline text. The
// reader is not moved.
std::optional<std::size_t> findDoubleDollarCloseInBlock(const markdown::Reader& reader);

// The backslash of the pair "\" + `closing` closing the pair at the reader,
// searched like findDoubleDollarCloseInBlock.
std::optional<std::size_t> findBackslashCloseInBlock(const markdown::Reader& reader, char closing);

// Inside a table cell (`parent` or an ancestor is one) every "\|" in the
// node's TeX becomes "|"; elsewhere the node is returned unchanged.
markdown::Node* normalizeTableCellMath(const markdown::Node& parent, markdown::Node* node,
                                       markdown::Document& document);

}  // namespace tolva::math

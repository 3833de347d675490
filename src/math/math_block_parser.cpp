#include "math/math_block_parser.h"

#include "math/math_nodes.h"
#include "math/math_text.h"

namespace tolva::math {

namespace {

// A line's end without these six bytes only; the Unicode white space of the
// blank test does not apply here.
std::string_view trimLineEnd(std::string_view line) {
  while (!line.empty() && std::string_view(" \t\n\v\f\r").find(line.back()) != std::string_view::npos) {
    line.remove_suffix(1);
  }
  return line;
}

// Takes the rest of the line, line break excepted, so that nothing of it is
// parsed again; at the end of the document that is everything.
void consumeLine(markdown::Reader& reader, std::string_view lineBytes) {
  std::size_t length = lineBytes.size();
  if (length > 0 && lineBytes.back() == '\n') --length;
  reader.advance(length);
}

}  // namespace

std::string_view MathBlockParser::triggers() const {
  return "$";
}

markdown::BlockOpenResult MathBlockParser::open(markdown::Node&, markdown::Reader& reader,
                                                markdown::ParseContext& context) const {
  const std::optional<markdown::Reader::Line> line = reader.peekLine();
  const int offset = context.blockOffset();
  if (!line || offset < 0) return {};
  const std::string_view bytes = line->bytes;
  const auto o = static_cast<std::size_t>(offset);
  if (bytes.size() < o + 2 || bytes[o] != '$' || bytes[o + 1] != '$') return {};
  const std::string_view rest = bytes.substr(o + 2);
  // "$$x$$" is a one-line formula of a paragraph, whether escaped or not.
  if (rest.find("$$") != std::string_view::npos) return {};

  markdown::Node* node = newMathBlockNode(context.document(), this);
  if (!isBlankMath(rest)) {
    const std::size_t restStart = reader.offset() + o + 2;
    node->block->lines.push_back(markdown::Segment{restStart, line->segment.stop, 0, false});
  }
  consumeLine(reader, bytes);
  return {node, markdown::BlockState::NoChildren};
}

markdown::BlockState MathBlockParser::continueBlock(markdown::Node& node, markdown::Reader& reader,
                                                    markdown::ParseContext&) const {
  const std::optional<markdown::Reader::Line> line = reader.peekLine();
  if (!line) return markdown::BlockState::Close;
  const std::string_view trimmed = trimLineEnd(line->bytes);
  const std::size_t lineStart = reader.offset();
  if (trimmed.size() >= 2 && trimmed.substr(trimmed.size() - 2) == "$$" &&
      hasEvenBackslashRun(reader.source(), lineStart + trimmed.size() - 2, lineStart)) {
    const std::string_view before = trimmed.substr(0, trimmed.size() - 2);
    if (!isBlankMath(before)) {
      node.block->lines.push_back(markdown::Segment{lineStart, lineStart + before.size(), 0, false});
    }
    consumeLine(reader, line->bytes);
    return markdown::BlockState::Close;
  }
  node.block->lines.push_back(line->segment);
  consumeLine(reader, line->bytes);
  return markdown::BlockState::Continue | markdown::BlockState::NoChildren;
}

void MathBlockParser::close(markdown::Node&, markdown::ParseContext&) const {}

}  // namespace tolva::math

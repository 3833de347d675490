// The lines of leaf blocks: taking them from the reader, joining and trimming them.

#include <algorithm>
#include <string>

#include "markdown/core_blocks.h"
#include "markdown/scanners.h"

namespace tolva::markdown::detail {

using scan::isSpaceOrTab;

// The line from the reader's position; an empty view at the end of the text.
std::string_view restOfLine(const Reader& reader) {
  auto line = reader.peekLine();
  return line ? line->bytes : std::string_view();
}

bool isBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; });
}

std::string_view trimLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || isSpaceOrTab(text.back()))) text.remove_suffix(1);
  while (!text.empty() && isSpaceOrTab(text.front())) text.remove_prefix(1);
  return text;
}

// The content of a code block: its lines joined, the last one ended by a
// line feed also where the document ends without one.
std::string_view codeContent(Document& document, const Node& block) {
  std::string_view text = joinLines(document, block);
  if (text.empty() || text.back() == '\n') return text;
  return document.store(std::string(text) + '\n');
}

// The rest of the line as a segment (padding kept), then on to the next line.
// A last line that its containers' indentation took whole is still a line.
void takeLine(Node& node, Reader& reader) {
  if (auto line = reader.peekLine()) {
    node.block->lines.push_back(line->segment);
  } else {
    node.block->lines.push_back(Segment{reader.offset(), reader.offset(), 0, true});
  }
  reader.advanceLine();
}

std::string_view firstNonBlankOnward(const Reader& reader, const ParseContext& context) {
  std::string_view line = restOfLine(reader);
  return context.blockOffset() < 0 ? std::string_view()
                                   : line.substr(static_cast<std::size_t>(context.blockOffset()));
}

std::string_view joinLines(Document& document, const Node& block) {
  const auto& lines = block.block->lines;
  if (lines.empty()) return {};
  std::string_view source = document.source();
  bool adjacent = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Segment& line = lines[i];
    if (line.padding != 0 || line.forceNewline || (i > 0 && lines[i - 1].stop != line.start)) {
      adjacent = false;
      break;
    }
  }
  if (adjacent) return source.substr(lines.front().start, lines.back().stop - lines.front().start);
  return document.join(lines);
}

}  // namespace tolva::markdown::detail

// Link reference definitions, taken from the start of a paragraph when it closes.

#include <memory>

#include "markdown/core_blocks.h"
#include "markdown/entities.h"
#include "markdown/scanners.h"
#include "text/byte_search.h"

namespace tolva::markdown::detail {

namespace {

using scan::isSpaceOrTab;

class LinkReferenceDefinitions final : public ParagraphTransformer {
 public:
  void transform(Node& paragraph, ParseContext& context) const override {
    extractLinkReferenceDefinitions(paragraph, context);
  }
};

// `bytes` with escapes and entities resolved: the bytes themselves when
// they hold neither (the context then keeps a view of the text, not a
// copy), else a copy resolved in `scratch`.
std::string_view resolved(std::string_view bytes, std::string& scratch) {
  if (text::findFirstOf<'\\', '&'>(bytes, 0) == bytes.size()) return bytes;
  scratch = unescapeString(bytes);
  return scratch;
}

}  // namespace

bool extractLinkReferenceDefinitions(Node& paragraph, ParseContext& context) {
  auto& lines = paragraph.block->lines;
  Document& document = context.document();
  if (lines.empty()) return false;
  if (document.source()[lines.front().start] != '[') return true;
  std::string_view text = joinLines(document, paragraph);
  std::size_t consumed = 0;
  scan::TitleScanMemo memo;
  while (consumed < text.size() && text[consumed] == '[') {
    std::size_t pos = consumed;
    std::size_t labelEnd = scan::linkLabel(text, pos);
    if (labelEnd == scan::npos || labelEnd >= text.size() || text[labelEnd] != ':') break;
    std::string_view label = text.substr(pos + 1, labelEnd - pos - 2);
    std::size_t i = scan::skipSpacesAndOneNewline(text, labelEnd + 1);
    std::string_view destination;
    std::size_t destinationEnd = scan::linkDestination(text, i, destination);
    if (destinationEnd == scan::npos) break;
    if (destination.empty() && text[i] != '<') break;
    // A title needs white space before it and nothing but blanks after it on its line.
    std::string_view title;
    bool hasTitle = false;
    std::size_t end = scan::npos;
    std::size_t beforeTitle = scan::skipSpacesAndOneNewline(text, destinationEnd);
    if (beforeTitle > destinationEnd) {
      std::size_t titleEnd = scan::linkTitle(text, beforeTitle, title, memo);
      if (titleEnd != scan::npos) {
        std::size_t j = titleEnd;
        while (j < text.size() && isSpaceOrTab(text[j])) ++j;
        if (j >= text.size() || text[j] == '\n') {
          end = j < text.size() ? j + 1 : j;
          hasTitle = true;
        }
      }
    }
    if (!hasTitle) {
      std::size_t j = destinationEnd;
      while (j < text.size() && isSpaceOrTab(text[j])) ++j;
      if (j < text.size() && text[j] != '\n') break;
      end = j < text.size() ? j + 1 : j;
    }
    if (normalizeLabel(label).empty()) break;
    std::string destinationScratch;
    std::string titleScratch;
    context.addLinkReference(label, resolved(destination, destinationScratch),
                             hasTitle ? resolved(title, titleScratch) : std::string_view());
    consumed = end;
  }
  if (consumed == 0) return true;
  // Definitions end at line ends: drop the lines they took.
  std::size_t length = 0;
  std::size_t dropped = 0;
  std::string_view source = document.source();
  while (dropped < lines.size() && length < consumed) {
    const Segment& line = lines[dropped];
    length += static_cast<std::size_t>(line.padding) + (line.stop - line.start);
    if (line.forceNewline && (line.stop == line.start || source[line.stop - 1] != '\n')) ++length;
    ++dropped;
  }
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(dropped));
  return !lines.empty();
}

std::shared_ptr<ParagraphTransformer> linkReferenceDefinitions() {
  return std::make_shared<LinkReferenceDefinitions>();
}

}  // namespace tolva::markdown::detail

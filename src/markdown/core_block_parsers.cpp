// The CommonMark block constructs, registered like any extension's parsers
// (one file per construct: thematic_break.cpp, headings.cpp, code_blocks.cpp,
// block_quote.cpp, lists.cpp, html_block.cpp, paragraph.cpp,
// link_reference_definitions.cpp).

#include "markdown/core_blocks.h"
#include "markdown/priorities.h"

namespace tolva::markdown::detail {

// Lower priority numbers come first in the engine's list; the order of these calls counts only
// between equal priorities. Each added block parser makes the engine rebuild its tables by byte,
// so this belongs in setup, not in a conversion.
void registerCoreBlockParsers(Engine& engine, Engine::Impl& impl) {
  auto paragraph = paragraphParser();
  engine.addBlockParser(setextHeadingParser(), priority::kSetextHeading);
  engine.addBlockParser(thematicBreakParser(), priority::kThematicBreak);
  engine.addBlockParser(listParser(), priority::kList);
  engine.addBlockParser(listItemParser(), priority::kListItem);
  engine.addBlockParser(indentedCodeParser(), priority::kIndentedCode);
  engine.addBlockParser(atxHeadingParser(), priority::kAtxHeading);
  engine.addBlockParser(fencedCodeParser(), priority::kFencedCode);
  engine.addBlockParser(blockQuoteParser(), priority::kBlockQuote);
  engine.addBlockParser(htmlBlockParser(), priority::kHtmlBlock);
  engine.addBlockParser(paragraph, priority::kParagraph);
  engine.addParagraphTransformer(linkReferenceDefinitions(), priority::kLinkReferenceDefinitions);
  // The raw pointer stays valid because the engine's list shares ownership of the same parser. A
  // second paragraphParser() call here would leave it dangling.
  impl.paragraphParser = paragraph.get();
}

}  // namespace tolva::markdown::detail

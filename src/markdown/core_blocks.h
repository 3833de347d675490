#pragma once
// Engine-internal helpers shared by the block phase and the core block parsers.

#include <string_view>

#include "markdown/engine_impl.h"

namespace tolva::markdown::detail {

// Ends a block: paragraph transformers (for paragraphs), then its parser's close().
void closeBlock(Node& block, ParseContext& context);

// Removes the link reference definitions at the start of a paragraph,
// recording them in the context. True when text remains.
bool extractLinkReferenceDefinitions(Node& paragraph, ParseContext& context);

// The text of a block's lines joined (a view into the source when the lines
// are adjacent there, else a copy owned by the document).
std::string_view joinLines(Document& document, const Node& block);

// Gives a closed heading its identifier from the context's source.
void assignHeadingId(Node& heading, ParseContext& context);

}  // namespace tolva::markdown::detail

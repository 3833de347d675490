#pragma once
// Engine-internal helpers shared by the block phase and the core block
// parsers, and the parsers' factories (one file per construct).

#include <memory>
#include <string_view>

#include "markdown/block_parser.h"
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

// Lines of leaf blocks (block_lines.cpp).
// The line from the reader's position; an empty view at the end of the text.
std::string_view restOfLine(const Reader& reader);
// Whether the text holds only spaces, tabs and line feeds.
bool isBlankText(std::string_view text);
// The text without leading and trailing spaces and tabs (and a final line feed).
std::string_view trimLine(std::string_view text);
// The content of a code block: its lines joined, the last one ended by a
// line feed also where the document ends without one.
std::string_view codeContent(Document& document, const Node& block);
// The rest of the line as a segment (padding kept), then on to the next
// line; a last line that its containers' indentation took whole is still a line.
void takeLine(Node& node, Reader& reader);
// The line from its first non-blank byte (ParseContext::blockOffset).
std::string_view firstNonBlankOnward(const Reader& reader, const ParseContext& context);

// The core's parsers.
std::shared_ptr<BlockParser> thematicBreakParser();
std::shared_ptr<BlockParser> atxHeadingParser();
std::shared_ptr<BlockParser> setextHeadingParser();
std::shared_ptr<BlockParser> indentedCodeParser();
std::shared_ptr<BlockParser> fencedCodeParser();
std::shared_ptr<BlockParser> blockQuoteParser();
std::shared_ptr<BlockParser> listParser();
std::shared_ptr<BlockParser> listItemParser();
std::shared_ptr<BlockParser> htmlBlockParser();
std::shared_ptr<BlockParser> paragraphParser();
std::shared_ptr<ParagraphTransformer> linkReferenceDefinitions();

}  // namespace tolva::markdown::detail

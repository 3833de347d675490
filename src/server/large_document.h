#pragma once
// Documents too large to render: the size limit, the page shown instead,
// and the document's file as plain text, which that page links to.

#include <cstdint>
#include <string>
#include <string_view>

#include "http/request.h"
#include "http/response.h"
#include "server/server.h"

namespace tolva::server {

// Document files larger than this are not read or converted. Converting
// needs the text and its syntax tree, which for prose-like documents takes
// about two to three times the text again: at this size one page stays near
// a gigabyte (such a page takes the whole memory budget and is made alone;
// see kMemoryBudgetBytes), which a desktop can
// give. Beyond it the conversion could run out of memory.
inline constexpr std::uint64_t kLargestDocumentBytes = std::uint64_t{256} << 20;

// The query ("page.md?text") that asks for a document's file as it is, as
// plain text, instead of its page.
inline constexpr std::string_view kPlainTextQuery = "text";

// The Markdown of the page shown for a document of `size` bytes over the
// limit: it says so and links to the file as plain text.
std::string tooLargeDocument(std::uint64_t size);

// Answers with `file`, the document of the request, unchanged as
// "text/plain; charset=utf-8", through the folder's file handler (ranges,
// conditionals, large files streamed).
void servePlainText(const Server& server, http::Response& response, const http::Request& request,
                    const std::string& file);

}  // namespace tolva::server

/*
 * Supplies the conversion function that page assembly calls, with output going to a string or to a
 * sink.
 */
#include "server/markdown_converter.h"

#include "markdown/ext/heading_ids.h"
#include "markdown/parse_context.h"
#include "server/viewer_engine.h"

namespace tolva::server {

MarkdownConverter viewerConverter() {
  return [](std::string_view source, std::string& out, const HtmlSink* sink) -> markdown::ConvertResult {
    markdown::ext::GitHubIds ids;  // identifiers start afresh on every page
    // Both objects are locals of one call, so conversions share no identifiers.
    markdown::ParseContext context(&ids);
    if (sink != nullptr) return viewerEngine().convert(source, *sink, context);
    return viewerEngine().convert(source, out, context);
  };
}

}  // namespace tolva::server

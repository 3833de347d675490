// The viewer's full Markdown configuration (parse and render, heading ids as
// the page makes them) over arbitrary bytes. Beyond not crashing: valid
// UTF-8 in gives valid UTF-8 out, and the HTML handed over in pieces is the
// HTML written whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "markdown/ext/heading_ids.h"
#include "markdown/parse_context.h"
#include "server/viewer_engine.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolva;
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  markdown::ext::GitHubIds ids;
  markdown::ParseContext context(&ids);
  std::string html;
  const auto result = server::viewerEngine().convert(source, html, context);
  if (result.ok() && text::isValidUtf8(source) && !text::isValidUtf8(html)) std::abort();
  markdown::ext::GitHubIds pieceIds;
  markdown::ParseContext pieceContext(&pieceIds);
  std::string pieces;
  const markdown::Engine::HtmlSink sink = [&](std::string_view piece) {
    pieces += piece;
    return true;
  };
  if (server::viewerEngine().convert(source, sink, pieceContext) != result || (result.ok() && pieces != html))
    std::abort();
  return 0;
}

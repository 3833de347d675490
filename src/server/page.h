#pragma once
// Page assembly: Markdown in, a complete HTML page with its headers out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "http/response.h"
#include "markdown/convert_result.h"
#include "server/image_sources.h"
#include "server/page_template.h"

namespace tolva::server {

struct StyleSheets;

// Receives the HTML of a conversion in pieces; false stops the conversion
// (nobody reads any more).
using HtmlSink = std::function<bool(std::string_view html)>;

// Converts Markdown to an HTML fragment with a fresh heading-identifier
// source and appends it to `out`; with a sink, hands it to the sink in
// pieces instead (`out` is then only room to work in).
using MarkdownConverter =
    std::function<markdown::ConvertResult(std::string_view source, std::string& out, const HtmlSink* sink)>;

// Documents of this size or more get a page that is sent while it is
// converted, instead of being converted whole first: the page of a large
// document needs no room for itself (and such a page's share of the memory
// budget, taken by its caller, is large enough to make it nearly alone).
inline constexpr std::size_t kStreamedPageBytes = 4u << 20;

struct PageRequest {
  std::string path;
  std::string title;
  std::string stamp;
  std::string markdown;  // owned: a streamed page is converted after the handler returns
  std::string theme;
  const StyleSheets& sheets;  // the server's, which outlive every response
  ImageSources images = ImageSources::local;
  std::uint64_t opening = 0;  // the document's, see Server::opening
};

// The media queries of the light and dark sheets for a theme choice.
struct ThemeMedia {
  const char* light;
  const char* dark;
};
ThemeMedia themeMedia(std::string_view theme);

// The 32 lower-case hex digits of 16 random bytes.
std::string nonceFromBytes(std::string_view bytes);

// What every page shares: the parsed template, the nonce, the converter.
class PageShell {
 public:
  // Nothing (and `error` set) when the template does not parse. The text
  // must outlive the shell. `endpointToken` goes into every page's
  // configuration, for the page script and the help page's links. Pages of
  // documents of `streamFrom` bytes or more are streamed.
  static std::optional<PageShell> create(std::string_view templateText, std::string nonce,
                                         std::string endpointToken, MarkdownConverter converter,
                                         std::string& error, std::size_t streamFrom = kStreamedPageBytes);

  const std::string& nonce() const { return nonce_; }
  const std::string& endpointToken() const { return endpointToken_; }

  // Writes status 200, the page headers and the page. The page is converted
  // whole first, so that a conversion error replaces the whole body; a
  // large document's page is converted while it is sent (a produced body;
  // the shell must then outlive the response), and an error can only end
  // the body where it happens.
  void render(http::Response& response, PageRequest request) const;

 private:
  PageShell(PageTemplate page, std::string nonce, std::string endpointToken, MarkdownConverter converter,
            std::size_t streamFrom)
      : template_(std::move(page)),
        nonce_(std::move(nonce)),
        endpointToken_(std::move(endpointToken)),
        converter_(std::move(converter)),
        streamFrom_(streamFrom) {}
  // Fills the template into `out`; at the body, `body(out)` writes it.
  void fill(std::string& out, const PageRequest& request,
            const std::function<void(std::string& out)>& body) const;
  // Converts and sends a streamed page.
  void produce(PageRequest& request, const http::BodyWriter& write) const;

  PageTemplate template_;
  std::string nonce_;
  std::string endpointToken_;
  MarkdownConverter converter_;
  std::size_t streamFrom_;
};

}  // namespace tolva::server

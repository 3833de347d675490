#pragma once
// Page assembly: Markdown in, a complete HTML page with its headers out.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "http/response.h"
#include "server/page_template.h"

namespace tolva::server {

struct StyleSheets;

// Converts Markdown to an HTML fragment with a fresh heading-identifier
// source; returns an error message on failure.
using MarkdownConverter =
    std::function<std::optional<std::string>(std::string_view source, std::string& out)>;

struct PageRequest {
  const std::string& path;
  const std::string& title;
  const std::string& stamp;
  std::string_view markdown;
  std::string theme;
  const StyleSheets& sheets;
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
  // Nothing (and `error` set) when the template does not parse.
  static std::optional<PageShell> create(std::string_view templateText, std::string nonce,
                                         MarkdownConverter converter, std::string& error);

  const std::string& nonce() const { return nonce_; }

  // Converts, then writes status 200, the page headers and the page.
  void render(http::Response& response, const PageRequest& request) const;

 private:
  PageShell(PageTemplate page, std::string nonce, MarkdownConverter converter)
      : template_(std::move(page)), nonce_(std::move(nonce)), converter_(std::move(converter)) {}
  PageTemplate template_;
  std::string nonce_;
  MarkdownConverter converter_;
};

}  // namespace tolva::server

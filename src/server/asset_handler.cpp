/*
 * Serves the embedded assets by URL: the request path loses its route prefix, is cleaned, and is
 * looked up under "assets" among the built-in files. A hit goes out through serveContent with
 * long-lived caching headers; a miss or the bare folder gets a 404.
 */
#include "http/content.h"
#include "http/media_type.h"
#include "http/responses.h"
#include "platform/paths.h"
#include "server/embedded_files.h"
#include "server/handlers.h"

namespace tolva::server {

http::Handler assetHandler() {
  return [](http::Response& response, const http::Request& request) {
    constexpr std::string_view kPrefix = "/__tolva/assets/";
    std::string_view rest = request.path;
    if (rest.substr(0, kPrefix.size()) == kPrefix) {
      rest.remove_prefix(kPrefix.size());
    } else {
      // A path outside the prefix is treated like the bare folder and ends as a 404 below.
      rest = {};
    }
    // Cleaning under a leading "/" keeps every name inside "assets".
    std::string rooted = "/";
    rooted += rest;
    const std::string cleaned = platform::cleanUrlPath(rooted);
    if (cleaned == "/") {
      http::writeError(response, 404, "404 page not found");
      return;
    }
    const std::string name = "assets" + cleaned;
    const std::optional<std::string_view> data = findEmbeddedFile(name);
    if (!data) {
      http::writeError(response, 404, "404 page not found");
      return;
    }
    if (std::optional<std::string> type = http::mediaTypeByExtension(http::extensionOf(name))) {
      response.setHeader("Content-Type", std::move(*type));
    }
    // Browsers may reuse the file for a year without asking, so changed bytes under an unchanged
    // URL can go unseen.
    response.setHeader("Cache-Control", "public, max-age=31536000, immutable");
    response.setHeader("X-Content-Type-Options", "nosniff");
    http::serveContent(response, request, platform::baseName(platform::PathStyle::posix, name), std::nullopt,
                       *data);
  };
}

}  // namespace tolva::server

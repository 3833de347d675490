/*
 * Builds the HTML page around converted Markdown and sets its headers. PageShell::create checks
 * the template once; render then takes one of two paths by document size: it converts into one
 * whole string, or leaves a produced body that converts while the response is being written. Both
 * paths go through fill, which supplies the template's fields and calls back for the body, so the
 * markup around the document is the same either way.
 */
#include "server/page.h"

#include <array>
#include <memory>

#include "platform/memory.h"
#include "server/server.h"
#include "text/hex.h"
#include "text/html_escape.h"
#include "text/json_string.h"

namespace tolva::server {
namespace {

// A name the template uses must stand here, or parsing fails. Each one except the flag CanPick
// also needs a branch in fill, since a field without one is written as nothing.
constexpr std::array<std::string_view, 15> kFields = {
    "Title", "BaseCSS", "LightCSS", "DarkCSS", "LightMedia", "DarkMedia", "Theme",  "ThemeChoice",
    "Nonce", "Body",    "Stamp",    "Path",    "CanPick",    "Token",     "Opening"};

std::string contentSecurityPolicy(std::string_view nonce, ImageSources images) {
  std::string policy = "default-src 'none'; img-src 'self' data: blob:";
  // Appended while the string still ends in the img-src list. After the next append the same words
  // would widen another directive.
  if (images == ImageSources::remote) policy += " https: http:";
  policy +=
      "; media-src 'self' data: blob:; font-src 'self' data:; "
      "style-src 'self' 'unsafe-inline'; script-src 'nonce-";
  policy += nonce;
  policy += "'; connect-src 'self'; base-uri 'none'; form-action 'none'";
  return policy;
}

std::string renderingErrorFragment(std::string_view message) {
  std::string out = "<h1>렌더링 오류</h1><pre>";
  // Escaped so that markup characters in the message show as text.
  text::appendHtmlEscaped(out, message, text::kServerText);
  out += "</pre>";
  return out;
}

// The choice as one of its three names, for the theme button's first icon.
std::string_view themeChoice(std::string_view theme) {
  if (theme == "dark" || theme == "light") return theme;
  // An empty or unknown theme counts as auto. With only three possible results, fill can write the
  // name without escaping it.
  return "auto";
}

}  // namespace

// The query "not all" never matches, so it switches a sheet off: "dark" gives the light sheet "not
// all" and the dark one "all". Any other name leaves the choice to the system's preference.
ThemeMedia themeMedia(std::string_view theme) {
  if (theme == "dark") return {"not all", "all"};
  if (theme == "light") return {"all", "not all"};
  return {"(prefers-color-scheme: light)", "(prefers-color-scheme: dark)"};
}

std::string nonceFromBytes(std::string_view bytes) {
  std::string out;
  text::appendHex(out, bytes);
  return out;
}

std::optional<PageShell> PageShell::create(std::string_view templateText, std::string nonce,
                                           std::string endpointToken, MarkdownConverter converter,
                                           std::string& error, std::size_t streamFrom) {
  const auto known = [](std::string_view name) {
    for (const std::string_view field : kFields) {
      if (field == name) return true;
    }
    return false;
  };
  std::optional<PageTemplate> parsed = PageTemplate::parse(templateText, known, error);
  if (!parsed) return std::nullopt;
  return PageShell(std::move(*parsed), std::move(nonce), std::move(endpointToken), std::move(converter),
                   streamFrom);
}

void PageShell::fill(std::string& out, const PageRequest& request,
                     const std::function<void(std::string& out)>& body) const {
  const ThemeMedia media = themeMedia(request.theme);
  // Each value is encoded for its place: HTML escaping for the title, media queries and nonce,
  // JSON strings for the stamp, path, theme and token. Style sheets and the converted body go in
  // as they are.
  const auto field = [&](std::string& out, std::string_view name) {
    if (name == "Title") {
      text::appendHtmlEscaped(out, request.title, text::kTemplateValue);
    } else if (name == "BaseCSS") {
      out += request.sheets.base;
    } else if (name == "LightCSS") {
      out += request.sheets.light;
    } else if (name == "DarkCSS") {
      out += request.sheets.dark;
    } else if (name == "LightMedia") {
      text::appendHtmlEscaped(out, media.light, text::kTemplateValue);
    } else if (name == "DarkMedia") {
      text::appendHtmlEscaped(out, media.dark, text::kTemplateValue);
    } else if (name == "Nonce") {
      text::appendHtmlEscaped(out, nonce_, text::kTemplateValue);
    } else if (name == "Body") {
      body(out);
    } else if (name == "Stamp") {
      text::appendJsonString(out, request.stamp);
    } else if (name == "Path") {
      text::appendJsonString(out, request.path);
    } else if (name == "Theme") {
      text::appendJsonString(out, request.theme);
    } else if (name == "Opening") {
      out += std::to_string(request.opening);
    } else if (name == "Token") {
      text::appendJsonString(out, endpointToken_);
    } else if (name == "ThemeChoice") {
      out += themeChoice(request.theme);
    }
  };
  // CanPick is the one condition that holds; a section under another flag name is left out.
  const auto flag = [](std::string_view name) { return name == "CanPick"; };
  template_.execute(out, field, flag);
}

void PageShell::render(http::Response& response, PageRequest request) const {
  response.setStatus(200);
  response.setHeader("Content-Type", "text/html; charset=utf-8");
  response.setHeader("Cache-Control", "no-store");
  response.setHeader("X-Content-Type-Options", "nosniff");
  response.setHeader("Content-Security-Policy", contentSecurityPolicy(nonce_, request.images));
  // No other site may frame the page and steer clicks onto its buttons.
  response.setHeader("X-Frame-Options", "DENY");

  if (request.markdown.size() >= streamFrom_) {
    // The body is produced after this call returns, so the request moves into shared storage that
    // the callback keeps alive. Copies of the callback then share one document text.
    auto owned = std::make_shared<PageRequest>(std::move(request));
    response.setProducedBody([this, owned](const http::BodyWriter& write) { produce(*owned, write); });
    return;
  }
  // The body is converted straight into the page; an error replaces all of
  // it, as if it had been converted on its own first.
  std::string page;
  fill(page, request, [&](std::string& out) {
    // Marks where the template's own text ends. If 9000 bytes stand before the body, a failed
    // conversion is cut back to 9000, so no half-written elements surround the error.
    const std::size_t bodyStart = out.size();
    if (const markdown::ConvertResult result = converter_(request.markdown, out, nullptr); !result.ok()) {
      out.resize(bodyStart);
      out += renderingErrorFragment(result.error());
    }
  });
  // Appending leaves up to twice the room the page needs, which it would
  // hold until the client has read it.
  if (page.capacity() - page.size() > page.size() / 4) page.shrink_to_fit();
  response.setBody(std::move(page));
}

void PageShell::produce(PageRequest& request, const http::BodyWriter& write) const {
  {
    std::string out;
    bool reading = true;
    const auto send = [&](std::string& pending) {
      // Once a write fails, reading stays false and the && skips every later write. The buffer is
      // emptied either way.
      reading = reading && write(pending);
      pending.clear();
      return reading;
    };
    fill(out, request, [&](std::string& out) {
      // The page up to the body goes at once, then the body as it is made.
      send(out);
      // These pieces go to the client without passing through out, which is why the text before
      // the body has to be sent first. Returning false makes the converter stop.
      const HtmlSink sink = [&](std::string_view html) {
        reading = reading && write(html);
        return reading;
      };
      if (const markdown::ConvertResult result = converter_(request.markdown, out, &sink); !result.ok()) {
        // What was sent stays: the error ends the body where it happened.
        if (reading) out += renderingErrorFragment(result.error());
      }
    });
    // What is left here is the template's text after the body, with the error fragment before it
    // if the conversion failed.
    if (reading) send(out);
    // The document is no longer needed; its memory goes back below.
    std::string().swap(request.markdown);
  }
  // Stands outside the block so that the page buffer is already destroyed, and the document freed,
  // when free memory is handed back.
  platform::releaseFreeMemory();
}

}  // namespace tolva::server

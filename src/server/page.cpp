#include "server/page.h"

#include <array>

#include "server/server.h"
#include "text/hex.h"
#include "text/html_escape.h"
#include "text/json_string.h"

namespace tolva::server {
namespace {

constexpr std::array<std::string_view, 12> kFields = {"Title",      "BaseCSS",   "LightCSS", "DarkCSS",
                                                      "LightMedia", "DarkMedia", "Theme",    "Nonce",
                                                      "Body",       "Stamp",     "Path",     "CanPick"};

std::string contentSecurityPolicy(std::string_view nonce) {
  std::string policy =
      "default-src 'none'; img-src 'self' data: blob:; media-src 'self' data: blob:; font-src 'self' data:; "
      "style-src 'self' 'unsafe-inline'; script-src 'nonce-";
  policy += nonce;
  policy += "'; connect-src 'self'; base-uri 'none'; form-action 'none'";
  return policy;
}

std::string renderingErrorFragment(std::string_view message) {
  std::string out = "<h1>렌더링 오류</h1><pre>";
  text::appendHtmlEscaped(out, message, text::kServerText);
  out += "</pre>";
  return out;
}

}  // namespace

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
                                           MarkdownConverter converter, std::string& error) {
  const auto known = [](std::string_view name) {
    for (const std::string_view field : kFields) {
      if (field == name) return true;
    }
    return false;
  };
  std::optional<PageTemplate> parsed = PageTemplate::parse(templateText, known, error);
  if (!parsed) return std::nullopt;
  return PageShell(std::move(*parsed), std::move(nonce), std::move(converter));
}

void PageShell::render(http::Response& response, const PageRequest& request) const {
  // Convert into a buffer first, so that an error can still replace it.
  std::string body;
  if (std::optional<std::string> error = converter_(request.markdown, body)) {
    body = renderingErrorFragment(*error);
  }
  const ThemeMedia media = themeMedia(request.theme);

  response.setStatus(200);
  response.setHeader("Content-Type", "text/html; charset=utf-8");
  response.setHeader("Cache-Control", "no-store");
  response.setHeader("X-Content-Type-Options", "nosniff");
  response.setHeader("Content-Security-Policy", contentSecurityPolicy(nonce_));
  // No other site may frame the page and steer clicks onto its buttons.
  response.setHeader("X-Frame-Options", "DENY");

  std::string page;
  page.reserve(body.size() + request.sheets.base.size() + request.sheets.light.size() +
               request.sheets.dark.size() + 4096);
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
      out += body;
    } else if (name == "Stamp") {
      text::appendJsonString(out, request.stamp);
    } else if (name == "Path") {
      text::appendJsonString(out, request.path);
    } else if (name == "Theme") {
      text::appendJsonString(out, request.theme);
    }
  };
  const auto flag = [](std::string_view name) { return name == "CanPick"; };
  template_.execute(page, field, flag);
  response.setBody(std::move(page));
}

}  // namespace tolva::server

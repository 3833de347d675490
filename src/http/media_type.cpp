/*
 * Finds a media type from a file extension and cuts the extension out of a name. The lookup asks
 * the system first and falls back to a built-in table. Extensions keep their dot throughout, so
 * the result of extensionOf can be passed straight to the lookup.
 */
#include "http/media_type.h"

#include <array>
#include <utility>

#include "platform/media_types.h"
#include "text/utf8.h"

namespace tolva::http {

namespace {

// Markdown is deliberately absent: its files are told apart by content.
constexpr std::array<std::pair<std::string_view, std::string_view>, 34> kTypesByExtension = {{
    {".avif", "image/avif"},
    {".css", "text/css; charset=utf-8"},
    {".gif", "image/gif"},
    {".htm", "text/html; charset=utf-8"},
    {".html", "text/html; charset=utf-8"},
    {".ico", "image/x-icon"},
    {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},
    {".js", "text/javascript; charset=utf-8"},
    {".json", "application/json"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".mp3", "audio/mpeg"},
    {".mp4", "video/mp4"},
    {".oga", "audio/ogg"},
    {".ogg", "audio/ogg"},
    {".ogv", "video/ogg"},
    {".otf", "font/otf"},
    {".pdf", "application/pdf"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".wav", "audio/wav"},
    {".webm", "video/webm"},
    {".webp", "image/webp"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".xml", "text/xml; charset=utf-8"},
    {".bmp", "image/bmp"},
    {".csv", "text/csv; charset=utf-8"},
    {".zip", "application/zip"},
    {".gz", "application/gzip"},
    {".m4a", "audio/mp4"},
}};

}  // namespace

std::optional<std::string> mediaTypeByExtension(std::string_view extension) {
  // The longest table key, ".woff2", has 6 characters, so the limit of 16 hides no entry.
  if (extension.empty() || extension.size() > 16) return std::nullopt;
  const std::string lower = text::asciiLower(extension);
  // The system's own registrations, where it has any, take precedence.
  if (std::optional<std::string> registered = platform::systemMediaType(lower)) return registered;
  // A linear scan, because the table is not fully sorted: ".bmp" follows ".xml", which a binary
  // search could miss.
  for (const auto& [ext, type] : kTypesByExtension) {
    if (ext == lower) return std::string(type);
  }
  return std::nullopt;
}

std::string_view extensionOf(std::string_view name) {
  // i stays one past the character examined, so the unsigned count ends at 0 without wrapping.
  // "a.tar.gz" gives ".gz", "a." gives ".", and "dir.d/file" gives "" because the slash is met
  // first.
  for (std::size_t i = name.size(); i > 0; --i) {
    const char c = name[i - 1];
    if (c == '/') break;
    if (c == '.') return name.substr(i - 1);
  }
  return {};
}

}  // namespace tolva::http

#pragma once
// Media types: the extension table and detection from content.

#include <optional>
#include <string>
#include <string_view>

namespace tolva::http {

// The type registered for a file extension (with its dot, matched without
// regard to case), e.g. ".js" -> "text/javascript; charset=utf-8",
// ".css" -> "text/css; charset=utf-8", ".woff2" -> "font/woff2". Nothing when unknown.
std::optional<std::string> mediaTypeByExtension(std::string_view extension);

// Detects the type of content from its first 512 bytes with the standard
// MIME-sniffing rules; "application/octet-stream" when nothing matches,
// "text/plain; charset=utf-8" for text.
std::string sniffMediaType(std::string_view content);

// The extension of a name: from its last "." provided no "/" follows; else "".
std::string_view extensionOf(std::string_view name);

}  // namespace tolva::http

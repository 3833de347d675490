/*
 * Checks one pair of extension and media type and brings it into the form the HTTP layer's table
 * takes. The stored type keeps its own spelling, while a lower-case copy serves the comparisons.
 */
#include "platform/media_types.h"

namespace tolva::platform {
namespace {

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool isPlainHeaderText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return false;
  }
  return true;
}

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<MediaTypeRegistration> acceptedRegistration(std::string_view extension, std::string_view type) {
  if (extension.size() < 2 || extension[0] != '.' || !isPlainHeaderText(extension)) return std::nullopt;
  if (extension.find_first_of("/\\ ") != std::string_view::npos) return std::nullopt;
  // Only spaces are trimmed, so a tab at either end still fails the check that follows.
  type = trimSpaces(type);
  if (!isPlainHeaderText(type)) return std::nullopt;
  const std::size_t slash = type.find('/');
  // Both sides of the slash must hold something: "/html" and "text/" fail, and so does an empty
  // type, which has no slash.
  if (slash == 0 || slash == std::string_view::npos || slash + 1 == type.size()) return std::nullopt;

  MediaTypeRegistration registration{lowerAscii(extension), std::string(type)};
  const std::string lowerType = lowerAscii(type);
  // Windows installs often register ".js" as text/plain, which browsers refuse
  // to run as script under "nosniff".
  if (registration.extension == ".js" && lowerType.starts_with("text/plain")) return std::nullopt;
  // "text/html" becomes "text/html; charset=utf-8", while "text/html; Charset=x" stays as it is.
  if (lowerType.starts_with("text/") && lowerType.find("charset=") == std::string::npos) {
    registration.type += "; charset=utf-8";
  }
  return registration;
}

}  // namespace tolva::platform

#include "settings/recent_paths.h"

#include "text/unicode.h"
#include "text/utf8.h"

namespace tolva::settings {
namespace {

using platform::PathStyle;

bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A Windows path that is neither absolute nor plainly relative: rooted
// without a drive ("\\x") or on a drive without a root ("D:x"). Nothing for
// any other path.
std::optional<std::string> windowsPartlyAbsolute(const std::string& currentDir, std::string_view path) {
  const std::size_t currentVolume = platform::windowsVolumeLength(currentDir);
  if (!path.empty() && isSeparator(path[0])) {
    return platform::cleanPath(PathStyle::windows, currentDir.substr(0, currentVolume) + std::string(path));
  }
  if (platform::windowsVolumeLength(path) != 2) return std::nullopt;
  const bool sameDrive = currentVolume == 2 && asciiUpper(currentDir[0]) == asciiUpper(path[0]);
  if (sameDrive) return platform::joinPath(PathStyle::windows, currentDir, path.substr(2));
  return platform::cleanPath(PathStyle::windows,
                             std::string(path.substr(0, 2)) + "\\" + std::string(path.substr(2)));
}

}  // namespace

PathContext nativePathContext() {
  PathContext context;
  context.currentDir = platform::makeAbsolute(".");
  return context;
}

std::string cleanRecentPath(const PathContext& context, std::string_view path) {
  if (path.empty()) return {};
  if (platform::isAbsolutePath(context.style, path)) return platform::cleanPath(context.style, path);
  if (!context.currentDir || context.currentDir->empty()) return {};
  std::optional<std::string> resolved;
  if (context.style == PathStyle::windows) resolved = windowsPartlyAbsolute(*context.currentDir, path);
  if (!resolved) resolved = platform::joinPath(context.style, *context.currentDir, path);
  // A current directory that is itself not absolute cannot help.
  return platform::isAbsolutePath(context.style, *resolved) ? *resolved : std::string();
}

std::string cleanRecentPath(std::string_view path) {
  return cleanRecentPath(nativePathContext(), path);
}

std::string pathKey(PathStyle style, std::string_view path) {
  return cleanPathKey(style, platform::cleanPath(style, path));
}

std::string cleanPathKey(PathStyle style, std::string_view cleaned) {
  if (style == PathStyle::posix) return std::string(cleaned);
  std::string key;
  key.reserve(cleaned.size());
  std::size_t pos = 0;
  while (pos < cleaned.size()) {
    const text::DecodedChar decoded = text::decodeUtf8(cleaned, pos);
    if (!decoded.valid) {
      key.push_back(cleaned[pos]);
    } else if (decoded.codePoint < 0x10000) {
      text::appendUtf8(key, text::simpleUppercase(decoded.codePoint));
    } else {
      key.append(cleaned, pos, decoded.length);
    }
    pos += decoded.length;
  }
  return key;
}

bool samePath(PathStyle style, std::string_view a, std::string_view b) {
  return pathKey(style, a) == pathKey(style, b);
}

bool samePath(std::string_view a, std::string_view b) {
  return samePath(platform::kNativePathStyle, a, b);
}

}  // namespace tolva::settings

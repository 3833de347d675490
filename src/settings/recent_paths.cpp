/*
 * Turns a path as given into one absolute, cleaned spelling, and derives keys by which two
 * spellings can be compared. cleanRecentPath first drops a verbatim prefix that makes no
 * difference, then resolves what is left against the context's current directory, and last expands
 * short names. Letter case survives all of that and is levelled only in the keys behind samePath.
 * Nothing is kept between calls, and an empty result from cleanRecentPath means the path could not
 * be resolved.
 */
#include "settings/recent_paths.h"

#include <algorithm>

#include "platform/device_names.h"
#include "platform/long_path.h"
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
  // Absolute paths must be handled before this call: a share path also starts with a separator and
  // would get the current volume put in front of it. Under "C:\work", "\x" becomes "C:\x".
  if (!path.empty() && isSeparator(path[0])) {
    return platform::cleanPath(PathStyle::windows, currentDir.substr(0, currentVolume) + std::string(path));
  }
  if (platform::windowsVolumeLength(path) != 2) return std::nullopt;
  // Drive letters match in either case: "d:x" under "D:\work" joins "x" to that folder, while
  // under "C:\work" it becomes "d:\x".
  const bool sameDrive = currentVolume == 2 && asciiUpper(currentDir[0]) == asciiUpper(path[0]);
  if (sameDrive) return platform::joinPath(PathStyle::windows, currentDir, path.substr(2));
  return platform::cleanPath(PathStyle::windows,
                             std::string(path.substr(0, 2)) + "\\" + std::string(path.substr(2)));
}

constexpr std::string_view kVerbatimPrefix = "\\\\?\\";
constexpr std::size_t kMaxPathUnits = 259;  // MAX_PATH less the NUL

// The path's length in UTF-16 units, as Windows counts it.
std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes add nothing, so each character counts once, at its lead byte. A lead byte
    // from 0xF0 starts a character above U+FFFF, which takes a surrogate pair and so two units.
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Every element after the volume is one that Win32 reads as it stands.
bool elementsNeedNoPrefix(std::string_view rest) {
  std::size_t pos = 0;
  while (pos < rest.size()) {
    // The last element has no separator after it, so npos is brought down to the size, and the
    // step past the end then stops the loop. An empty rest passes, as does one trailing backslash.
    const std::size_t end = std::min(rest.find('\\', pos), rest.size());
    const std::string_view element = rest.substr(pos, end - pos);
    if (element.empty() || element == "." || element == ".." || element.back() == '.' ||
        element.back() == ' ' || element.find('/') != std::string_view::npos ||
        platform::isWindowsDeviceName(element)) {
      return false;
    }
    pos = end + 1;
  }
  return true;
}

// The path with its short names expanded, when it may have some: a short
// name always holds a "~".
std::string withLongNames(const PathContext& context, std::string cleaned) {
  if (!context.longName || cleaned.find('~') == std::string::npos) return cleaned;
  const std::optional<std::string> expanded = context.longName(cleaned);
  // An expansion that fails or is not absolute is dropped in favour of the cleaned path, so this
  // step can't turn a usable path into an empty one.
  if (!expanded || !platform::isAbsolutePath(context.style, *expanded)) return cleaned;
  return platform::cleanPath(context.style, *expanded);
}

}  // namespace

std::optional<std::string> withoutVerbatimPrefix(std::string_view path) {
  if (!path.starts_with(kVerbatimPrefix)) return std::nullopt;
  std::string_view rest = path.substr(kVerbatimPrefix.size());
  std::string plain;
  std::string_view elements;
  if (rest.size() > 4 && asciiUpper(rest[0]) == 'U' && asciiUpper(rest[1]) == 'N' &&
      asciiUpper(rest[2]) == 'C' && rest[3] == '\\') {
    // A share: its server and share name, then the elements.
    plain = "\\\\" + std::string(rest.substr(4));
    const std::size_t volume = platform::windowsVolumeLength(plain);
    // A share with nothing after its name keeps the prefix.
    if (volume == 0 || volume >= plain.size() || plain[volume] != '\\') return std::nullopt;
    elements = std::string_view(plain).substr(volume + 1);
  } else {
    // Something must follow the root: "C:\" has three characters, so "\\?\C:\" keeps its prefix.
    if (rest.size() < 4 || platform::windowsVolumeLength(rest) != 2 || rest[2] != '\\') return std::nullopt;
    plain = std::string(rest);
    elements = std::string_view(plain).substr(3);
  }
  // The limit applies to the path without its prefix, the form that would be handed on.
  if (utf16Length(plain) > kMaxPathUnits || !elementsNeedNoPrefix(elements)) return std::nullopt;
  return plain;
}

PathContext nativePathContext() {
  PathContext context;
  context.currentDir = platform::makeAbsolute(".");
  context.longName = platform::longPathName;
  return context;
}

std::string cleanRecentPath(const PathContext& context, std::string_view path) {
  if (path.empty()) return {};
  // The view `path` may be pointed at this string below, so it has to live until the function
  // returns.
  std::optional<std::string> plain;
  if (context.style == PathStyle::windows) plain = withoutVerbatimPrefix(path);
  if (plain) path = *plain;
  if (platform::isAbsolutePath(context.style, path)) {
    return withLongNames(context, platform::cleanPath(context.style, path));
  }
  if (!context.currentDir || context.currentDir->empty()) return {};
  std::optional<std::string> resolved;
  if (context.style == PathStyle::windows) resolved = windowsPartlyAbsolute(*context.currentDir, path);
  if (!resolved) resolved = platform::joinPath(context.style, *context.currentDir, path);
  // A current directory that is itself not absolute cannot help.
  return platform::isAbsolutePath(context.style, *resolved) ? withLongNames(context, *resolved)
                                                            : std::string();
}

std::string cleanRecentPath(std::string_view path) {
  return cleanRecentPath(nativePathContext(), path);
}

std::string pathKey(PathStyle style, std::string_view path) {
  return cleanPathKey(style, platform::cleanPath(style, path));
}

// Does no cleaning itself, so two uncleaned spellings of one file can get different keys.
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
      // Characters from U+10000 up take two UTF-16 units and are copied below unchanged, so
      // U+10428 stays apart from its capital U+10400.
      text::appendUtf8(key, text::simpleUppercase(decoded.codePoint));
    } else {
      key.append(cleaned, pos, decoded.length);
    }
    pos += decoded.length;
  }
  return key;
}

bool samePath(PathStyle style, std::string_view a, std::string_view b) {
  // Relative paths are not resolved and short names not expanded here, so "x.md" never equals
  // "C:\work\x.md", whatever the current directory.
  return pathKey(style, a) == pathKey(style, b);
}

bool samePath(std::string_view a, std::string_view b) {
  return samePath(platform::kNativePathStyle, a, b);
}

}  // namespace tolva::settings

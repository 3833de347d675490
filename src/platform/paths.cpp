#include "platform/paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/full_path.h"

namespace tolva::platform {
namespace {

bool isSeparator(PathStyle style, char c) {
  return c == '/' || (style == PathStyle::windows && c == '\\');
}

char separatorOf(PathStyle style) {
  return style == PathStyle::windows ? '\\' : '/';
}

std::size_t volumeLength(PathStyle style, std::string_view path) {
  return style == PathStyle::windows ? windowsVolumeLength(path) : 0;
}

// Resolves the elements of a path after its volume and root. A ".." at the
// root is dropped; in a relative path a leading ".." is kept.
std::string cleanElements(std::string_view rest, bool rooted, char separator, bool (*isSep)(char)) {
  std::vector<std::string_view> kept;
  std::size_t leadingDotDots = 0;
  std::size_t pos = 0;
  while (pos < rest.size()) {
    while (pos < rest.size() && isSep(rest[pos])) ++pos;
    std::size_t end = pos;
    while (end < rest.size() && !isSep(rest[end])) ++end;
    const std::string_view element = rest.substr(pos, end - pos);
    pos = end;
    if (element.empty() || element == ".") continue;
    if (element == "..") {
      if (kept.size() > leadingDotDots) {
        kept.pop_back();
      } else if (!rooted) {
        kept.push_back(element);
        ++leadingDotDots;
      }
      continue;
    }
    kept.push_back(element);
  }
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out.push_back(separator);
    out.append(kept[i]);
  }
  return out;
}

bool windowsSep(char c) {
  return c == '/' || c == '\\';
}
bool posixSep(char c) {
  return c == '/';
}

// True for a rooted path that cleaning gives back unchanged: its flavour's
// one separator, no empty, "." or ".." element, no trailing separator but
// the root itself. Most paths are stored clean; this spares them the work.
bool isCleanRootedPath(PathStyle style, std::string_view path) {
  const char separator = separatorOf(style);
  if (style == PathStyle::windows && path.find('/') != std::string_view::npos) return false;
  std::string_view rest = path.substr(volumeLength(style, path));
  if (rest.empty() || rest[0] != separator) return false;
  rest.remove_prefix(1);
  if (rest.empty()) return true;
  for (;;) {
    const std::size_t end = rest.find(separator);
    const std::string_view element = rest.substr(0, end);
    if (element.empty() || element == "." || element == "..") return false;
    if (end == std::string_view::npos) return true;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::size_t windowsVolumeLength(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'))) {
    return 2;
  }
  // A share: two separators, a server name, a separator and a share name.
  if (path.size() >= 5 && windowsSep(path[0]) && windowsSep(path[1]) && !windowsSep(path[2]) &&
      path[2] != '.') {
    std::size_t n = 3;
    while (n < path.size() && !windowsSep(path[n])) ++n;
    if (n + 1 < path.size() && !windowsSep(path[n + 1])) {
      ++n;
      while (n < path.size() && !windowsSep(path[n])) ++n;
      return n;
    }
  }
  return 0;
}

std::string cleanPath(PathStyle style, std::string_view path) {
  if (isCleanRootedPath(style, path)) return std::string(path);
  const char separator = separatorOf(style);
  const std::size_t volLength = volumeLength(style, path);
  std::string out(path.substr(0, volLength));
  for (char& c : out) {
    if (c == '/') c = separator;
  }
  const std::string_view rest = path.substr(volLength);
  const bool rooted = !rest.empty() && isSeparator(style, rest[0]);
  const std::string elements =
      cleanElements(rest, rooted, separator, style == PathStyle::windows ? windowsSep : posixSep);
  if (rooted) out.push_back(separator);
  // A relative path whose first element looks like a drive ("c:x") would
  // turn into a drive-relative path: keep it relative with ".\".
  if (style == PathStyle::windows && volLength == 0 && !rooted && windowsVolumeLength(elements) == 2)
    out += ".\\";
  out += elements;
  // "C:" alone means the drive's current folder, "C:."; a share alone is complete.
  if (!rooted && elements.empty() && volLength <= 2) out.push_back('.');
  return out;
}

bool isAbsolutePath(PathStyle style, std::string_view path) {
  if (style == PathStyle::posix) return !path.empty() && path[0] == '/';
  const std::size_t volLength = windowsVolumeLength(path);
  if (volLength == 0) return false;
  if (volLength > 2) return true;  // a share
  return path.size() > 2 && windowsSep(path[2]);
}

std::string joinPath(PathStyle style, std::string_view dir, std::string_view rest) {
  if (dir.empty() && rest.empty()) return {};
  if (dir.empty()) return cleanPath(style, rest);
  if (rest.empty()) return cleanPath(style, dir);
  std::string joined(dir);
  if (isSeparator(style, dir.back())) {
    std::size_t skip = 0;
    while (skip < rest.size() && isSeparator(style, rest[skip])) ++skip;
    joined.append(rest.substr(skip));
  } else {
    joined.push_back(separatorOf(style));
    joined.append(rest);
  }
  return cleanPath(style, joined);
}

std::string parentDir(PathStyle style, std::string_view path) {
  const std::size_t volLength = volumeLength(style, path);
  std::size_t last = path.size();
  while (last > volLength && !isSeparator(style, path[last - 1])) --last;
  std::string dir(path.substr(0, volLength));
  const std::string cleaned = cleanPath(style, path.substr(volLength, last - volLength));
  if (cleaned == "." && volLength > 0 && last == volLength) return dir + ".";
  return dir + cleaned;
}

std::string baseName(PathStyle style, std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && isSeparator(style, path.back())) path.remove_suffix(1);
  path.remove_prefix(volumeLength(style, path));
  std::size_t start = path.size();
  while (start > 0 && !isSeparator(style, path[start - 1])) --start;
  const std::string_view name = path.substr(start);
  if (name.empty()) return std::string(1, separatorOf(style));
  return std::string(name);
}

std::string cleanUrlPath(std::string_view path) {
  const bool rooted = !path.empty() && path[0] == '/';
  const std::string elements = cleanElements(path, rooted, '/', posixSep);
  if (rooted) return "/" + elements;
  return elements.empty() ? "." : elements;
}

std::optional<std::string> makeAbsolute(std::string_view path) {
  if (isAbsolutePath(kNativePathStyle, path)) return cleanPath(kNativePathStyle, path);
  // Windows: "\x.md" and "D:x.md" depend on the current drive and on each
  // drive's own current folder, which only the system knows.
  if (std::optional<std::string> full = fullPathName(path)) return full;
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return std::nullopt;
  // UTF-8 whatever the system's narrow code page (on Windows, from the wide name).
  const std::u8string currentUtf8 = current.u8string();
  return joinPath(kNativePathStyle, std::string(currentUtf8.begin(), currentUtf8.end()), path);
}

}  // namespace tolva::platform

// Request paths against document folders of both path flavours. An accepted
// path must stay inside the folder: the folder itself or below it, already
// clean, and with no ".." element after the folder's prefix.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/paths.h"
#include "server/server.h"

namespace {

using tolva::platform::PathStyle;

struct Folder {
  PathStyle style;
  const char* baseDir;
  const char* mainFile;
};

constexpr Folder kFolders[] = {
    {PathStyle::posix, "/home/user/docs", "/home/user/docs/readme.md"},
    {PathStyle::posix, "/", "/readme.md"},
    {PathStyle::windows, "C:\\Users\\user\\docs", "C:\\Users\\user\\docs\\readme.md"},
    {PathStyle::windows, "C:\\", "C:\\readme.md"},
    {PathStyle::windows, "\\\\server\\share\\docs", "\\\\server\\share\\docs\\readme.md"},
};

bool hasParentElement(std::string_view relative, char separator) {
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find(separator, start);
    if (end == std::string_view::npos) end = relative.size();
    if (relative.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

void checkConfined(const Folder& folder, std::string_view requestPath) {
  using namespace tolva;
  const server::DocumentPaths document{folder.baseDir, folder.mainFile};
  const auto resolved = server::resolveRequestPath(folder.style, document, requestPath);
  if (!resolved) return;
  if (requestPath == "/") {
    if (*resolved != folder.mainFile) std::abort();
    return;
  }
  const std::string base = folder.baseDir;
  const char separator = folder.style == PathStyle::windows ? '\\' : '/';
  if (*resolved == base) return;
  const std::string prefix = base.back() == separator ? base : base + separator;
  if (resolved->compare(0, prefix.size(), prefix) != 0) std::abort();
  if (platform::cleanPath(folder.style, *resolved) != *resolved) std::abort();
  if (hasParentElement(std::string_view(*resolved).substr(prefix.size()), separator)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolva;
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  // The resolver passes a NUL byte through ("/..\0x" gives "<folder>/..\0x",
  // which a system call would read as the parent folder); request targets
  // with a NUL are refused before routing (parseRequestTarget), so only
  // NUL-free paths reach it.
  if (path.find('\0') == std::string_view::npos) {
    for (const Folder& folder : kFolders) checkConfined(folder, path);
  }
  // The cleaners on their own: cleaning twice changes nothing. A relative
  // Windows path can clean to a drive-relative one ("./c:" gives "c:", then
  // "c:."), so there only absolute results are held to it.
  for (const PathStyle style : {PathStyle::posix, PathStyle::windows}) {
    const std::string once = platform::cleanPath(style, path);
    if (style == PathStyle::windows && !platform::isAbsolutePath(style, once)) continue;
    if (platform::cleanPath(style, once) != once) std::abort();
  }
  const std::string url = platform::cleanUrlPath(path);
  if (platform::cleanUrlPath(url) != url) std::abort();
  return 0;
}

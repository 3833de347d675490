/*
 * Maps request paths into the current document's folder and holds the state that requests on
 * several threads share. Opening a file swaps the document, its folder, its file handler and the
 * opening count under the exclusive lock. The getters take the shared lock and return copies, so a
 * caller may keep a result while another document is opened. Two getter calls in a row can
 * therefore see two different documents.
 */
#include "server/server.h"

#include <mutex>

#include "platform/device_names.h"
#include "server/page.h"

namespace tolva::server {
namespace {

// Whether an element below the folder is a Windows device name, judged alike
// on every system (with both separators), as the folder's file handler does:
// on Windows reading "com1.md" would open the serial port.
bool namesWindowsDevice(std::string_view below) {
  // For "docs/com1.md" the first round tests "docs" and the second "com1.md"; with no separator
  // left, `substr` takes the whole rest.
  while (!below.empty()) {
    const std::size_t separator = below.find_first_of("/\\");
    if (platform::isWindowsDeviceName(below.substr(0, separator))) return true;
    if (separator == std::string_view::npos) break;
    below.remove_prefix(separator + 1);
  }
  return false;
}

}  // namespace

std::optional<std::string> resolveRequestPath(platform::PathStyle style, const DocumentPaths& document,
                                              std::string_view requestPath) {
  if (requestPath == "/") {
    if (document.mainFile.empty()) return std::nullopt;
    return document.mainFile;
  }
  if (document.baseDir.empty()) return std::nullopt;
  // A NUL would end the name at the system call and name another file.
  if (requestPath.find('\0') != std::string_view::npos) return std::nullopt;
  std::string relative = platform::cleanUrlPath(requestPath);
  if (!relative.empty() && relative[0] == '/') relative.erase(0, 1);
  const char separator = style == platform::PathStyle::windows ? '\\' : '/';
  for (char& c : relative) {
    if (c == '/') c = separator;
  }
  // The folder test has to follow this join: on Windows a backslash in the request counts as a
  // separator only from here on, so "..\" can still climb.
  const std::string joined = platform::joinPath(style, document.baseDir, relative);
  const std::string& base = document.baseDir;
  // The closing separator keeps "/docs" from admitting "/docs-old/a.md". A root folder such as "/"
  // already ends in one, and a second would match nothing.
  const std::string prefix = base.back() == separator ? base : base + separator;
  // The folder itself is shorter than the prefix, so the next test would refuse it.
  if (joined == base) return joined;
  if (joined.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  if (namesWindowsDevice(std::string_view(joined).substr(prefix.size()))) return std::nullopt;
  return joined;
}

Server::Server(StyleSheets sheets, std::string theme, const PageShell& shell, OpenedHook opened,
               platform::PathStyle style)
    : sheets_(std::move(sheets)),
      shell_(shell),
      opened_(std::move(opened)),
      style_(style),
      theme_(std::move(theme)) {}

void Server::openFile(const std::string& absolutePath) {
  const std::string cleaned = platform::cleanPath(style_, absolutePath);
  std::string folder = platform::parentDir(style_, cleaned);
  auto handler = std::make_shared<const http::FileServer>(folder, &budget_);
  {
    std::unique_lock lock(mu_);
    mainFile_ = cleaned;
    baseDir_ = std::move(folder);
    fs_ = std::move(handler);
    ++opening_;
  }
  // `mu_` is not recursive, so a hook that calls a getter would deadlock if it were still held.
  // The local path is passed because another thread may have replaced `mainFile_` by now.
  if (opened_) opened_(cleaned);
}

bool Server::hasMainFile() const {
  std::shared_lock lock(mu_);
  return !mainFile_.empty();
}

std::shared_ptr<const http::FileServer> Server::fileServer() const {
  std::shared_lock lock(mu_);
  return fs_;
}

std::optional<std::string> Server::resolve(std::string_view requestPath) const {
  std::shared_lock lock(mu_);
  return resolveRequestPath(style_, DocumentPaths{baseDir_, mainFile_}, requestPath);
}

DocumentPaths Server::document() const {
  std::shared_lock lock(mu_);
  return {baseDir_, mainFile_};
}

std::uint64_t Server::opening() const {
  std::shared_lock lock(mu_);
  return opening_;
}

std::string Server::theme() const {
  std::shared_lock lock(mu_);
  return theme_;
}

void Server::setTheme(std::string theme) {
  std::unique_lock lock(mu_);
  theme_ = std::move(theme);
}

void Server::renderMarkdown(http::Response& response, const std::string& path, const std::string& title,
                            const std::string& stamp, std::string markdown, ImageSources images,
                            std::uint64_t opening) const {
  // `theme()` takes the shared lock itself, so this must not run with `mu_` held; `sheets_` is
  // const and needs none.
  shell_.render(response,
                PageRequest{path, title, stamp, std::move(markdown), theme(), sheets_, images, opening});
}

}  // namespace tolva::server

#pragma once
// The one shared record of the document server: the current document, its
// folder and that folder's file handler, the page style sheets, and the
// theme choice, with the reader-writer lock that guards the changing parts.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>

#include "http/file_server.h"
#include "http/memory_budget.h"
#include "http/response.h"
#include "platform/paths.h"
#include "server/image_sources.h"

namespace tolva::server {

class PageShell;

// The memory that pages and listings being made or waiting to be sent may
// hold at once. One page of a 4 MB document of the densest kind (a single
// paragraph of bare links) needs about 100 MB while it is converted and 14
// MB until it is read: this lets such a page be made while a few others
// wait to be read, and many ordinary pages at once, and keeps the process
// in the low hundreds of megabytes whatever clients do. A larger document
// gets the whole budget and is made alone.
inline constexpr std::uint64_t kMemoryBudgetBytes = std::uint64_t{192} << 20;

// The three style sheets every page carries; set at start-up, never changed.
struct StyleSheets {
  std::string base;
  std::string light;
  std::string dark;
};

// What `resolve` needs of the current document, for the pure resolver below.
struct DocumentPaths {
  std::string baseDir;
  std::string mainFile;
};

// Maps a request path to a file or folder below the document's folder:
// "/" names the document itself; anything else is cleaned in the URL manner,
// joined to the folder and cleaned in the path flavour's manner, and must
// stay inside the folder (compared byte for byte). Nothing when refused.
std::optional<std::string> resolveRequestPath(platform::PathStyle style, const DocumentPaths& document,
                                              std::string_view requestPath);

class Server {
 public:
  // Called with the path of every document opened (records it as recent).
  using OpenedHook = std::function<void(const std::string& path)>;

  Server(StyleSheets sheets, std::string theme, const PageShell& shell, OpenedHook opened,
         platform::PathStyle style = platform::kNativePathStyle);

  // Makes the file the current document (it need not exist), then reports it
  // to the hook outside the lock.
  void openFile(const std::string& absolutePath);
  bool hasMainFile() const;
  std::shared_ptr<const http::FileServer> fileServer() const;
  std::optional<std::string> resolve(std::string_view requestPath) const;
  DocumentPaths document() const;
  // Counts the documents opened: 1 for the first, 0 before any. Pages carry
  // it, so that what a page chose holds for its document only.
  std::uint64_t opening() const;

  std::string theme() const;
  void setTheme(std::string theme);

  const StyleSheets& sheets() const { return sheets_; }

  // The memory budget that pages and the folder's listings share.
  http::MemoryBudget& memoryBudget() const { return budget_; }

  // Renders Markdown as a complete page into the response.
  void renderMarkdown(http::Response& response, const std::string& path, const std::string& title,
                      const std::string& stamp, std::string markdown,
                      ImageSources images = ImageSources::local, std::uint64_t opening = 0) const;

 private:
  const StyleSheets sheets_;
  const PageShell& shell_;
  const OpenedHook opened_;
  const platform::PathStyle style_;
  // Shared by every request; guarded by its own lock.
  mutable http::MemoryBudget budget_{kMemoryBudgetBytes};

  mutable std::shared_mutex mu_;
  std::string baseDir_;
  std::string mainFile_;
  std::shared_ptr<const http::FileServer> fs_;
  std::uint64_t opening_ = 0;
  std::string theme_;
};

}  // namespace tolva::server

#include <algorithm>
#include <memory>
#include <utility>

#include "http/responses.h"
#include "platform/file_info.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "server/containment.h"
#include "server/handlers.h"
#include "server/large_document.h"
#include "server/markdown_name.h"
#include "server/stamps.h"
#include "text/decode.h"

namespace tolva::server {
namespace {

constexpr const char* kNotFound = "404 page not found";
constexpr std::string_view kFolderListingQuery = "list";

// The most a page of a document of `bytes` may need while it is made: its
// text, the tree of its largest part (one paragraph of bare links, the
// densest input, takes about 25 times its text at once) and the page with
// its style sheets.
std::uint64_t pageMemory(std::uint64_t bytes) {
  constexpr std::uint64_t kShell = 1u << 20;
  constexpr std::uint64_t kPerByte = 32;
  return kShell + bytes * kPerByte;
}

// Once the page is made, its share of the budget is what the page holds
// until it is sent; a page sent while it is made keeps its whole share.
void holdUntilSent(http::Response& response, const std::shared_ptr<http::MemoryBudget::Grant>& grant) {
  if (!response.producedBody()) grant->shrinkTo(response.body().size());
  response.keepUntilSent(grant);
}

std::string errorDocument(const std::string& message) {
  return "# 파일을 열 수 없습니다\n\n```\n" + message + "\n```\n";
}

}  // namespace

void renderFile(const Server& server, RetryStamps& retries, http::Response& response,
                const std::string& requestPath, const std::string& file, ImageSources images,
                const std::string* folder, std::uint64_t opening) {
  const std::string title = platform::baseName(platform::kNativePathStyle, file);
  // Nothing is read before the page has its share of the memory budget, so
  // that requests waiting for one hold nothing. A file that grew between the
  // look and the read waits again for the share of its new size.
  const std::optional<platform::FileInfo> seen = platform::statFile(file);
  std::uint64_t covered = seen ? std::min(seen->size, kLargestDocumentBytes) : 0;
  std::shared_ptr<http::MemoryBudget::Grant> grant = server.memoryBudget().reserve(pageMemory(covered));
  platform::FileRead read = platform::readRegularFile(file, kLargestDocumentBytes);
  if (read.outcome == platform::FileRead::Outcome::read && read.info.size > covered) {
    grant.reset();
    covered = read.info.size;
    grant = server.memoryBudget().reserve(pageMemory(covered));
  }
  const bool opened = read.outcome == platform::FileRead::Outcome::read ||
                      read.outcome == platform::FileRead::Outcome::tooLarge;
  // Judged on the opened file, so a link put in its place after the path
  // was looked at leads nowhere either.
  if (opened && folder != nullptr && !opensInside(*folder, read.location)) {
    http::writeError(response, 404, kNotFound);
    return;
  }
  if (read.outcome == platform::FileRead::Outcome::read) {
    // The stamp comes from the open file before it was read: a save during the
    // read makes the page reload once more instead of never.
    server.renderMarkdown(response, requestPath, title, stampOf(read.info),
                          text::decodeText(std::move(read.content)), images, opening);
    holdUntilSent(response, grant);
    return;
  }
  if (read.outcome == platform::FileRead::Outcome::tooLarge) {
    server.renderMarkdown(response, requestPath, title, stampOf(read.info), tooLargeDocument(read.info.size),
                          ImageSources::local, opening);
    holdUntilSent(response, grant);
    return;
  }
  // Pipes and devices are refused as the folder's file handler refuses them.
  if (read.outcome == platform::FileRead::Outcome::notRegular) {
    http::writeError(response, 403, "403 Forbidden");
    return;
  }
  std::string stamp = fileStamp(file);
  // A file that exists but cannot be read gets a stamp the status endpoint
  // never answers, so its page retries at every poll.
  if (platform::statFile(file)) stamp = retries.next();
  server.renderMarkdown(response, requestPath, title, stamp, errorDocument(read.error), ImageSources::local,
                        opening);
  holdUntilSent(response, grant);
}

http::Handler rootHandler(const Server& server, RetryStamps& retries, const SettingsHooks& hooks) {
  return [&server, &retries, helpSource = hooks.helpSource](http::Response& response,
                                                            const http::Request& request) {
    if (!server.hasMainFile()) {
      if (request.path == "/") {
        server.renderMarkdown(response, "/", "tolva", kHelpStamp, helpSource ? helpSource() : std::string());
      } else {
        http::writeError(response, 404, kNotFound);
      }
      return;
    }
    // Taken before the path is resolved: should the document be switched in
    // between, the page carries the older number, which allows less.
    const std::uint64_t opening = server.opening();
    const std::optional<std::string> resolved = server.resolve(request.path);
    if (!resolved) {
      http::writeError(response, 404, kNotFound);
      return;
    }
    // "/" is the document, which hides the folder's own listing: that one
    // is asked for as "/?list" (the page's files panel reads it).
    const bool folderListing = request.path == "/" && request.rawQuery == kFolderListingQuery;
    // The document itself may be a link to anywhere; every other path must
    // really lie inside its folder.
    const bool isDocument = request.path == "/";
    const std::string folder = server.document().baseDir;
    if (!isDocument && reachOf(folder, *resolved) == Reach::outside) {
      http::writeError(response, 404, kNotFound);
      return;
    }
    if (!folderListing && (isDocument || isMarkdown(*resolved))) {
      if (request.rawQuery == kPlainTextQuery) {
        servePlainText(server, response, request, *resolved);
        return;
      }
      renderFile(server, retries, response, request.path, *resolved,
                 imageSourcesOf(request.rawQuery, opening), isDocument ? nullptr : &folder, opening);
      return;
    }
    const std::shared_ptr<const http::FileServer> files = server.fileServer();
    if (!files) {
      http::writeError(response, 404, kNotFound);
      return;
    }
    files->serve(response, request);
  };
}

}  // namespace tolva::server

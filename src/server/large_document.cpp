#include "server/large_document.h"

#include <algorithm>

#include "http/responses.h"
#include "platform/paths.h"

namespace tolva::server {
namespace {

std::string megabytes(std::uint64_t bytes) {
  return std::to_string((bytes + (std::uint64_t{1} << 20) - 1) >> 20) + " MB";
}

}  // namespace

std::string tooLargeDocument(std::uint64_t size) {
  // "The document is too large to show": its size, the largest that can be
  // shown, and a link to the file as plain text.
  return "# 문서가 너무 커서 표시할 수 없습니다\n\n이 파일은 " + megabytes(size) +
         "로, 표시할 수 있는 가장 큰 문서(" + megabytes(kLargestDocumentBytes) +
         ")보다 큽니다. 이렇게 큰 문서는 서식을 입혀 보여 줄 수 없습니다.\n\n[일반 텍스트로 보기](?" +
         std::string(kPlainTextQuery) + ")\n";
}

void servePlainText(const Server& server, http::Response& response, const http::Request& request,
                    const std::string& file) {
  const std::shared_ptr<const http::FileServer> files = server.fileServer();
  const std::string& folder = files != nullptr ? files->root() : std::string();
  if (files == nullptr || file.size() <= folder.size() || file.compare(0, folder.size(), folder) != 0) {
    http::writeError(response, 404, "404 page not found");
    return;
  }
  // The file handler finds files by their path below its folder ("/" is the
  // document itself, named here by its file name).
  std::string relative = file.substr(folder.size());
  if (platform::kNativePathStyle == platform::PathStyle::windows)
    std::replace(relative.begin(), relative.end(), '\\', '/');
  if (relative.front() != '/') relative.insert(relative.begin(), '/');
  http::Request asFile = request;
  asFile.path = relative;
  asFile.rawQuery.clear();
  response.setHeader("Content-Type", "text/plain; charset=utf-8");
  // The caller has judged where the file lies: it is the document itself
  // (which may be a link to anywhere) or a page path found inside.
  files->serve(response, asFile, http::FileServer::Reach::anywhere);
}

}  // namespace tolva::server

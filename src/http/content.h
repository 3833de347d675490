#pragma once
// Serving one piece of content: type, ranges and conditional requests.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "http/request.h"
#include "http/response.h"

namespace tolva::http {

using FileTime = std::chrono::system_clock::time_point;

// Answers the request with `content`, which must outlive the response
// (served as a view; no copy). Sets "Content-Type" unless the handler set one
// already: from the name's extension, else sniffed from the content. With a
// modification time: "Last-Modified", If-Modified-Since / If-Unmodified-Since
// / If-Range; always If-Match / If-None-Match against an "Etag" the handler
// set. "Accept-Ranges: bytes"; single ranges answer 206 with Content-Range,
// several answer 206 multipart/byteranges, unsatisfiable ones 416 with
// "Content-Range: bytes */SIZE".
void serveContent(Response& response, const Request& request, std::string_view name,
                  std::optional<FileTime> modified, std::string_view content);

// The same for owned content (a file read into memory).
void serveOwnedContent(Response& response, const Request& request, std::string_view name,
                       std::optional<FileTime> modified, std::string content);

// Reads `length` bytes at `offset` of content kept elsewhere (an open file);
// nothing when the read fails or comes up short.
using ContentReader = std::function<std::optional<std::string>(std::uint64_t offset, std::uint64_t length)>;

// The same for content of `size` bytes read on demand: only the bytes the
// answer needs are read (none for HEAD, 304 and 416). A failed read answers
// 500 "500 Internal Server Error".
void serveReadableContent(Response& response, const Request& request, std::string_view name,
                          std::optional<FileTime> modified, std::uint64_t size, const ContentReader& read);

}  // namespace tolva::http

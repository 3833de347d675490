#pragma once
// Serving one piece of content: type, ranges and conditional requests.

#include <chrono>
#include <cstdint>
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
// several answer 206 multipart/byteranges (streamed: each range is read only
// while it is sent), unsatisfiable ones 416 with "Content-Range: bytes */SIZE".
// More than 100 ranges, or ranges that overlap, get the whole content (200).
void serveContent(Response& response, const Request& request, std::string_view name,
                  std::optional<FileTime> modified, std::string_view content);

// The same for owned content (a file read into memory).
void serveOwnedContent(Response& response, const Request& request, std::string_view name,
                       std::optional<FileTime> modified, std::string content);

// Reads content kept elsewhere (an open file); see BodyReader.
using ContentReader = BodyReader;

// The same for content of `size` bytes read on demand: only the bytes the
// answer needs are read (none for HEAD, 304 and 416), and large answers are
// streamed (the reader is kept by the response until it is sent). A failed
// read before sending answers 500 "500 Internal Server Error".
void serveReadableContent(Response& response, const Request& request, std::string_view name,
                          std::optional<FileTime> modified, std::uint64_t size, const ContentReader& read);

}  // namespace tolva::http

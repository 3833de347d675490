#include "http/content.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <variant>

#include "http/byte_ranges.h"
#include "http/conditionals.h"
#include "http/http_date.h"
#include "http/media_type.h"
#include "http/multipart_ranges.h"
#include "http/responses.h"
#include "platform/random.h"
#include "text/hex.h"

namespace tolva::http {

namespace {

// Where the bytes come from: a view that outlives the response, a string the
// response may take over, or a reader.
struct Source {
  std::uint64_t size = 0;
  std::variant<std::string_view, std::string*, const ContentReader*> bytes;

  std::optional<std::string> read(std::uint64_t offset, std::uint64_t length) const {
    if (const auto* reader = std::get_if<const ContentReader*>(&bytes)) return (**reader)(offset, length);
    return std::string(view().substr(offset, length));
  }

  std::string_view view() const {
    if (const auto* data = std::get_if<std::string_view>(&bytes)) return *data;
    return **std::get_if<std::string*>(&bytes);
  }
};

// Errors about the content drop the validators and caching it would carry.
void writeContentError(Response& response, int status, std::string_view message) {
  response.removeHeader("Cache-Control");
  response.removeHeader("Content-Encoding");
  response.removeHeader("Etag");
  response.removeHeader("Last-Modified");
  response.removeHeader("Content-Range");
  writeError(response, status, message);
}

std::optional<std::string> multipartBoundary() {
  const auto random = platform::secureRandomBytes(30);
  if (!random) return std::nullopt;
  std::string boundary;
  text::appendHex(boundary, *random);
  return boundary;
}

// More ranges than this, or ranges that overlap, are a waste or an attack
// (overlaps make the same bytes go out again and again): the whole content
// is sent instead, as the common file servers do.
constexpr std::size_t kMostRanges = 100;

bool worthAnsweringInParts(const std::vector<ByteRange>& ranges) {
  if (ranges.size() > kMostRanges) return false;
  std::vector<ByteRange> sorted = ranges;
  std::sort(sorted.begin(), sorted.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i].start < sorted[i - 1].start + sorted[i - 1].length) return false;
  }
  return true;
}

// The content as a reader that stays valid after serve() returns, for a body
// read while it is sent: a view outlives the response, a reader is copied,
// an owned string moves into the reader.
ContentReader lastingReader(const Source& source) {
  if (const auto* reader = std::get_if<const ContentReader*>(&source.bytes)) return **reader;
  if (const auto* data = std::get_if<std::string_view>(&source.bytes)) {
    return [data = *data](std::uint64_t offset, std::uint64_t length) -> std::optional<std::string> {
      return std::string(data.substr(offset, length));
    };
  }
  auto owned = std::make_shared<const std::string>(std::move(**std::get_if<std::string*>(&source.bytes)));
  return [owned](std::uint64_t offset, std::uint64_t length) -> std::optional<std::string> {
    return owned->substr(offset, length);
  };
}

// Bodies from a reader up to this size are read at once; larger ones are
// read piece by piece while they are sent.
constexpr std::uint64_t kStreamAbove = 4u << 20;

// Puts the bytes of the range into the response as cheaply as the source
// allows: a view of lasting content, the owned string itself when it goes
// whole, else a read (streamed when large).
void setRangeBody(Response& response, const Source& source, ByteRange range) {
  if (const auto* data = std::get_if<std::string_view>(&source.bytes)) {
    response.setStaticBody(data->substr(range.start, range.length));
    return;
  }
  if (auto* const* owned = std::get_if<std::string*>(&source.bytes)) {
    if (range.start == 0 && range.length == source.size) {
      response.setBody(std::move(**owned));
    } else {
      response.setBody((*owned)->substr(range.start, range.length));
    }
    return;
  }
  const ContentReader& reader = **std::get_if<const ContentReader*>(&source.bytes);
  if (range.length > kStreamAbove) {
    response.setStreamedBody(range.length,
                             [reader, start = range.start](std::uint64_t offset, std::uint64_t length) {
                               return reader(start + offset, length);
                             });
    return;
  }
  auto bytes = reader(range.start, range.length);
  if (!bytes) {
    writeContentError(response, 500, "500 Internal Server Error");
    return;
  }
  response.setBody(std::move(*bytes));
}

void serve(Response& response, const Request& request, std::string_view name,
           std::optional<FileTime> modified, const Source& source) {
  if (modified && modified->time_since_epoch().count() != 0) {
    response.setHeader("Last-Modified", formatHttpDate(*modified));
  }
  const PreconditionResult precondition = checkPreconditions(request, response, modified);
  if (precondition.outcome == Precondition::failed) {
    response.setStatus(412);
    response.setBody(std::string());
    return;
  }
  if (precondition.outcome == Precondition::notModified) {
    writeNotModified(response);
    return;
  }

  std::string type;
  if (const auto given = response.header("Content-Type")) {
    type = std::string(*given);
  } else {
    if (auto byExtension = mediaTypeByExtension(extensionOf(name))) {
      type = std::move(*byExtension);
    } else {
      const auto head = source.read(0, std::min<std::uint64_t>(source.size, 512));
      if (!head) {
        writeContentError(response, 500, "500 Internal Server Error");
        return;
      }
      type = sniffMediaType(*head);
    }
    response.setHeader("Content-Type", type);
  }

  ParsedRanges parsed = parseByteRanges(precondition.range, source.size);
  if (parsed.result == RangeParse::noOverlap && source.size == 0) {
    // Clients that always send a Range get the empty content, not an error.
    parsed = {};
  }
  if (parsed.result == RangeParse::noOverlap) {
    writeContentError(response, 416, "invalid range: failed to overlap");
    response.setHeader("Content-Range", "bytes */" + std::to_string(source.size));
    return;
  }
  if (parsed.result == RangeParse::invalid) {
    writeContentError(response, 416, "invalid range");
    return;
  }
  if (!worthAnsweringInParts(parsed.ranges)) parsed.ranges.clear();

  const bool head = request.method == "HEAD";
  response.setHeader("Accept-Ranges", "bytes");
  if (parsed.ranges.size() <= 1) {
    const ByteRange range = parsed.ranges.empty() ? ByteRange{0, source.size} : parsed.ranges.front();
    if (!parsed.ranges.empty()) response.setHeader("Content-Range", contentRangeValue(range, source.size));
    if (!response.header("Content-Encoding")) {
      response.setHeader("Content-Length", std::to_string(range.length));
    }
    response.setStatus(parsed.ranges.empty() ? 200 : 206);
    if (head) {
      response.setBody(std::string());
    } else {
      setRangeBody(response, source, range);
    }
    return;
  }

  const auto boundary = multipartBoundary();
  if (!boundary) {
    writeContentError(response, 500, "500 Internal Server Error");
    return;
  }
  auto body = std::make_shared<const MultipartRanges>(parsed.ranges, source.size, type, *boundary);
  response.setHeader("Content-Type", "multipart/byteranges; boundary=" + *boundary);
  if (!response.header("Content-Encoding"))
    response.setHeader("Content-Length", std::to_string(body->length()));
  response.setStatus(206);
  if (head) {
    response.setBody(std::string());
    return;
  }
  response.setStreamedBody(
      body->length(), [body, content = lastingReader(source)](std::uint64_t offset, std::uint64_t length) {
        return body->read(content, offset, length);
      });
}

}  // namespace

void serveContent(Response& response, const Request& request, std::string_view name,
                  std::optional<FileTime> modified, std::string_view content) {
  serve(response, request, name, modified, Source{content.size(), content});
}

void serveOwnedContent(Response& response, const Request& request, std::string_view name,
                       std::optional<FileTime> modified, std::string content) {
  serve(response, request, name, modified, Source{content.size(), &content});
}

void serveReadableContent(Response& response, const Request& request, std::string_view name,
                          std::optional<FileTime> modified, std::uint64_t size, const ContentReader& read) {
  serve(response, request, name, modified, Source{size, &read});
}

}  // namespace tolva::http

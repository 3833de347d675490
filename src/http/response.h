#pragma once
// The response a handler builds. The connection sends it when the handler
// returns: status line, headers, and the body (omitted for HEAD, with the
// length kept). A "Content-Length" is added from the body unless set.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "http/request.h"

namespace tolva::http {

// Reads `length` bytes at `offset` of content kept elsewhere (an open file);
// nothing when the read fails or comes up short.
using BodyReader = std::function<std::optional<std::string>(std::uint64_t offset, std::uint64_t length)>;

// A body sent in pieces as it is read, so a large file never sits in memory whole.
struct StreamedBody {
  std::uint64_t length = 0;
  BodyReader read;
};

// Sends one piece of a produced body; false once the connection has failed
// (the producer should stop then).
using BodyWriter = std::function<bool(std::string_view piece)>;
// Writes a body whose length is not known beforehand (a page converted as
// it is sent), in pieces, through `write`. Called after the handler has
// returned, on the connection's task; it must own or outlive what it reads.
using BodyProducer = std::function<void(const BodyWriter& write)>;

class Response {
 public:
  int status() const { return status_; }
  void setStatus(int status) { status_ = status; }

  // Replaces every earlier value of the header.
  void setHeader(std::string_view name, std::string value);
  void addHeader(std::string_view name, std::string value);
  void removeHeader(std::string_view name);
  std::optional<std::string_view> header(std::string_view name) const;
  const std::vector<Header>& headers() const { return headers_; }

  // The body: owned text, or a view of data that outlives the response
  // (the embedded files), so large assets are never copied.
  void setBody(std::string body) {
    body_ = std::move(body);
    streamed_.reset();
    produced_ = nullptr;
  }
  void setStaticBody(std::string_view body) {
    body_ = body;
    streamed_.reset();
    produced_ = nullptr;
  }
  void appendBody(std::string_view text);
  std::string_view body() const;

  // A body of `length` bytes that the connection reads while sending; body()
  // is empty then. Any of the setters above replaces it.
  void setStreamedBody(std::uint64_t length, BodyReader read);
  // The streamed body, or nothing when the body is in memory.
  const std::optional<StreamedBody>& streamedBody() const { return streamed_; }

  // A body made while it is sent: with "Transfer-Encoding: chunked" to an
  // HTTP/1.1 client, else ended by closing the connection. No length header
  // is sent, and the producer is not called for HEAD. Any of the setters
  // above replaces it.
  void setProducedBody(BodyProducer produce);
  const BodyProducer& producedBody() const { return produced_; }

  // Keeps `holder` (a share of the memory budget, say) alive until the
  // connection has sent the response or given up on it.
  void keepUntilSent(std::shared_ptr<const void> holder) { kept_.push_back(std::move(holder)); }

 private:
  int status_ = 200;
  std::vector<Header> headers_;
  std::variant<std::string, std::string_view> body_;
  std::optional<StreamedBody> streamed_;
  BodyProducer produced_;
  std::vector<std::shared_ptr<const void>> kept_;
};

// Every handler answers completely on the response it is given.
using Handler = std::function<void(Response&, const Request&)>;

// The standard reason phrase of a status code ("Not Found"), or "".
std::string_view statusText(int status);

}  // namespace tolva::http

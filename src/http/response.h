#pragma once
// The response a handler builds. The connection sends it when the handler
// returns: status line, headers, and the body (omitted for HEAD, with the
// length kept). A "Content-Length" is added from the body unless set.

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "http/request.h"

namespace tolva::http {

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
  void setBody(std::string body) { body_ = std::move(body); }
  void setStaticBody(std::string_view body) { body_ = body; }
  void appendBody(std::string_view text);
  std::string_view body() const;

 private:
  int status_ = 200;
  std::vector<Header> headers_;
  std::variant<std::string, std::string_view> body_;
};

// Every handler answers completely on the response it is given.
using Handler = std::function<void(Response&, const Request&)>;

// The standard reason phrase of a status code ("Not Found"), or "".
std::string_view statusText(int status);

}  // namespace tolva::http

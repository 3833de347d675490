#pragma once
// The HTTP/1.1 server over a TCP listener. Each connection is served on a
// thread of its own (handlers may block, e.g. on a file dialog), with
// keep-alive, pipelining-safe sequential requests and no time-outs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "http/response.h"

namespace tolva::http {

class Listener {
 public:
  // Opens a listener on the IPv4 address and port (0: chosen by the system).
  // On failure returns nothing and sets `error` to the system's text.
  static std::unique_ptr<Listener> open(const std::string& address, std::uint16_t port, std::string& error);
  virtual ~Listener() = default;

  virtual std::uint16_t port() const = 0;

  // Accepts connections until the listener fails; returns that failure's text.
  // Malformed requests are answered with 400 (431 for oversized headers) and
  // the connection closed; the server keeps serving.
  virtual std::string serve(Handler handler) = 0;
};

}  // namespace tolva::http

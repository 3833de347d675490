#pragma once
// The HTTP/1.1 server over a TCP listener. Each connection is served on a
// thread of its own (handlers may block, e.g. on a file dialog), with
// keep-alive and pipelining-safe sequential requests. The one time-out is on
// a request's header: once its first byte is in, the rest must follow within
// the header time (408 and closed otherwise); between requests a connection
// may stay idle for good.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "http/response.h"

namespace tolva::http {

class Listener {
 public:
  // How long a request's header may take from its first byte.
  static constexpr std::chrono::milliseconds kHeaderTime{30'000};

  // Opens a listener on the IPv4 address and port (0: chosen by the system).
  // On failure returns nothing and sets `error` to the system's text.
  static std::unique_ptr<Listener> open(const std::string& address, std::uint16_t port, std::string& error,
                                        std::chrono::milliseconds headerTime = kHeaderTime);
  virtual ~Listener() = default;

  virtual std::uint16_t port() const = 0;

  // Accepts connections until the listener fails; returns that failure's text.
  // Malformed requests are answered with 400 (431 for oversized headers, 408
  // for a header not complete in time) and the connection closed; the server
  // keeps serving. A connection that gets no thread is closed with a line on
  // standard error.
  virtual std::string serve(Handler handler) = 0;
};

}  // namespace tolva::http

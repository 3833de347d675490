#include "http/listener.h"

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "http/http_date.h"
#include "http/request_target.h"
#include "http/response_wire.h"
#include "http/responses.h"
#include "platform/error_text.h"
#include "platform/socket_wait.h"
#include "platform/threads.h"

namespace tolva::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

// The system's own words for a socket error. Boost's system category is the
// operating system's codes (Winsock's on Windows), which the platform reads
// in the system's language; other categories (Beast's, Asio's own) say it
// themselves.
std::string systemReason(const boost::system::error_code& code) {
  if (code.category() == boost::system::system_category()) {
    return platform::errorText(std::error_code(code.value(), std::system_category()));
  }
  if (code.category() == boost::system::generic_category()) {
    return platform::errorText(std::error_code(code.value(), std::generic_category()));
  }
  return code.message();
}

// Headers up to 1 MiB (plus room for the request line).
constexpr std::uint32_t kHeaderLimit = (1u << 20) + 4096;
// No handler reads a body, so none is kept: one of known length up to this
// size is read and dropped, so that the connection can go on; a larger one,
// or one of unknown length, is left unread and the connection closed after
// the answer.
constexpr std::uint64_t kSkippedBodyLimit = 1u << 20;

// Each connection's thread reserves this much stack. The deepest work on it
// is a page conversion, whose recursion the engine bounds (container nesting
// 1,000); the pathological documents of the tests render through the server
// with room to spare. Small stacks let 2,000 connections fit in 4 GB of
// address space, where the system's default (8 MiB) fits a few hundred.
constexpr std::size_t kConnectionStackBytes = 256u << 10;

using RequestParser = bhttp::request_parser<bhttp::buffer_body>;

// The Date value, formatted once per second per connection.
class DateCache {
 public:
  std::string_view now() {
    const auto time = std::chrono::system_clock::now();
    const auto second = std::chrono::floor<std::chrono::seconds>(time);
    if (second != last_ || text_.empty()) {
      last_ = second;
      text_ = formatHttpDate(time);
    }
    return text_;
  }

 private:
  std::chrono::sys_seconds last_{};
  std::string text_;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return sameHeaderName(a, b);
}

class Connection {
 public:
  Connection(tcp::socket socket, const Handler& handler, std::chrono::milliseconds headerTime)
      : socket_(std::move(socket)), handler_(handler), headerTime_(headerTime) {}

  void run() {
    beast::error_code error;
    socket_.set_option(tcp::no_delay(true), error);
    while (serveOne()) {
    }
    socket_.shutdown(tcp::socket::shutdown_both, error);
    socket_.close(error);
  }

 private:
  // Reads and answers one request; false when the connection is done. The
  // handler runs once the header is in, before any of the body is read, so
  // that a request refused by its header costs no body at all.
  bool serveOne() {
    RequestParser parser;
    parser.header_limit(kHeaderLimit);
    // Bodies are skipped or left unread, never kept, so any length will do.
    // (Beast 1.74 compares the length with boost::none as if with zero.)
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    beast::error_code error;
    try {
      readHeader(parser, error);
    } catch (const std::length_error&) {
      // The parser keeps a field's length in 16 bits and throws on a longer
      // value: that is an oversized header like any other.
      error = bhttp::error::header_limit;
    }
    if (error == asio::error::timed_out) return refuseSlowHeader();
    if (error) return refuse(error);

    const auto& message = parser.get();
    const bool head = message.method() == bhttp::verb::head;
    Answer answer = answerHeader(message, parser.keep_alive());
    bool bodyLeftUnread = false;
    if (!parser.is_done()) {
      const auto length = parser.content_length();
      if (!answer.close && length && *length <= kSkippedBodyLimit) {
        if (!skipBody(parser)) return false;
      } else {
        answer.close = true;
        bodyLeftUnread = true;
      }
    }
    const bool goOn = send(answer.response, head, answer.close, answer.keepAliveHeader, answer.chunked);
    if (bodyLeftUnread) lingerAndClose();
    return goOn;
  }

  // Reads until the parser has the whole header. Between requests the
  // connection may wait for good; once a request's first byte is in, the
  // rest of its header must follow within `headerTime_` (else timed_out),
  // so that a client sending a byte now and then cannot hold the thread.
  void readHeader(RequestParser& parser, beast::error_code& error) {
    std::optional<std::chrono::steady_clock::time_point> deadline;
    while (true) {
      if (buffer_.size() > 0) {
        if (!deadline) deadline = std::chrono::steady_clock::now() + headerTime_;
        const std::size_t used = parser.put(buffer_.data(), error);
        buffer_.consume(used);
        if (error == bhttp::error::need_more) {
          error = {};
        } else if (error || parser.is_header_done()) {
          return;
        }
      }
      const auto left =
          deadline
              ? std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now())
              : std::chrono::milliseconds(-1);
      if (deadline && left.count() <= 0) {
        error = asio::error::timed_out;
        return;
      }
      const platform::SocketWait wait =
          platform::waitForInput(static_cast<std::uintptr_t>(socket_.native_handle()), left);
      if (wait == platform::SocketWait::timedOut) {
        error = asio::error::timed_out;
        return;
      }
      if (wait == platform::SocketWait::failed) {
        error = asio::error::bad_descriptor;
        return;
      }
      const std::size_t got = socket_.read_some(buffer_.prepare(kReadPiece), error);
      buffer_.commit(got);
      if (error == asio::error::eof) {
        // The peer ended: a partial request is cut short, none at all is a clean end.
        error = deadline ? bhttp::error::partial_message : bhttp::error::end_of_stream;
        return;
      }
      if (error) return;
    }
  }

  // Answers a header that did not arrive in time; false always.
  bool refuseSlowHeader() {
    Response response;
    writeError(response, 408, "408 Request Timeout");
    send(response, false, true, false);
    lingerAndClose();
    return false;
  }

  struct Answer {
    Response response;
    bool close = false;            // the connection ends after this answer
    bool keepAliveHeader = false;  // an HTTP/1.0 client asked for keep-alive
    bool chunked = false;          // the client takes a body in chunks (HTTP/1.1)
  };

  Answer answerHeader(const RequestParser::value_type& message, bool keepAlive) {
    Answer answer;
    answer.close = !keepAlive;
    answer.keepAliveHeader = message.version() == 10 && keepAlive;
    answer.chunked = message.version() >= 11;
    if (message.version() / 10 != 1) {
      writeError(answer.response, 505, "505 HTTP Version Not Supported");
      answer.close = true;
      answer.keepAliveHeader = false;
      return answer;
    }
    Request request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    if (request.method == "OPTIONS" && request.target == "*") return answer;
    auto target = parseRequestTarget(request.target);
    if (!target) {
      writeError(answer.response, 400, "400 Bad Request");
      answer.close = true;
      answer.keepAliveHeader = false;
      return answer;
    }
    request.path = std::move(target->path);
    request.rawQuery = std::move(target->rawQuery);
    request.headers.reserve(16);
    for (const auto& field : message) {
      request.headers.push_back(Header{std::string(field.name_string()), std::string(field.value())});
    }
    try {
      handler_(answer.response, request);
    } catch (...) {
      // A failing handler costs its own request only.
      answer.response = Response();
      writeError(answer.response, 500, "500 Internal Server Error");
      answer.close = true;
      answer.keepAliveHeader = false;
    }
    return answer;
  }

  // Reads the rest of a short body through a small buffer and drops it;
  // false when the peer went away.
  bool skipBody(RequestParser& parser) {
    beast::error_code error;
    if (equalsIgnoringCase(parser.get()[bhttp::field::expect], "100-continue")) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::write(socket_, asio::buffer(kContinue.data(), kContinue.size()), error);
      if (error) return false;
    }
    std::array<char, 16384> sink;
    while (!parser.is_done()) {
      parser.get().body().data = sink.data();
      parser.get().body().size = sink.size();
      bhttp::read(socket_, buffer_, parser, error);
      if (error == bhttp::error::need_buffer) error = {};
      if (error) return false;
    }
    return true;
  }

  // Answers what can be answered of a failed read; false always.
  bool refuse(const beast::error_code& error) {
    const auto& parseErrors = bhttp::make_error_code(bhttp::error::bad_target).category();
    Response response;
    if (error == bhttp::error::header_limit) {
      writeError(response, 431, "431 Request Header Fields Too Large");
    } else if (error.category() == parseErrors && error != bhttp::error::end_of_stream &&
               error != bhttp::error::partial_message) {
      writeError(response, 400, "400 Bad Request");
    } else {
      return false;  // the peer went away or the socket failed: nobody to answer
    }
    send(response, false, true, false);
    lingerAndClose();
    return false;
  }

  // Closing with unread input makes the system reset the connection, which
  // can destroy the error answer before the client reads it: stop sending,
  // then discard what arrives for a short while.
  void lingerAndClose() {
    beast::error_code error;
    socket_.shutdown(tcp::socket::shutdown_send, error);
    std::array<char, 16384> sink;
    for (int round = 0; round < 10 && !error; ++round) {
      std::size_t waiting = socket_.available(error);
      if (error) break;
      if (waiting == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        waiting = socket_.available(error);
        if (waiting == 0) break;
      }
      while (waiting > 0 && !error) {
        const std::size_t got =
            socket_.read_some(asio::buffer(sink.data(), std::min(waiting, sink.size())), error);
        waiting -= std::min(waiting, got);
      }
    }
  }

  bool send(Response& response, bool head, bool close, bool keepAliveHeader, bool chunkedAllowed = false) {
    // A produced body without chunks ends where the connection closes.
    const bool produced = static_cast<bool>(response.producedBody()) && statusAllowsBody(response.status());
    if (produced && !chunkedAllowed && !head) {
      close = true;
      keepAliveHeader = false;
    }
    head_.clear();
    appendResponseHead(head_, response,
                       WireOptions{head, close, keepAliveHeader, dates_.now(), produced && chunkedAllowed});
    const bool withBody = !head && statusAllowsBody(response.status());
    if (produced) {
      beast::error_code error;
      asio::write(socket_, asio::buffer(head_.data(), head_.size()), error);
      if (error) return false;
      if (!withBody) return !close;
      return sendProduced(response.producedBody(), chunkedAllowed) && !close;
    }
    const std::string_view body = withBody ? response.body() : "";
    const std::array<asio::const_buffer, 2> buffers = {asio::buffer(head_.data(), head_.size()),
                                                       asio::buffer(body.data(), body.size())};
    beast::error_code error;
    asio::write(socket_, buffers, error);
    if (!error && withBody && response.streamedBody())
      return sendStreamed(*response.streamedBody()) && !close;
    return !error && !close;
  }

  // Sends a produced body as it is written, each piece as a chunk when
  // `chunked`. A failed write stops the sending and ends the connection.
  bool sendProduced(const BodyProducer& produce, bool chunked) {
    bool ok = true;
    const BodyWriter write = [&](std::string_view piece) {
      if (!ok || piece.empty()) return ok;
      beast::error_code error;
      if (chunked) {
        char size[24];
        const int length = std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        const std::array<asio::const_buffer, 3> buffers = {
            asio::buffer(size, static_cast<std::size_t>(length)), asio::buffer(piece.data(), piece.size()),
            asio::buffer("\r\n", 2)};
        asio::write(socket_, buffers, error);
      } else {
        asio::write(socket_, asio::buffer(piece.data(), piece.size()), error);
      }
      ok = !error;
      return ok;
    };
    try {
      produce(write);
    } catch (...) {
      ok = false;  // the answer is cut short: closing tells the client so
    }
    if (ok && chunked) {
      beast::error_code error;
      asio::write(socket_, asio::buffer("0\r\n\r\n", 5), error);
      ok = !error;
    }
    return ok;
  }

  // Sends a streamed body piece by piece. A read failing halfway cannot be
  // reported any more: the connection is closed so the client sees the cut.
  bool sendStreamed(const StreamedBody& streamed) {
    constexpr std::uint64_t kPiece = 256u << 10;
    for (std::uint64_t offset = 0; offset < streamed.length;) {
      const std::uint64_t length = std::min(kPiece, streamed.length - offset);
      const auto piece = streamed.read(offset, length);
      if (!piece || piece->size() != length) return false;
      beast::error_code error;
      asio::write(socket_, asio::buffer(piece->data(), piece->size()), error);
      if (error) return false;
      offset += length;
    }
    return true;
  }

  static constexpr std::size_t kReadPiece = 16384;

  tcp::socket socket_;
  const Handler& handler_;
  const std::chrono::milliseconds headerTime_;
  beast::flat_buffer buffer_;
  std::string head_;
  DateCache dates_;
};

class TcpListener final : public Listener {
 public:
  explicit TcpListener(std::chrono::milliseconds headerTime) : acceptor_(context_), headerTime_(headerTime) {}

  bool open(const std::string& address, std::uint16_t port, std::string& error) {
    beast::error_code code;
    const auto ip = asio::ip::make_address_v4(address, code);
    if (code) return fail(code, error);
    const tcp::endpoint endpoint(ip, port);
    acceptor_.open(endpoint.protocol(), code);
    if (code) return fail(code, error);
    acceptor_.bind(endpoint, code);
    if (code) return fail(code, error);
    acceptor_.listen(asio::socket_base::max_listen_connections, code);
    if (code) return fail(code, error);
    port_ = acceptor_.local_endpoint(code).port();
    if (code) return fail(code, error);
    return true;
  }

  std::uint16_t port() const override { return port_; }

  std::string serve(Handler handler) override {
    // Connections may outlive a failed serve call, so they share the handler.
    const auto shared = std::make_shared<const Handler>(std::move(handler));
    auto pause = std::chrono::milliseconds(0);
    while (true) {
      beast::error_code code;
      tcp::socket socket(context_);
      acceptor_.accept(socket, code);
      if (code) {
        if (!isTransient(code)) return systemReason(code);
        // Out of descriptors and the like: wait a little, longer each time.
        pause = std::min(std::chrono::milliseconds(1000), std::max(std::chrono::milliseconds(5), pause * 2));
        std::this_thread::sleep_for(pause);
        continue;
      }
      pause = std::chrono::milliseconds(0);
      start(std::move(socket), shared, headerTime_);
    }
  }

 private:
  static bool fail(const beast::error_code& code, std::string& error) {
    error = systemReason(code);
    return false;
  }

  static bool isTransient(const beast::error_code& code) {
    return code == asio::error::no_descriptors || code == asio::error::no_buffer_space ||
           code == asio::error::no_memory || code == asio::error::connection_aborted ||
           code == asio::error::interrupted || code == asio::error::try_again ||
           code == asio::error::connection_reset;
  }

  static void start(tcp::socket socket, const std::shared_ptr<const Handler>& handler,
                    std::chrono::milliseconds headerTime) {
    bool started = false;
    try {
      // Shared only so that the task can be copied; the connection's thread
      // is its one user. The socket closes with the task, also when no thread
      // could be started and the connection is dropped.
      auto shared = std::make_shared<tcp::socket>(std::move(socket));
      started = platform::startDetachedThread(
          [shared, handler, headerTime] { Connection(std::move(*shared), *handler, headerTime).run(); },
          kConnectionStackBytes);
    } catch (const std::exception&) {
      // No memory for the task: the connection is dropped the same way.
    }
    // Said every time: a client that is turned away should not look like a
    // server that stopped answering.
    if (!started) std::fputs("tolva: connection closed: no thread could be started for it\n", stderr);
  }

  asio::io_context context_;
  tcp::acceptor acceptor_;
  const std::chrono::milliseconds headerTime_;
  std::uint16_t port_ = 0;
};

}  // namespace

std::unique_ptr<Listener> Listener::open(const std::string& address, std::uint16_t port, std::string& error,
                                         std::chrono::milliseconds headerTime) {
  // Making the I/O context asks the system for a descriptor (epoll) or two,
  // and Asio throws when there is none to be had.
  std::unique_ptr<TcpListener> listener;
  try {
    listener = std::make_unique<TcpListener>(headerTime);
  } catch (const boost::system::system_error& failure) {
    error = systemReason(failure.code());
    return nullptr;
  } catch (const std::bad_alloc&) {
    error = platform::errorText(std::make_error_code(std::errc::not_enough_memory));
    return nullptr;
  }
  if (!listener->open(address, port, error)) return nullptr;
  return listener;
}

}  // namespace tolva::http

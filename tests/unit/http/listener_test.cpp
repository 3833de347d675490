/*
 * Sends raw request bytes over loopback TCP to a running listener and checks what Boost.Beast
 * parses from the replies. Two listeners are started on first use and then shared by the tests:
 * one serves a router with a handful of handlers, the other has a short header time. The root
 * handler echoes method, path and raw query, so a request read from the wrong byte shows in the
 * body. Because the server outlives each test, several tests end with a fresh request to show that
 * it still answers.
 */
#include "http/listener.h"

#include <gtest/gtest.h>

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "http/router.h"

namespace tolva::http {
namespace {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

// One listener for the whole suite, serving on a thread of its own for the
// life of the process (serving never returns).
std::uint16_t serverPort() {
  // The initializer runs once, on the first call, even when threads race for it. If it throws, the
  // static stays unset and the next call tries again.
  static const std::uint16_t port = [] {
    std::string error;
    // Ownership is given up with release() because the detached thread uses the listener until the
    // process ends. Port 0 lets the system choose a free port, which port() reports below.
    Listener* listener = Listener::open("127.0.0.1", 0, error).release();
    if (listener == nullptr) throw std::runtime_error(error);
    auto router = std::make_shared<Router>();
    // Also answers the paths that have no handler of their own, such as /after. The closing '|'
    // keeps an empty query visible: "GET|/after||".
    router->handle("/", [](Response& response, const Request& request) {
      response.setHeader("Content-Type", "text/plain; charset=utf-8");
      response.setBody(request.method + "|" + request.path + "|" + request.rawQuery + "|");
    });
    router->handle("/throw", [](Response&, const Request&) -> void { throw std::runtime_error("boom"); });
    router->handle("/header", [](Response& response, const Request& request) {
      response.setBody(std::string(request.header("X-Probe").value_or("none")));
    });
    router->handle("/empty", [](Response& response, const Request&) { response.setStatus(204); });
    router->handle("/streamed", [](Response& response, const Request&) {
      // The body is 3,145,728 bytes. Each byte follows from its absolute offset alone, so pieces
      // of whatever length join into one run of the alphabet: offset 25 is 'z' and offset 26 is
      // 'a' again.
      response.setStreamedBody(3u << 20, [](std::uint64_t offset, std::uint64_t length) {
        std::string piece(length, 'a');
        for (std::uint64_t i = 0; i < length; ++i) piece[i] = static_cast<char>('a' + (offset + i) % 26);
        return std::optional<std::string>(std::move(piece));
      });
    });
    // The captures are by value because the initializer returns while the thread goes on; the
    // copied shared_ptr keeps the router alive.
    std::thread([listener, router] {
      listener->serve([router](Response& r, const Request& q) { router->serve(r, q); });
    }).detach();
    return listener->port();
  }();
  return port;
}

// A second listener whose header time is short enough to wait out.
constexpr std::chrono::milliseconds kShortHeaderTime{300};

// Kept apart from the main listener so that its 300 ms limit cannot cut the other tests' requests.
// It has no router, and its body is the path alone: "/first", not "GET|/first||".
std::uint16_t shortHeaderTimePort() {
  static const std::uint16_t port = [] {
    std::string error;
    Listener* listener = Listener::open("127.0.0.1", 0, error, kShortHeaderTime).release();
    if (listener == nullptr) throw std::runtime_error(error);
    std::thread([listener] {
      listener->serve([](Response& response, const Request& request) { response.setBody(request.path); });
    }).detach();
    return listener->port();
  }();
  return port;
}

// One blocking connection to a listener. Replies are read through a buffer that lives as long as
// the connection, so several can be received in turn. A failed connect, send or receive throws and
// so fails the test.
class Client {
 public:
  // The default argument is evaluated at each call that omits it, so the first such client starts
  // the main listener.
  explicit Client(std::uint16_t port = serverPort()) : socket_(context_) {
    socket_.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port));
  }

  void send(std::string_view bytes) { asio::write(socket_, asio::buffer(bytes.data(), bytes.size())); }

  // `head` must be true for the answer to a HEAD request: it announces a length but has no body,
  // and without skip the read would wait for bytes that never come.
  bhttp::response<bhttp::string_body> receive(bool head = false) {
    bhttp::response_parser<bhttp::string_body> parser;
    parser.skip(head);
    // 64 MiB, well above the largest body received here, the 3 MiB streamed one.
    parser.body_limit(64 << 20);
    // The read may take in bytes beyond this response. They stay in buffer_ for the next call; a
    // local buffer would lose the second of two pipelined answers.
    bhttp::read(socket_, buffer_, parser);
    return parser.release();
  }

  // Sends the bytes, ends the sending side and returns everything the server
  // answers until it closes.
  std::string sendAllAndDrain(std::string_view bytes) {
    // Errors are collected, not thrown, because the server may close while a mangled request is
    // still being written.
    boost::system::error_code error;
    asio::write(socket_, asio::buffer(bytes.data(), bytes.size()), error);
    // Ending the sending side tells the server that no more will come. Otherwise a request
    // announcing more body than was sent could leave both ends waiting.
    socket_.shutdown(tcp::socket::shutdown_send, error);
    std::string answer;
    std::array<char, 4096> chunk;
    while (true) {
      const std::size_t got = socket_.read_some(asio::buffer(chunk), error);
      // A normal end and a reset both arrive as an error, and what was received until then is
      // still returned.
      if (error) break;
      answer.append(chunk.data(), got);
    }
    return answer;
  }

  // True when the server closed the connection (nothing more arrives).
  bool closedByServer() {
    // Blocks until a byte or the end arrives, so call it after the answer has been received. It
    // reads the socket directly and does not look at bytes already held in buffer_.
    char byte;
    boost::system::error_code error;
    asio::read(socket_, asio::buffer(&byte, 1), error);
    // A reset counts as closed too: TCP may send one when a socket is closed with input still
    // unread.
    return error == asio::error::eof || error == asio::error::connection_reset;
  }

 private:
  // Must be declared before the socket, which is constructed from it and has to be destroyed
  // first.
  asio::io_context context_;
  tcp::socket socket_;
  boost::beast::flat_buffer buffer_;
};

// Opens a new connection for each call, so the outcome does not depend on what an earlier request
// left behind.
bhttp::response<bhttp::string_body> exchange(std::string_view raw, bool head = false) {
  Client client;
  client.send(raw);
  return client.receive(head);
}

TEST(Listener, AnswersWithLengthDateAndKeepsTheConnection) {
  Client client;
  client.send("GET /a%20b?x=1 HTTP/1.1\r\nHost: h\r\n\r\n");
  auto first = client.receive();
  EXPECT_EQ(first.result_int(), 200);
  // The path arrives percent-decoded; the query arrives as sent, without its '?'.
  EXPECT_EQ(first.body(), "GET|/a b|x=1|");
  EXPECT_EQ(first[bhttp::field::content_length], std::to_string(first.body().size()));
  EXPECT_FALSE(first[bhttp::field::date].empty());
  EXPECT_TRUE(first.keep_alive());
  client.send("POST /p HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello");
  EXPECT_EQ(client.receive().body(), "POST|/p||");
  // The body was skipped, not taken for the next request.
  client.send("GET /after HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.receive().body(), "GET|/after||");
}

// A body too large to skip, or of unknown length, is left unread: the answer
// comes at once and the connection closes after it.
TEST(Listener, LargeOrUnsizedBodiesCloseTheConnectionAfterTheAnswer) {
  for (const std::string header : {"Content-Length: 67108863", "Transfer-Encoding: chunked"}) {
    Client client;
    // Only 100,000 bytes follow, far fewer than the announced 67,108,863, and they are not valid
    // chunks either. A server that tried to read the body first would wait or fail instead of
    // giving this answer.
    client.send("POST /big HTTP/1.1\r\nHost: h\r\n" + header + "\r\n\r\n" + std::string(100000, 'x'));
    const auto response = client.receive();
    EXPECT_EQ(response.body(), "POST|/big||") << header;
    EXPECT_EQ(response[bhttp::field::connection], "close") << header;
    EXPECT_TRUE(client.closedByServer()) << header;
  }
  EXPECT_EQ(exchange("GET /after HTTP/1.1\r\nHost: h\r\n\r\n").body(), "GET|/after||");
}

TEST(Listener, PipelinedRequestsAreAnsweredInOrder) {
  Client client;
  client.send("GET /one HTTP/1.1\r\nHost: h\r\n\r\nGET /two HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.receive().body(), "GET|/one||");
  EXPECT_EQ(client.receive().body(), "GET|/two||");
}

TEST(Listener, HeadGetsTheLengthButNoBody) {
  Client client;
  client.send("HEAD /abc HTTP/1.1\r\nHost: h\r\n\r\n");
  auto head = client.receive(true);
  // The length is that of the body a handler would have sent: 11 for "HEAD|/abc||".
  EXPECT_EQ(head[bhttp::field::content_length], std::to_string(std::string("HEAD|/abc||").size()));
  // Had a body been sent, it would be read as the next response.
  client.send("GET /next HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.receive().body(), "GET|/next||");
}

TEST(Listener, EveryMethodReachesTheHandler) {
  // BREW is no standard method, so the name has to reach the handler as text and not just as one
  // of a known set.
  for (const std::string method : {"PURGE", "DELETE", "OPTIONS", "BREW"}) {
    EXPECT_EQ(exchange(method + " /m HTTP/1.1\r\nHost: h\r\n\r\n").body(), method + "|/m||");
  }
}

TEST(Listener, TargetForms) {
  // Of an absolute target only the path and query reach the handler; scheme and host are dropped.
  EXPECT_EQ(exchange("GET http://example.com/x/y?q=1 HTTP/1.1\r\nHost: h\r\n\r\n").body(), "GET|/x/y|q=1|");
  // The decoded bytes are not UTF-8 and are passed on unchanged.
  EXPECT_EQ(exchange("GET /%ff%fe HTTP/1.1\r\nHost: h\r\n\r\n").body(), "GET|/\xff\xfe||");
  EXPECT_EQ(exchange("OPTIONS * HTTP/1.1\r\nHost: h\r\n\r\n").result_int(), 200);
  // Sent in lower case and looked up as X-Probe, so field names match without regard to case.
  EXPECT_EQ(exchange("GET /header HTTP/1.1\r\nx-probe: yes\r\n\r\n").body(), "yes");
}

TEST(Listener, StreamedBodiesArriveWhole) {
  Client client;
  client.send("GET /streamed HTTP/1.1\r\nHost: h\r\n\r\n");
  const auto response = client.receive();
  ASSERT_EQ(response.body().size(), 3u << 20);
  // Samples about 770 places instead of comparing 3 million bytes. As 4099 is 3 more than 4096,
  // each sample falls at another place within a 4 KiB block, and as 4099 % 26 is 17, the expected
  // letter changes each time.
  for (std::size_t i = 0; i < response.body().size(); i += 4099) {
    ASSERT_EQ(response.body()[i], static_cast<char>('a' + i % 26)) << i;
  }
  // On the same connection, HEAD must announce all 3,145,728 bytes and send none; the request
  // after it would otherwise read body bytes as its answer.
  client.send("HEAD /streamed HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.receive(true)[bhttp::field::content_length], std::to_string(3u << 20));
  client.send("GET /after HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.receive().body(), "GET|/after||");
}

TEST(Listener, StatusWithoutBodyHasNoLength) {
  auto response = exchange("GET /empty HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(response.result_int(), 204);
  // count() is used because indexing a missing field gives an empty value, which would not tell
  // absent from empty.
  EXPECT_EQ(response.count(bhttp::field::content_length), 0u);
  EXPECT_EQ(response.count(bhttp::field::content_type), 0u);
}

TEST(Listener, BadInputIsRefusedAndTheServerGoesOn) {
  struct Case {
    std::string raw;
    int status;
  };
  // Malformed requests get 400, oversized headers 431. The asterisk that OPTIONS may use as its
  // target is refused for GET. The two large cases differ in kind: X-Big makes the whole header
  // over 1 MiB, while X-Long is one byte more than a single field can hold.
  const Case cases[] = {
      {"GARBAGE\r\n\r\n", 400},
      {"GET\r\n\r\n", 400},
      {"GET /a%zz HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET /a%4 HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET /a%00b HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET relative HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET * HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nBad Header\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: x\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nX-Big: " + std::string(1100 * 1024, 'a') + "\r\n\r\n", 431},
      // One field longer than the parser can hold (65,533 bytes is the most).
      {"GET / HTTP/1.1\r\nX-Long: " + std::string(65534, 'a') + "\r\n\r\n", 431},
  };
  for (const Case& c : cases) {
    Client client;
    client.send(c.raw);
    const auto response = client.receive();
    // Cut to 40 bytes so that a failure does not print a header of a megabyte.
    EXPECT_EQ(response.result_int(), c.status) << c.raw.substr(0, 40);
    EXPECT_EQ(response[bhttp::field::connection], "close");
    // After a request that could not be parsed there is no telling where the next one starts, so
    // the connection must not be reused.
    EXPECT_TRUE(client.closedByServer());
    EXPECT_EQ(exchange("GET /after HTTP/1.1\r\nHost: h\r\n\r\n").body(), "GET|/after||");
  }
}

// Mangled requests of every sort: each gets an answer or a closed
// connection, and the server keeps answering well-formed ones.
TEST(Listener, SurvivesRandomlyMangledRequests) {
  // Holds a percent escape, a query, a range and a body of exactly the announced 4 bytes, so that
  // edits can strike each of them.
  const std::string valid =
      "POST /a/b%20c?x=1&y=%41 HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\nRange: bytes=0-1\r\n\r\nbody";
  const std::string noise[] = {"\r", "\n", std::string(1, '\0'), "%",  "\xff",
                               " ",  ":",  "\r\n\r\n",           "\t", "/.."};
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string request = valid;
    // One to four edits, each of which removes one to three bytes, inserts a piece of noise or
    // overwrites one byte.
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
      const std::size_t at = random() % request.size();
      switch (random() % 3) {
        case 0:
          request.erase(at, 1 + random() % 3);
          break;
        case 1:
          request.insert(at, noise[random() % std::size(noise)]);
          break;
        default:
          request[at] = static_cast<char>(random() % 256);
          break;
      }
      // Keeps the length above zero, since the next edit takes a random number modulo it.
      if (request.empty()) request = "x";
    }
    Client client;
    const std::string answer = client.sendAllAndDrain(request);
    // No answer at all is accepted as a closed connection; an answer must begin with the nine
    // characters of a status line's start.
    if (!answer.empty()) {
      EXPECT_EQ(answer.substr(0, 9), "HTTP/1.1 ") << round;
    }
  }
  EXPECT_EQ(exchange("GET /still HTTP/1.1\r\nHost: h\r\n\r\n").body(), "GET|/still||");
}

// Here the NUL is a raw byte in the target, where the refused requests above write it as %00. Both
// must end in 400.
TEST(Listener, NulInTheRawTargetNeverReachesAHandler) {
  Client client;
  client.send(std::string("GET /a\0b HTTP/1.1\r\nHost: h\r\n\r\n", 29));
  EXPECT_EQ(client.receive().result_int(), 400);
}

TEST(Listener, AThrowingHandlerCostsOnlyItsRequest) {
  // The handler's exception has to be caught on the server's side and turned into a 500; let out
  // of a thread, it would end the whole test process.
  EXPECT_EQ(exchange("GET /throw HTTP/1.1\r\nHost: h\r\n\r\n").result_int(), 500);
  EXPECT_EQ(exchange("GET /ok HTTP/1.1\r\nHost: h\r\n\r\n").result_int(), 200);
}

// HTTP/1.0 closes by default and HTTP/1.1 stays open by default, so both the default and the
// explicit Connection field are tried. The second client changes version on one connection, which
// shows that the choice is made anew for each request.
TEST(Listener, OldClientsCloseUnlessTheyAskForKeepAlive) {
  Client closing;
  closing.send("GET / HTTP/1.0\r\n\r\n");
  EXPECT_EQ(closing.receive()[bhttp::field::connection], "close");
  EXPECT_TRUE(closing.closedByServer());

  Client keeping;
  keeping.send("GET /1 HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
  EXPECT_EQ(keeping.receive()[bhttp::field::connection], "keep-alive");
  keeping.send("GET /2 HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(keeping.receive().body(), "GET|/2||");
  EXPECT_TRUE(keeping.closedByServer());
}

TEST(Listener, ExpectContinueGetsAnInterimAnswer) {
  Client client;
  client.send("PUT /up HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nExpect: 100-continue\r\n\r\n");
  // The body is held back until the interim answer is here, as a waiting client would do. It is
  // received as a response of its own, and the final one follows on the same connection.
  auto interim = client.receive();
  EXPECT_EQ(interim.result_int(), 100);
  client.send("abc");
  EXPECT_EQ(client.receive().body(), "PUT|/up||");
  // Too large to skip: no interim answer, the final one at once.
  Client large;
  large.send("PUT /up HTTP/1.1\r\nHost: h\r\nContent-Length: 67108863\r\nExpect: 100-continue\r\n\r\n");
  // The first response to arrive is already the 200; an interim 100 would have been received in
  // its place.
  const auto response = large.receive();
  EXPECT_EQ(response.result_int(), 200);
  EXPECT_EQ(response[bhttp::field::connection], "close");
}

// The three rounds stop after one byte, after the request line and after a complete field. None
// sends the blank line that ends a header.
TEST(Listener, AHeaderUnfinishedInTimeIsAnswered408AndClosed) {
  // However the bytes come, the header is never finished.
  for (const std::string_view second : {"", "ET / HTTP/1.1\r\n", "ET / HTTP/1.1\r\nHost: h\r\n"}) {
    Client client(shortHeaderTimePort());
    client.send("G");
    if (!second.empty()) {
      // Half of the 300 ms, so that the second piece is sent while the header time is still
      // running.
      std::this_thread::sleep_for(kShortHeaderTime / 2);
      client.send(second);
    }
    const auto response = client.receive();
    EXPECT_EQ(response.result_int(), 408) << second;
    EXPECT_EQ(response.body(), "408 Request Timeout\n");
    EXPECT_EQ(response[bhttp::field::connection], "close");
    EXPECT_TRUE(client.closedByServer());
  }
}

// Both pauses last 600 ms, twice the header time. The time may therefore run only while a header
// is partly received, not from the connect or from the previous answer.
TEST(Listener, ConnectionsIdleBeforeOrBetweenRequestsAreNotCut) {
  Client client(shortHeaderTimePort());
  std::this_thread::sleep_for(kShortHeaderTime * 2);
  client.send("GET /first HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.receive().body(), "/first");
  std::this_thread::sleep_for(kShortHeaderTime * 2);
  client.send("GET /second HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.receive().body(), "/second");
}

// Nothing more is sent after the first answer, so the second header's time has to start from bytes
// the server already holds. If it waited for new input before timing, the last receive would hang.
TEST(Listener, EachPipelinedRequestHasItsOwnHeaderTime) {
  Client client(shortHeaderTimePort());
  // The second request's first bytes arrive with the first request.
  client.send("GET /one HTTP/1.1\r\nHost: h\r\n\r\nGET /two HTTP/1.1\r\n");
  EXPECT_EQ(client.receive().body(), "/one");
  EXPECT_EQ(client.receive().result_int(), 408);
}

// A failed open returns null and explains itself through `error`, which the server functions above
// turn into an exception.
TEST(Listener, OpenReportsBadAddresses) {
  std::string error;
  EXPECT_EQ(Listener::open("not an address", 0, error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tolva::http

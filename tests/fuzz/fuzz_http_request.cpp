// The server's request path without a network: request bytes are parsed as
// the listener parses them (Beast's parser with the same limits, the same
// target decoding), answered by the program's routes over a small fixture
// folder, and the response head is written. Pipelined requests in one input
// are served in turn until the parser fails, as a connection would.

#include <unistd.h>

#include <algorithm>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "http/request.h"
#include "http/request_target.h"
#include "http/response.h"
#include "http/response_wire.h"
#include "server/embedded_files.h"
#include "server/handlers.h"
#include "server/markdown_converter.h"
#include "server/page.h"
#include "server/routes.h"
#include "server/server.h"

namespace {

namespace bhttp = boost::beast::http;
using namespace tolva;

constexpr std::uint16_t kPort = 8080;
// Every request gets the access cookie below, so that inputs reach the handlers.
const server::AccessSecrets kSecrets{std::string(32, 'a'), std::string(32, 'b')};

void writeFile(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The served folder and the routes over it, made once per process.
struct Fixture {
  std::filesystem::path folder;
  std::unique_ptr<server::PageShell> shell;
  std::unique_ptr<server::Server> documents;
  server::Heartbeat heartbeat{0};
  server::RetryStamps retries;
  server::SettingsHooks hooks;
  http::Handler routes;

  Fixture() {
    folder = std::filesystem::temp_directory_path() / ("tolva-fuzz-http-" + std::to_string(getpid()));
    writeFile(folder / "doc.md", "# Title\n\nSome *text* and `code`, $x^2$.\n\n```cpp\nint x;\n```\n");
    writeFile(folder / "sub" / "other.md", "- [ ] task\n\n| a | b |\n|---|---|\n| 1 | 2 |\n");
    writeFile(folder / "notes.txt", "plain text\n");
    writeFile(folder / "data.bin", std::string(70000, '\x01'));
    std::string error;
    auto page = server::PageShell::create(*server::findEmbeddedFile("web/page.html"), "fuzznonce",
                                          kSecrets.endpointToken, server::viewerConverter(), error);
    if (!page) std::abort();
    shell = std::make_unique<server::PageShell>(std::move(*page));
    documents = std::make_unique<server::Server>(server::StyleSheets{"base", "light", "dark"}, "light",
                                                 *shell, nullptr);
    const std::string mainFile = (folder / "doc.md").string();
    documents->openFile(mainFile);
    hooks.helpSource = [] { return std::string("# Help\n\ntext\n"); };
    hooks.saveTheme = [](const std::string&) {};
    // Only the fixture's own document counts as recent, so opening it keeps the state.
    hooks.knownRecentFile = [mainFile](const std::string& path) { return path == mainFile; };
    hooks.chooseMarkdownFile = [](std::string&) { return false; };
    routes = server::buildRoutes(*documents, heartbeat, retries, hooks, kSecrets, "127.0.0.1", kPort);
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Serves one response the way the listener does; false when the connection would close.
bool answer(bhttp::request_parser<bhttp::string_body>& parser, bool& closing) {
  auto& message = parser.get();
  http::Response response;
  const bool head = message.method() == bhttp::verb::head;
  closing = !parser.keep_alive();
  http::Request request;
  request.method = std::string(message.method_string());
  request.target = std::string(message.target());
  const auto target = http::parseRequestTarget(request.target);
  if (!target) return false;
  request.path = target->path;
  request.rawQuery = target->rawQuery;
  for (const auto& field : message) {
    request.headers.push_back(http::Header{std::string(field.name_string()), std::string(field.value())});
  }
  request.headers.push_back(http::Header{"Cookie", server::accessCookieName(kPort) + "=" + kSecrets.key});
  fixture().routes(response, request);
  if (response.status() < 100 || response.status() > 599) std::abort();
  std::string wire;
  http::appendResponseHead(wire, response,
                           http::WireOptions{head, closing, false, "Thu, 01 Jan 2026 00:00:00 GMT"});
  if (wire.size() < 4 || wire.compare(wire.size() - 4, 4, "\r\n\r\n") != 0) std::abort();
  if (const auto& streamed = response.streamedBody()) {
    const std::uint64_t length = std::min<std::uint64_t>(streamed->length, 1 << 16);
    const auto piece = streamed->read(0, length);
    if (!piece || piece->size() != length) std::abort();
  }
  return !closing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fixture();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int served = 0; served < 8 && !input.empty(); ++served) {
    bhttp::request_parser<bhttp::string_body> parser;
    parser.header_limit((1u << 20) + 4096);
    parser.body_limit(64ull << 20);
    parser.eager(true);
    // The parser takes the header and the body in separate calls.
    while (!parser.is_done()) {
      boost::beast::error_code error;
      const std::size_t used = parser.put(boost::asio::buffer(input.data(), input.size()), error);
      input.remove_prefix(used);
      if (error || used == 0) return 0;  // malformed, or incomplete: the listener answers 400 or waits
    }
    bool closing = false;
    if (!answer(parser, closing)) return 0;
  }
  return 0;
}

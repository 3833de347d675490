// Where the time of a document page goes, in process: reading the file,
// decoding it, converting it, filling the page template (with its inline
// sheets) around an empty body, and the whole page as the root handler
// builds it. What the HTTP figure adds to the last is the response write.
// Each phase keeps its median over many rounds of wall time.
//
// usage: bench_page FILE [ROUNDS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "highlight/theme_css.h"
#include "http/response.h"
#include "platform/regular_file.h"
#include "server/embedded_files.h"
#include "server/markdown_converter.h"
#include "server/page.h"
#include "server/server.h"
#include "text/decode.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double millisecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The built-in file (the template keeps views of it).
std::string_view embedded(std::string_view name) {
  return tolva::server::findEmbeddedFile(name).value_or(std::string_view());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tolva;
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_page FILE [ROUNDS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
  std::string templateError;
  static const std::optional<server::PageShell> shell =
      server::PageShell::create(embedded("web/page.html"), std::string(32, '0'), std::string(32, '1'),
                                server::viewerConverter(), templateError);
  if (!shell) {
    std::fprintf(stderr, "bench_page: %s\n", templateError.c_str());
    return 1;
  }
  static server::Server documents(
      server::StyleSheets{
          std::string(embedded("web/base.css")),
          highlight::buildThemeCSS("github", embedded("sheets/github-markdown-light.css")),
          highlight::buildThemeCSS("github-dark", embedded("sheets/github-markdown-dark.css"))},
      "auto", *shell, nullptr);

  std::vector<double> read, decode, convert, shellOnly, page;
  std::size_t pageBytes = 0;
  for (int round = 0; round < rounds; ++round) {
    platform::FileRead file;
    read.push_back(millisecondsOf([&] { file = platform::readRegularFile(path); }));
    if (file.outcome != platform::FileRead::Outcome::read) {
      std::fprintf(stderr, "bench_page: %s\n", file.error.c_str());
      return 1;
    }
    std::string text;
    decode.push_back(millisecondsOf([&] { text = text::decodeText(std::move(file.content)); }));
    convert.push_back(millisecondsOf([&] {
      std::string html;
      server::viewerConverter()(text, html, nullptr);
    }));
    shellOnly.push_back(millisecondsOf([&] {
      http::Response response;
      documents.renderMarkdown(response, "/", "doc.md", "1-1", std::string());
    }));
    // As the root handler makes a page.
    page.push_back(millisecondsOf([&] {
      platform::FileRead again = platform::readRegularFile(path);
      http::Response response;
      documents.renderMarkdown(response, "/", "doc.md", "1-1", text::decodeText(std::move(again.content)));
      pageBytes = response.body().size();
    }));
  }
  std::printf("page of %s (%.2f MB page), median of %d rounds, wall time:\n", path.c_str(), pageBytes / 1e6,
              rounds);
  std::printf("  read %.2f ms, decode %.2f ms, convert %.2f ms, template and sheets %.2f ms\n", median(read),
              median(decode), median(convert), median(shellOnly));
  std::printf("  whole page in process %.2f ms\n", median(page));
  return 0;
}

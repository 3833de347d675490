// tolva-render: converts Markdown from a file or standard input to an HTML
// fragment on standard output. "--core" uses CommonMark alone, "--gfm" the
// viewer's configuration without GitHub's additions and CJK-friendly
// emphasis (for comparisons with GFM engines); the default is the viewer's
// full configuration.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "markdown/engine.h"
#include "markdown/ext/heading_ids.h"
#include "platform/file_info.h"
#include "server/viewer_engine.h"

namespace {

struct Arguments {
  bool core = false;
  bool gfm = false;
  bool headingIds = true;  // the full configuration gives headings ids
  bool examples = false;   // test batch mode: length-framed inputs and outputs
  std::optional<std::string> file;
};

constexpr std::string_view kUsage = "usage: tolva-render [--core | --gfm] [--no-heading-ids] [FILE]\n";

std::optional<Arguments> parseArguments(int argc, char** argv, std::string& error) {
  Arguments arguments;
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (!endOfOptions && argument == "--core") {
      arguments.core = true;
    } else if (!endOfOptions && argument == "--gfm") {
      arguments.gfm = true;
    } else if (!endOfOptions && argument == "--no-heading-ids") {
      arguments.headingIds = false;
    } else if (!endOfOptions && argument == "--examples") {
      arguments.examples = true;
    } else if (!endOfOptions && argument == "--") {
      endOfOptions = true;
    } else if (!endOfOptions && argument.size() > 1 && argument[0] == '-') {
      error = "unknown option: " + std::string(argument);
      return std::nullopt;
    } else if (arguments.file) {
      error = "more than one input file";
      return std::nullopt;
    } else {
      arguments.file = std::string(argument);
    }
  }
  return arguments;
}

// Standard input to its end, read in large blocks straight into the text.
std::optional<std::string> readStandardInput(std::string& error) {
  std::string text;
  std::size_t size = 0;
  for (;;) {
    if (text.size() - size < 65536) text.resize(std::max<std::size_t>(2 * text.size(), size + 65536));
    const std::size_t got = std::fread(text.data() + size, 1, text.size() - size, stdin);
    size += got;
    if (got == 0) break;
  }
  if (std::ferror(stdin)) {
    error = "cannot read standard input";
    return std::nullopt;
  }
  text.resize(size);
  return text;
}

std::optional<std::string> readInput(const Arguments& arguments, std::string& error) {
  if (!arguments.file || *arguments.file == "-") return readStandardInput(error);
  return tolva::platform::readWholeFile(*arguments.file, error);
}

// Batch mode for the conformance tests: each input is "<byte count>\n" and
// the bytes; each output is framed the same way.
int renderExamples(const tolva::markdown::Engine& engine, bool headingIds, std::string_view input) {
  std::string out;
  while (!input.empty()) {
    std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) break;
    std::size_t length = 0;
    for (char c : input.substr(0, newline)) {
      if (c < '0' || c > '9') {
        std::cerr << "tolva-render: malformed example framing\n";
        return 1;
      }
      length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    input.remove_prefix(newline + 1);
    if (length > input.size()) {
      std::cerr << "tolva-render: truncated example\n";
      return 1;
    }
    std::string html;
    tolva::markdown::ext::GitHubIds ids;
    tolva::markdown::ParseContext context(headingIds ? &ids : nullptr);
    if (const auto result = engine.convert(input.substr(0, length), html, context); !result.ok()) {
      std::cerr << "tolva-render: " << result.error() << "\n";
      return 1;
    }
    input.remove_prefix(length);
    out += std::to_string(html.size());
    out += '\n';
    out += html;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tolva;
  std::string error;
  auto arguments = parseArguments(argc, argv, error);
  if (!arguments) {
    std::cerr << "tolva-render: " << error << "\n" << kUsage;
    return 1;
  }
  auto input = readInput(*arguments, error);
  if (!input) {
    std::cerr << "tolva-render: " << error << "\n";
    return 1;
  }
  markdown::Engine otherEngine;
  if (arguments->gfm && !arguments->core) otherEngine = server::buildEngine(server::EngineMode::Gfm);
  const markdown::Engine& engine = arguments->core || arguments->gfm ? otherEngine : server::viewerEngine();
  const bool headingIds = !arguments->core && arguments->headingIds;
  if (arguments->examples) return renderExamples(engine, headingIds, *input);
  markdown::ext::GitHubIds ids;
  markdown::ParseContext context(headingIds ? &ids : nullptr);
  // The HTML goes out as it is written, so a long document's output is
  // never held whole.
  // A failed write stops the conversion.
  bool written = true;
  const markdown::Engine::HtmlSink toStandardOutput = [&](std::string_view html) {
    written = std::fwrite(html.data(), 1, html.size(), stdout) == html.size();
    return written;
  };
  const auto result = engine.convert(*input, toStandardOutput, context);
  if (!result.ok() && written) {
    std::cerr << "tolva-render: " << result.error() << "\n";
    return 1;
  }
  if (std::fflush(stdout) != 0 || !written) {
    std::cerr << "tolva-render: cannot write the output\n";
    return 1;
  }
  return 0;
}

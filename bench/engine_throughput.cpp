// Throughput of the core Markdown engine against cmark-gfm and md4c (all in
// CommonMark-only mode, raw HTML allowed) on three inputs: the CommonMark
// spec text, a ~1 MB mix of README-like documents, and a 10 MB file.
// Times are CPU time of this process, so a busy machine skews them less, and
// the engines take turns, so a machine whose speed drifts skews them alike.
//
// usage: bench_engine [SOURCE_DIR]            the table
//        bench_engine --memory FILE           peak memory of one conversion
//        bench_engine --repeat FILE N         N conversions of FILE only (for a profiler)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "markdown/engine.h"

#ifdef TOLVA_BENCH_CMARK
#include <cmark-gfm.h>
#endif
#ifdef TOLVA_BENCH_MD4C
#include <md4c-html.h>
#endif

namespace {

// Read in one piece, so that reading leaves no peak in the resident memory
// that would hide the conversion's own.
std::string readFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

double cpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"). getrusage's
// maximum is no use here: exec carries the parent's peak over.
long statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return 0;
}

using Converter = std::function<std::size_t(const std::string&)>;

std::size_t convertTolva(const tolva::markdown::Engine& engine, const std::string& input) {
  std::string html;
  tolva::markdown::ParseContext context;
  engine.convert(input, html, context);
  return html.size();
}

#ifdef TOLVA_BENCH_CMARK
std::size_t convertCmark(const std::string& input) {
  char* html = cmark_markdown_to_html(input.data(), input.size(), CMARK_OPT_UNSAFE);
  std::size_t size = std::char_traits<char>::length(html);
  std::free(html);
  return size;
}
#endif

#ifdef TOLVA_BENCH_MD4C
std::size_t convertMd4c(const std::string& input) {
  std::string html;
  html.reserve(input.size() + input.size() / 4);
  md_html(
      input.data(), static_cast<MD_SIZE>(input.size()),
      [](const MD_CHAR* text, MD_SIZE size, void* out) {
        static_cast<std::string*>(out)->append(text, size);
      },
      &html, MD_DIALECT_COMMONMARK, 0);
  return html.size();
}
#endif

// Megabytes per second of CPU time of one slice of ~0.1 s of conversions.
double sliceThroughput(const Converter& convert, const std::string& input) {
  int iterations = 0;
  const double start = cpuSeconds();
  double elapsed = 0;
  do {
    convert(input);
    ++iterations;
    elapsed = cpuSeconds() - start;
  } while (elapsed < 0.1);
  return static_cast<double>(input.size()) * iterations / elapsed / 1e6;
}

// The best throughput of each converter on one input. The converters take
// turns slice by slice, so a machine whose speed drifts (a shared virtual
// machine, a CPU changing its clock) slows them alike instead of whichever
// happened to run during the slow second.
std::vector<double> throughputs(const std::vector<Converter>& converters, const std::string& input) {
  std::vector<double> best(converters.size(), 0);
  for (const Converter& convert : converters) convert(input);  // warm up
  for (int round = 0; round < 15; ++round) {
    for (std::size_t index = 0; index < converters.size(); ++index) {
      best[index] = std::max(best[index], sliceThroughput(converters[index], input));
    }
  }
  return best;
}

// README-like documents: the CommonMark specification text and the repository's own notes,
// repeated until about `size` bytes.
std::string mix(const std::filesystem::path& sourceDir, std::size_t size) {
  std::vector<std::string> parts = {readFile(sourceDir / "node_modules/commonmark-spec/spec.txt")};
  for (const char* name : {"README.md", "docs/tour.md", "docs/other.md", "node_modules/katex/README.md",
                           "node_modules/mermaid/README.md", "node_modules/playwright-core/README.md"}) {
    std::string text = readFile(sourceDir / name);
    if (!text.empty()) parts.push_back(std::move(text));
  }
  std::string out;
  while (out.size() < size) {
    for (const std::string& part : parts) {
      out += part;
      out += "\n\n";
      if (out.size() >= size) break;
    }
  }
  return out;
}

int memoryMode(const char* file) {
  std::string input = readFile(file);
  tolva::markdown::Engine engine;
  // The peak is reset where the kernel allows, so reading the file does not count.
  std::ofstream("/proc/self/clear_refs") << "5";
  long before = statusKilobytes("VmRSS");
  std::size_t produced = convertTolva(engine, input);
  long after = statusKilobytes("VmHWM");
  std::printf("input %.2f MB, output %.2f MB, peak memory growth during conversion %.2f MB (%.2fx input)\n",
              input.size() / 1e6, produced / 1e6, (after - before) / 1e3,
              (after - before) * 1e3 / input.size());
  return 0;
}

int repeatMode(const char* file, int times) {
  std::string input = readFile(file);
  tolva::markdown::Engine engine;
  double start = cpuSeconds();
  for (int i = 0; i < times; ++i) convertTolva(engine, input);
  double elapsed = cpuSeconds() - start;
  std::printf("%d conversions, %.1f MB/s\n", times, input.size() * times / elapsed / 1e6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--memory") return memoryMode(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "--repeat") return repeatMode(argv[2], std::atoi(argv[3]));
  std::filesystem::path sourceDir = argc > 1 ? argv[1] : ".";
  std::string spec = readFile(sourceDir / "node_modules/commonmark-spec/spec.txt");
  if (spec.empty()) {
    std::fprintf(stderr, "bench_engine: spec.txt not found under %s\n", sourceDir.c_str());
    return 1;
  }
  struct Input {
    const char* name;
    std::string text;
  };
  std::vector<Input> inputs = {
      {"spec.txt", spec}, {"README mix 1 MB", mix(sourceDir, 1 << 20)}, {"10 MB", mix(sourceDir, 10 << 20)}};
  tolva::markdown::Engine engine;
  std::printf("%-18s %10s %12s %10s %9s %9s\n", "input", "tolva MB/s", "cmark-gfm", "md4c", "vs cmark",
              "vs md4c");
  for (const Input& input : inputs) {
    std::vector<Converter> converters = {[&](const std::string& text) { return convertTolva(engine, text); }};
#ifdef TOLVA_BENCH_CMARK
    converters.emplace_back(convertCmark);
#endif
#ifdef TOLVA_BENCH_MD4C
    converters.emplace_back(convertMd4c);
#endif
    const std::vector<double> best = throughputs(converters, input.text);
    [[maybe_unused]] std::size_t next = 1;
    const double ours = best[0];
    double cmark = 0;
    double md4c = 0;
#ifdef TOLVA_BENCH_CMARK
    cmark = best[next++];
#endif
#ifdef TOLVA_BENCH_MD4C
    md4c = best[next++];
#endif
    std::printf("%-18s %10.1f %12.1f %10.1f %9.2f %9.2f\n", input.name, ours, cmark, md4c,
                cmark ? ours / cmark : 0, md4c ? ours / md4c : 0);
  }
  return 0;
}

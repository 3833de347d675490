// What each layer of the viewer's configuration costs, in process: the core,
// then math and the GitHub extensions, then footnotes and heading ids (the
// GitHub configuration), then highlighting, then GitHub's additions (alerts,
// front matter, emoji shortcodes, CJK-friendly emphasis: the viewer's whole
// configuration, as the viewer builds it). The
// configurations take turns over many rounds and each keeps its best time,
// so a busy machine skews them alike.
//
// usage: bench_layers FILE [ROUNDS [LAYER]]   LAYER 0-4 runs that layer alone (for a profiler)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "markdown/engine.h"
#include "markdown/ext/footnote.h"
#include "markdown/ext/gfm.h"
#include "markdown/ext/heading_ids.h"
#include "math/math_extension.h"
#include "server/code_block_renderer.h"
#include "server/viewer_engine.h"

namespace {

using tolva::markdown::Engine;

struct Layer {
  const char* name;
  Engine engine;
  bool headingIds = false;
  double best = 1e9;
};

std::vector<std::unique_ptr<Layer>> layers() {
  std::vector<std::unique_ptr<Layer>> all;
  for (int depth = 0; depth < 5; ++depth) {
    static const char* const kNames[] = {"core", "+ math, GitHub extensions", "+ footnotes, heading ids",
                                         "+ highlighting", "+ GitHub's additions (viewer)"};
    auto layer = std::make_unique<Layer>();
    layer->name = kNames[depth];
    if (depth == 4) {
      layer->engine = tolva::server::buildEngine(tolva::server::EngineMode::Full);
      layer->headingIds = true;
      all.push_back(std::move(layer));
      continue;
    }
    if (depth >= 1) {
      layer->engine.use(tolva::math::MathExtension());
      layer->engine.use(tolva::markdown::ext::GfmExtension{});
    }
    if (depth >= 2) {
      layer->engine.use(tolva::markdown::ext::FootnoteExtension{});
      layer->engine.setHeadingIds(true);
      layer->headingIds = true;
    }
    if (depth >= 3) tolva::server::registerCodeBlockRenderer(layer->engine);
    all.push_back(std::move(layer));
  }
  return all;
}

double cpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_layers FILE [ROUNDS]\n");
    return 2;
  }
  std::error_code error;
  const auto size = std::filesystem::file_size(argv[1], error);
  if (error) {
    std::fprintf(stderr, "bench_layers: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string input(static_cast<std::size_t>(size), '\0');
  std::ifstream(argv[1], std::ios::binary).read(input.data(), static_cast<std::streamsize>(input.size()));
  // Each configuration's best of 300 rounds (about six seconds in all): on a
  // shared machine the best of 100 still swung the ratios by 0.03 from run
  // to run, the best of 300 by 0.01.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;

  auto all = layers();
  const int only = argc > 3 ? std::atoi(argv[3]) : -1;
  for (int round = 0; round < rounds; ++round) {
    for (int index = 0; index < static_cast<int>(all.size()); ++index) {
      if (only >= 0 && index != only) continue;
      auto& layer = all[static_cast<std::size_t>(index)];
      tolva::markdown::ext::GitHubIds ids;
      tolva::markdown::ParseContext context(layer->headingIds ? &ids : nullptr);
      std::string html;
      const double start = cpuSeconds();
      layer->engine.convert(input, html, context);
      layer->best = std::min(layer->best, cpuSeconds() - start);
    }
  }
  std::printf("%-28s %9s %9s %8s\n", "configuration", "ms", "MB/s", "vs core");
  for (const auto& layer : all) {
    std::printf("%-28s %9.2f %9.1f %8.2f\n", layer->name, layer->best * 1e3, input.size() / layer->best / 1e6,
                all.front()->best / layer->best);
  }
  return 0;
}

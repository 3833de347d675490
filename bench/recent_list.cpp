// bench_recent: how long reading a long hand-made recent files list takes
// (20,000 distinct entries and as many repeats in other letter case, Windows
// paths). Reading is linear in the entries; comparing every pair took minutes.
//   build/bench/bench_recent [ROUNDS]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/recent_files.h"
#include "settings/recent_state.h"

int main(int argc, char** argv) {
  using namespace tolva::settings;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tolva-bench-recent-" + std::to_string(::getpid()) + ".json");
  RecentState state;
  for (int n = 0; n < 20000; ++n) state.files.push_back("C:\\Docs\\Note " + std::to_string(n) + ".md");
  for (int n = 0; n < 20000; ++n) state.files.push_back("c:/docs/NOTE " + std::to_string(n) + ".MD");
  std::ofstream(file, std::ios::binary) << encodeRecentState(state);
  const RecentFilesPlace place{
      file.string(), PathContext{tolva::platform::PathStyle::windows, "C:\\work"}, {}};
  double best = 1e30;
  std::size_t kept = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto started = std::chrono::steady_clock::now();
    kept = loadRecentFiles(place).size();
    best = std::min(
        best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  }
  std::filesystem::remove(file);
  std::printf("recent list of 40,000 entries (%zu kept): %.1f ms, best of %d reads\n", kept, best, rounds);
  return 0;
}

// The recent files list: decoding any text, and loading any file content
// through the full path (decode, make absolute, clean, drop duplicates) in
// both path flavours. A decoded list encodes and decodes back to itself.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "settings/recent_files.h"
#include "settings/recent_state.h"

namespace {

std::string listFile() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("tolva-fuzz-recent-" + std::to_string(getpid()) + ".json"))
          .string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolva;
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  if (const auto state = settings::decodeRecentState(json)) {
    const auto again = settings::decodeRecentState(settings::encodeRecentState(*state));
    if (!again) std::abort();
    // Encoding replaces bytes that are not UTF-8, so compare the second round.
    const auto third = settings::decodeRecentState(settings::encodeRecentState(*again));
    if (!third || third->files != again->files) std::abort();
  }
  {
    std::ofstream out(listFile(), std::ios::binary | std::ios::trunc);
    out.write(json.data(), static_cast<std::streamsize>(json.size()));
  }
  const settings::RecentFilesPlace places[] = {
      {listFile(), {platform::PathStyle::posix, std::string("/home/user")}},
      {listFile(), {platform::PathStyle::windows, std::string("C:\\Users\\user")}},
      {listFile(), {platform::PathStyle::windows, std::nullopt}},
  };
  for (const auto& place : places) {
    for (const std::string& path : settings::loadRecentFiles(place)) {
      if (path.empty()) std::abort();
    }
  }
  return 0;
}

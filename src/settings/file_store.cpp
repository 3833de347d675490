#include "settings/file_store.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/file_info.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "text/hex.h"

namespace tolva::settings {
namespace fs = std::filesystem;
namespace {

constexpr char kSettingsFolder[] = "tolva";
constexpr int kRenameAttempts = 5;
constexpr std::chrono::milliseconds kRenamePause{20};

fs::path pathFromUtf8(std::string_view path) {
  return fs::path(std::u8string(path.begin(), path.end()));
}

// Group and others never get write access, whatever the umask allows.
constexpr fs::perms kNotForOthers = fs::perms::group_write | fs::perms::others_write;

// A name no concurrent writer picks: random bytes, or when the random source
// fails, the thread and the clock.
std::string temporarySuffix() {
  std::string suffix = ".tmp-";
  if (const std::optional<std::string> bytes = platform::secureRandomBytes(8)) {
    text::appendHex(suffix, *bytes);
    return suffix;
  }
  suffix += std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  suffix += '-';
  suffix += std::to_string(platform::wallClockNanos());
  return suffix;
}

bool writeNewFile(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  return !out.fail();
}

// Where writing to the path lands: the path itself, or for a symbolic link
// the file it leads to (links followed to the end, relative ones from their
// own folder). Nothing for a loop or a chain too long to follow.
std::optional<fs::path> throughLinks(fs::path path) {
  constexpr int kMostLinks = 40;  // as many as Linux follows in one lookup
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    fs::path next = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::nullopt;
}

}  // namespace

std::string settingsFilePath(std::string_view name) {
  const std::optional<std::string> configDir = platform::userConfigDir();
  if (!configDir || configDir->empty()) return {};
  const platform::PathStyle style = platform::kNativePathStyle;
  return platform::joinPath(style, platform::joinPath(style, *configDir, kSettingsFolder), name);
}

platform::FileRead readSettingsFile(const std::string& path) {
  return platform::readRegularFile(path);
}

bool existsUnreadable(const platform::FileRead& read) {
  return read.outcome != platform::FileRead::Outcome::read &&
         read.outcome != platform::FileRead::Outcome::missing;
}

void noticeLeftAlone(const std::string& path, std::string_view reason, std::string_view consequence) {
  static std::mutex lock;
  static std::set<std::string> noticed;
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (!noticed.insert(path).second) return;
  }
  // The reason names the file: "tolva: open /x/recent.json: permission denied; ..."
  std::fprintf(stderr, "tolva: %.*s; the file is left as it is and %.*s\n", static_cast<int>(reason.size()),
               reason.data(), static_cast<int>(consequence.size()), consequence.data());
}

bool createFolders(const std::string& folder) {
  std::error_code error;
  fs::path target = pathFromUtf8(folder);
  if (fs::is_directory(target, error)) return true;
  // Collect the missing folders, outermost last, and create them from the top
  // so that each one gets its permission bits.
  std::vector<fs::path> missing;
  for (fs::path current = target; !current.empty(); current = current.parent_path()) {
    if (fs::exists(current, error)) break;
    missing.push_back(current);
    if (current == current.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    const bool created = fs::create_directory(*it, error);
    if (error) return fs::is_directory(*it, error);
    if (created) fs::permissions(*it, kNotForOthers, fs::perm_options::remove, error);
  }
  error.clear();
  return fs::is_directory(target, error);
}

bool replaceFile(const std::string& path, std::string_view content) {
  std::error_code error;
  const std::optional<fs::path> resolved = throughLinks(pathFromUtf8(path));
  if (!resolved) return false;
  const fs::path& target = *resolved;
  fs::path temporary = target;
  temporary += temporarySuffix();
  if (!writeNewFile(temporary, content)) {
    fs::remove(temporary, error);
    return false;
  }
  const fs::file_status old = fs::status(target, error);
  if (!error && fs::exists(old)) {
    fs::permissions(temporary, old.permissions(), error);
  } else {
    fs::permissions(temporary, kNotForOthers, fs::perm_options::remove, error);
  }
  // Windows refuses to replace a file that a reader holds open at this
  // moment; such a reader is done within milliseconds, so try a few times.
  for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kRenamePause);
    error.clear();
    fs::rename(temporary, target, error);
    std::error_code ignored;
    if (!error || fs::is_directory(target, ignored)) break;
  }
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace tolva::settings

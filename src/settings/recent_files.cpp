#include "settings/recent_files.h"

#include <mutex>
#include <optional>

#include "settings/file_store.h"
#include "settings/markdown_name.h"
#include "settings/recent_state.h"

namespace tolva::settings {
namespace {

constexpr char kRecentFileName[] = "recent.json";

// The recent-files lock: makes each read-modify-write of the file one step,
// so concurrent opens lose no update. Readers take no lock: the file is
// replaced atomically, so they always see a whole list.
std::mutex& recentFilesLock() {
  static std::mutex lock;
  return lock;
}

bool containsSamePath(const std::vector<std::string>& list, platform::PathStyle style,
                      std::string_view path) {
  for (const std::string& entry : list) {
    if (samePath(style, entry, path)) return true;
  }
  return false;
}

}  // namespace

RecentFilesPlace nativeRecentFilesPlace() {
  return RecentFilesPlace{recentFile(), nativePathContext()};
}

std::string recentFile() {
  return settingsFilePath(kRecentFileName);
}

std::vector<std::string> loadRecentFiles(const RecentFilesPlace& place) {
  if (place.file.empty()) return {};
  const std::optional<std::string> content = readSettingsFile(place.file);
  if (!content) return {};
  const std::optional<recentState> state = decodeRecentState(*content);
  if (!state) return {};
  std::vector<std::string> kept;
  for (const std::string& stored : state->files) {
    std::string cleaned = cleanRecentPath(place.paths, stored);
    if (cleaned.empty() || !isMarkdown(cleaned)) continue;
    if (containsSamePath(kept, place.paths.style, cleaned)) continue;
    kept.push_back(std::move(cleaned));
  }
  return kept;
}

std::vector<std::string> loadRecentFiles() {
  return loadRecentFiles(nativeRecentFilesPlace());
}

void rememberRecentFile(const RecentFilesPlace& place, std::string_view path) {
  std::string cleaned = cleanRecentPath(place.paths, path);
  if (cleaned.empty() || !isMarkdown(cleaned)) return;
  const std::lock_guard<std::mutex> hold(recentFilesLock());
  recentState state;
  state.files.push_back(cleaned);
  for (std::string& entry : loadRecentFiles(place)) {
    if (state.files.size() >= kMaxRecentFiles) break;
    if (!samePath(place.paths.style, entry, cleaned)) state.files.push_back(std::move(entry));
  }
  if (place.file.empty()) return;
  if (!createFolders(platform::parentDir(platform::nativePathStyle, place.file))) return;
  replaceFile(place.file, encodeRecentState(state));
}

void rememberRecentFile(std::string_view path) {
  rememberRecentFile(nativeRecentFilesPlace(), path);
}

bool knownRecentFile(const RecentFilesPlace& place, std::string_view path) {
  const std::string cleaned = cleanRecentPath(place.paths, path);
  if (cleaned.empty()) return false;
  return containsSamePath(loadRecentFiles(place), place.paths.style, cleaned);
}

bool knownRecentFile(std::string_view path) {
  return knownRecentFile(nativeRecentFilesPlace(), path);
}

}  // namespace tolva::settings

#include "settings/recent_files.h"

#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "settings/file_store.h"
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

// Lists whose file exists but cannot be read live here instead, by file, for
// the life of the process: the file is never replaced, and the open endpoint
// still knows the files opened meanwhile.
class ListsInMemory {
 public:
  std::vector<std::string> get(const std::string& file) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto it = lists_.find(file);
    return it == lists_.end() ? std::vector<std::string>() : it->second;
  }
  void set(const std::string& file, std::vector<std::string> list) {
    const std::lock_guard<std::mutex> hold(lock_);
    lists_[file] = std::move(list);
  }

 private:
  std::mutex lock_;
  std::map<std::string, std::vector<std::string>> lists_;
};

ListsInMemory& listsInMemory() {
  static ListsInMemory lists;
  return lists;
}

// The list as stored, and what reading its file found.
struct StoredList {
  platform::FileRead read;
  std::vector<std::string> files;
};

bool placeKeeps(const RecentFilesPlace& place, std::string_view cleaned) {
  return !place.keeps || place.keeps(cleaned);
}

// Keeps, in order, the entries that clean to a kept path not seen before.
// Linear: entries are compared by their keys in a hash set.
std::vector<std::string> keptEntries(const RecentFilesPlace& place, const std::vector<std::string>& stored) {
  std::vector<std::string> kept;
  std::unordered_set<std::string> seen;
  for (const std::string& entry : stored) {
    std::string cleaned = cleanRecentPath(place.paths, entry);
    if (cleaned.empty() || !placeKeeps(place, cleaned)) continue;
    if (!seen.insert(cleanPathKey(place.paths.style, cleaned)).second) continue;
    kept.push_back(std::move(cleaned));
  }
  return kept;
}

StoredList loadStored(const RecentFilesPlace& place) {
  StoredList stored;
  if (place.file.empty()) {
    stored.read.outcome = platform::FileRead::Outcome::missing;
    return stored;
  }
  stored.read = readSettingsFile(place.file);
  if (existsUnreadable(stored.read)) {
    stored.files = listsInMemory().get(place.file);
    return stored;
  }
  if (stored.read.outcome != platform::FileRead::Outcome::read) return stored;
  if (const std::optional<RecentState> state = decodeRecentState(stored.read.content)) {
    stored.files = keptEntries(place, state->files);
  }
  stored.read.content.clear();
  return stored;
}

}  // namespace

RecentFilesPlace nativeRecentFilesPlace(std::function<bool(std::string_view path)> keeps) {
  return RecentFilesPlace{recentFile(), nativePathContext(), std::move(keeps)};
}

std::string recentFile() {
  return settingsFilePath(kRecentFileName);
}

std::vector<std::string> loadRecentFiles(const RecentFilesPlace& place) {
  return loadStored(place).files;
}

void rememberRecentFile(const RecentFilesPlace& place, std::string_view path) {
  std::string cleaned = cleanRecentPath(place.paths, path);
  if (cleaned.empty() || !placeKeeps(place, cleaned)) return;
  const std::lock_guard<std::mutex> hold(recentFilesLock());
  StoredList stored = loadStored(place);
  const std::string key = cleanPathKey(place.paths.style, cleaned);
  RecentState state;
  state.files.push_back(cleaned);
  for (std::string& entry : stored.files) {
    if (state.files.size() >= kMaxRecentFiles) break;
    if (cleanPathKey(place.paths.style, entry) != key) state.files.push_back(std::move(entry));
  }
  if (place.file.empty()) return;
  if (existsUnreadable(stored.read)) {
    noticeLeftAlone(place.file, stored.read, "the recent files are kept in memory");
    listsInMemory().set(place.file, std::move(state.files));
    return;
  }
  if (!createFolders(platform::parentDir(platform::kNativePathStyle, place.file))) return;
  replaceFile(place.file, encodeRecentState(state));
}

bool knownRecentFile(const RecentFilesPlace& place, std::string_view path) {
  const std::string cleaned = cleanRecentPath(place.paths, path);
  if (cleaned.empty()) return false;
  const std::string key = cleanPathKey(place.paths.style, cleaned);
  for (const std::string& entry : loadRecentFiles(place)) {
    if (cleanPathKey(place.paths.style, entry) == key) return true;
  }
  return false;
}

}  // namespace tolva::settings

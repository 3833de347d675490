#include "settings/recent_files.h"

#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "platform/file_lock.h"
#include "platform/paths.h"
#include "settings/file_store.h"
#include "settings/recent_state.h"

namespace tolva::settings {
namespace {

constexpr char kRecentFileName[] = "recent.json";
constexpr char kLockFileSuffix[] = ".lock";

// The recent-files lock: makes each read-modify-write of the file one step,
// so concurrent opens lose no update. Readers take no lock: the file is
// replaced atomically, so they always see a whole list. Other processes are
// kept out by a system lock on a file beside the list (lockAgainstOthers).
std::mutex& recentFilesLock() {
  static std::mutex lock;
  return lock;
}

// Lists whose file exists but cannot be read, or does not hold a list, live here instead, by file, for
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

// The list as stored, and why its file must be left alone, if it must: it
// exists but cannot be read, or what it holds is not a list (a hand edit
// gone wrong, which a rewrite would lose).
struct StoredList {
  std::vector<std::string> files;
  std::optional<std::string> leaveAlone;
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
  if (place.file.empty()) return stored;
  const platform::FileRead read = readSettingsFile(place.file);
  if (existsUnreadable(read)) {
    stored.leaveAlone = read.error;
  } else if (read.outcome == platform::FileRead::Outcome::read) {
    std::string fault;
    if (const std::optional<RecentState> state = decodeRecentState(read.content, fault)) {
      stored.files = keptEntries(place, state->files);
      return stored;
    }
    stored.leaveAlone = place.file + ": " + fault;
  }
  if (stored.leaveAlone) stored.files = listsInMemory().get(place.file);
  return stored;
}

// Holds other processes off the list while this one changes it: viewers
// started together (several files given to "Open with" at once) would
// otherwise each write the list they read, and all but the last update would
// be lost. Nothing when the lock cannot be had (no folder, no permission):
// the update then goes ahead as before, unguarded against other processes.
std::optional<platform::FileLock> lockAgainstOthers(const std::string& file) {
  if (file.empty() || !createFolders(platform::parentDir(platform::kNativePathStyle, file)))
    return std::nullopt;
  std::string ignored;
  return platform::FileLock::acquire(file + kLockFileSuffix, ignored);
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
  const std::optional<platform::FileLock> othersHeldOff = lockAgainstOthers(place.file);
  StoredList stored = loadStored(place);
  const std::string key = cleanPathKey(place.paths.style, cleaned);
  RecentState state;
  state.files.push_back(cleaned);
  for (std::string& entry : stored.files) {
    if (state.files.size() >= kMaxRecentFiles) break;
    if (cleanPathKey(place.paths.style, entry) != key) state.files.push_back(std::move(entry));
  }
  if (place.file.empty()) return;
  if (stored.leaveAlone) {
    noticeLeftAlone(place.file, *stored.leaveAlone, "the recent files are kept in memory");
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

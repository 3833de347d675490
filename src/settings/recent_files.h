#pragma once
// The recent files list: the Markdown files opened most recently, newest
// first, in "<configuration folder>/tolva/recent.json". The list lives in the
// file; every call reads it afresh. Only while the file exists but cannot be
// read, or holds something other than a list, is the list kept in memory
// instead, and the file left alone.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/recent_paths.h"

namespace tolva::settings {

// How many entries a write keeps.
inline constexpr std::size_t kMaxRecentFiles = 10;

// Where the list is kept, how its entries are cleaned and which it keeps.
struct RecentFilesPlace {
  std::string file;  // the list's file; "" means there is none
  PathContext paths;
  // Which cleaned paths the list holds (the viewer's: Markdown files, by
  // the server's rule); every path when empty.
  std::function<bool(std::string_view path)> keeps;
};

// The running system's list file and paths, holding what `keeps` accepts.
RecentFilesPlace nativeRecentFilesPlace(std::function<bool(std::string_view path)> keeps);

// The path of the list's file, or "" when there is no configuration folder.
std::string recentFile();

// The stored entries, each made absolute and cleaned, without empty,
// unkept or repeated (under samePath) entries, in stored order and without
// an upper bound; in time linear in the entries. Empty on any problem (the
// list kept in memory when the file exists but cannot be read); never fails.
std::vector<std::string> loadRecentFiles(const RecentFilesPlace& place);

// Puts the path at the head of the list, dropping its other spellings and
// keeping at most kMaxRecentFiles entries. A path the place does not keep,
// or that cannot be made absolute, is not recorded. The read-modify-write runs under
// one process-wide lock and a system lock on "recent.json.lock" beside the
// file, so other viewers wait their turn; the file is replaced atomically
// (through a symbolic link, the file it leads to), and failures are ignored
// (the old file then stays whole). A file that exists but cannot be read or
// does not decode is never replaced: the new list is kept in memory, and
// standard error says why once.
void rememberRecentFile(const RecentFilesPlace& place, std::string_view path);

// True when the path is in the list under samePath.
bool knownRecentFile(const RecentFilesPlace& place, std::string_view path);

}  // namespace tolva::settings

#pragma once
// The file operations of the per-user settings files: paths in UTF-8,
// folders created on demand, files replaced whole and atomically.

#include <optional>
#include <string>
#include <string_view>

#include "platform/regular_file.h"

namespace tolva::settings {

// The path of a settings file: the user's configuration folder, "tolva" and
// `name`. Empty when there is no configuration folder.
std::string settingsFilePath(std::string_view name);

// The file as it is now, read as documents are: a pipe or device in its
// place is refused without waiting.
platform::FileRead readSettingsFile(const std::string& path);

// True when the file exists but could not be read (no permission, a folder,
// a pipe): such a file is never replaced, since what it holds is unknown.
bool existsUnreadable(const platform::FileRead& read);

// Says on standard error, once per file for the life of the process, that
// the file is left as it is, why (`reason` names the file and the fault) and
// what follows.
void noticeLeftAlone(const std::string& path, std::string_view reason, std::string_view consequence);

// Creates the folder and its missing parents, asking for the permission bits
// 0755 (less the process's umask). True when the folder exists afterwards.
bool createFolders(const std::string& folder);

// Replaces the file's content: writes a temporary file beside it and renames
// it over the old one, so a failed write leaves the old file whole and a
// reader sees either the old or the new content. A symbolic link (a settings
// file kept with the user's other dotfiles) stays a link: what it leads to
// is replaced so, beside that file. A new file gets the permission bits 0644
// (less the umask), a replaced one keeps its own. True on success; on
// failure the temporary file is removed.
bool replaceFile(const std::string& path, std::string_view content);

}  // namespace tolva::settings

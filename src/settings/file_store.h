#pragma once
// The file operations of the per-user settings files: paths in UTF-8,
// folders created on demand, files replaced whole and atomically.

#include <optional>
#include <string>
#include <string_view>

namespace tolva::settings {

// The path of a settings file: the user's configuration folder, "tolva" and
// `name`. Empty when there is no configuration folder.
std::string settingsFilePath(std::string_view name);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readSettingsFile(const std::string& path);

// Creates the folder and its missing parents, asking for the permission bits
// 0755 (less the process's umask). True when the folder exists afterwards.
bool createFolders(const std::string& folder);

// Replaces the file's content: writes a temporary file beside it and renames
// it over the old one, so a failed write leaves the old file whole and a
// reader sees either the old or the new content. A new file gets the
// permission bits 0644 (less the umask), a replaced one keeps its own.
// True on success; on failure the temporary file is removed.
bool replaceFile(const std::string& path, std::string_view content);

}  // namespace tolva::settings

#pragma once
// Path flavours. The program's paths are Windows paths on Windows and POSIX
// paths elsewhere; both flavours are pure functions here so that the Windows
// behaviour is testable on any system. URL paths (request paths) have their
// own cleaning rule.

#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

enum class PathStyle { windows, posix };

// The flavour of the running system.
#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::posix;
#endif

// Cleans a path lexically. Windows: "/" and "\" both separate and become "\",
// repeated separators collapse, "." elements go, ".." removes the element
// before it (never the volume), and the volume (drive "C:" or share
// "\\server\share") stays. POSIX: the same with "/" only; "\" is an ordinary
// character. A rooted path keeps its root; an empty result becomes ".".
std::string cleanPath(PathStyle style, std::string_view path);

// True when the path is absolute: "C:\..." or a share on Windows, "/..." on POSIX.
bool isAbsolutePath(PathStyle style, std::string_view path);

// Joins two parts with one separator and cleans the result. An empty part is
// skipped; both empty gives "".
std::string joinPath(PathStyle style, std::string_view dir, std::string_view rest);

// The folder of a path: everything before its last separator, cleaned; for a
// file directly in a root, the root with its separator ("C:\", "/").
std::string parentDir(PathStyle style, std::string_view path);

// The last element of a path (after the last separator and the volume).
std::string baseName(PathStyle style, std::string_view path);

// Length of the volume prefix: "C:" gives 2, "\\server\share" its length, else 0.
std::size_t windowsVolumeLength(std::string_view path);

// The URL manner of cleaning request paths: "/" is the only separator,
// repeated slashes collapse, "." elements go, ".." removes the element
// before it (and is dropped at the start of a rooted path, kept at the start
// of a relative one), a trailing slash goes, an empty result becomes ".".
std::string cleanUrlPath(std::string_view path);

// Makes a native path absolute against the current directory and cleans it.
// Nothing when the current directory cannot be read.
std::optional<std::string> makeAbsolute(std::string_view path);

// The user's configuration folder: %AppData% on Windows, else
// $XDG_CONFIG_HOME or $HOME/.config. Nothing when it cannot be determined.
std::optional<std::string> userConfigDir();

}  // namespace tolva::platform

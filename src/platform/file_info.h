#pragma once
// File metadata as the change stamps need it.

#include <cstdint>
#include <optional>
#include <string>

namespace tolva::platform {

struct FileInfo {
  std::int64_t modifiedNanos = 0;  // modification time, ns since the Unix epoch
  std::uint64_t size = 0;          // bytes; 0 for a folder
  bool isDirectory = false;
};

// Metadata of the path, following links as opening it would; nothing on any failure.
std::optional<FileInfo> statFile(const std::string& path);

// Reads the whole file. On failure returns nothing and sets `error` to a
// text naming the operation, the file and the system's message
// ("read /x/a.md: is a directory").
std::optional<std::string> readWholeFile(const std::string& path, std::string& error);

}  // namespace tolva::platform

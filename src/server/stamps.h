#pragma once
// Change stamps name one version of a file: "<mtime ns>-<size>", or "gone"
// when its metadata cannot be read. Pages reload when their stamp changes.

#include <string>

#include "platform/file_info.h"

namespace tolva::server {

inline constexpr const char* kGoneStamp = "gone";
inline constexpr const char* kHelpStamp = "help";

// The stamp of the file's metadata as it is now.
std::string fileStamp(const std::string& path);
// The stamp of metadata already read (from an open file).
std::string stampOf(const platform::FileInfo& info);

// The status endpoint's body: {"stamp":"..."} and a line feed.
std::string statusBody(const std::string& stamp);

}  // namespace tolva::server

#pragma once
// Change stamps name one version of a file: "<mtime ns>-<size>", or "gone"
// when its metadata cannot be read. Pages reload when their stamp changes.

#include <string>

namespace tolva::server {

inline constexpr const char* kGoneStamp = "gone";
inline constexpr const char* kHelpStamp = "help";

std::string fileStamp(const std::string& path);

// The status endpoint's body: {"stamp":"..."} and a line feed.
std::string statusBody(const std::string& stamp);

}  // namespace tolva::server

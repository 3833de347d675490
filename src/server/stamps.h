#pragma once
// Change stamps name one version of a file: "<mtime ns>-<size>", or "gone"
// when its metadata cannot be read. Pages reload when their stamp changes.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/file_info.h"

namespace tolva::server {

inline constexpr const char* kGoneStamp = "gone";
inline constexpr const char* kHelpStamp = "help";

// The stamp of the file's metadata as it is now.
std::string fileStamp(const std::string& path);
// The stamp of metadata already read (from an open file).
std::string stampOf(const platform::FileInfo& info);

// Numbers the stamps of error pages for files that exist but cannot be
// read: "retry-1", "retry-2", ... for the life of the process. The status
// endpoint never answers such a stamp, so those pages reload at every poll.
class RetryStamps {
 public:
  std::string next() { return "retry-" + std::to_string(count_.fetch_add(1) + 1); }

 private:
  std::atomic<std::int64_t> count_{0};
};

// The status endpoint's body: {"stamp":"..."} and a line feed.
std::string statusBody(const std::string& stamp);

}  // namespace tolva::server

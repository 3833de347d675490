/*
 * Forms change stamps from file metadata and wraps them in JSON.
 */
#include "server/stamps.h"

#include "platform/file_info.h"
#include "text/json_string.h"

namespace tolva::server {

std::string fileStamp(const std::string& path) {
  const std::optional<platform::FileInfo> info = platform::statFile(path);
  if (!info) return kGoneStamp;
  return stampOf(*info);
}

// A file of 120 bytes modified at nanosecond 5 gives "5-120"; a change in either number makes a
// new stamp.
std::string stampOf(const platform::FileInfo& info) {
  return std::to_string(info.modifiedNanos) + "-" + std::to_string(info.size);
}

std::string statusBody(const std::string& stamp) {
  std::string body = "{\"stamp\":";
  text::appendJsonString(body, stamp);
  body += "}\n";
  return body;
}

}  // namespace tolva::server

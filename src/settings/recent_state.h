#pragma once
// The recent files list as stored in "recent.json".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::settings {

// The record of the file: the paths, newest first, under the key "files".
struct RecentState {
  std::vector<std::string> files;
};

// Reads the record from any JSON object: the key is matched to "files"
// without regard to letter case (the last such key wins), other keys are
// ignored, null or missing gives an empty list, a null entry an empty path.
// Nothing when the text is not such an object or "files" is not a list of
// strings; `fault` then says which, in a few words.
std::optional<RecentState> decodeRecentState(std::string_view json, std::string& fault);
std::optional<RecentState> decodeRecentState(std::string_view json);

// The file's text: two spaces of indent per level, one path per line, no
// line feed at the end. Each path is a JSON string as text::appendJsonString
// writes it: "<", ">" and "&" as \u003c, \u003e and \u0026, other characters
// in UTF-8, and bytes that are not UTF-8 as U+FFFD so that the file always
// reads back.
std::string encodeRecentState(const RecentState& state);

}  // namespace tolva::settings

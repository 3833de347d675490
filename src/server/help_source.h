#pragma once
// The help document shown when there is no document: a fixed Korean text on
// opening files and the viewer's features, then the recent files as links.

#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace tolva::server {

// The fixed help text alone (UTF-8 Markdown, ending with a line feed).
std::string_view helpText();

// The help text followed, when the list is not empty, by the heading
// "최근 파일" and one item per path: a link to the open endpoint with the
// endpoint token and the path query-encoded, the base name as link text,
// and the full path below. Names and paths are written as literal text:
// HTML-escaped, and no Markdown in them takes effect. Base names are taken
// in `style`.
std::string helpSource(const std::vector<std::string>& recentFiles, platform::PathStyle style,
                       std::string_view endpointToken);

// The help document with the current recent files list (read afresh).
std::string helpSource(std::string_view endpointToken);

}  // namespace tolva::server

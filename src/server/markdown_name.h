#pragma once
// Which files are Markdown: decided by the extension alone.

#include <string_view>

namespace tolva::server {

// True when the path's extension (from the last dot, with no separator after
// it), in Unicode lower case, is ".md", ".mkd", ".mdown" or ".markdown".
bool isMarkdown(std::string_view path);

}  // namespace tolva::server

#pragma once
// HTML entity and backslash-escape resolution.

#include <cstddef>
#include <string>
#include <string_view>

namespace tolva::markdown {

// If `text` starts with an entity or numeric character reference ("&amp;",
// "&#123;", "&#x1F;"), appends its UTF-8 value and returns its length; else 0.
std::size_t decodeEntity(std::string_view text, std::string& out);

// Resolves backslash escapes of ASCII punctuation and entity references,
// as CommonMark does for link destinations, titles and info strings.
std::string unescapeString(std::string_view text);

// The normalised form of a link label: case-folded, inner white space
// collapsed to one space, trimmed. Labels match when these are equal.
std::string normalizeLabel(std::string_view label);

}  // namespace tolva::markdown

#pragma once
// File-name glob matching for lexer patterns.

#include <string_view>

namespace tolva::highlight {

// True when `name` matches `pattern` as a whole. "*" matches any run of
// bytes, "?" one byte, "[abc]" / "[a-z]" / "[!abc]" one byte from a set;
// every other byte matches itself. Case-sensitive.
bool globMatch(std::string_view pattern, std::string_view name);

}  // namespace tolva::highlight

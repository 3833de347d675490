#pragma once
// A lexer: its names, the file names it claims and its tokenising function.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "highlight/token.h"

namespace tolva::highlight {

// Splits `source` into tokens that cover it completely and in order.
using TokenizeFunction = void (*)(std::string_view source, TokenWriter& out);

// A language the highlighter knows. Aliases are lower case; file-name
// patterns are globs ("*.py", "Makefile"); the priority decides between
// lexers whose patterns match the same name.
struct Lexer {
  std::string_view name;
  std::span<const std::string_view> aliases;
  std::span<const std::string_view> filenames;
  int priority = 0;
  TokenizeFunction tokenizeFunction = nullptr;
};

// Tokenises `source` with `lexer`, merging adjacent tokens of the same kind.
// Returns nothing when the lexer failed to cover the source exactly, so that
// callers can fall back to plain text.
std::optional<std::vector<Token>> tokenize(const Lexer& lexer, std::string_view source);

}  // namespace tolva::highlight

#pragma once
// The built-in lexers and the lookup of a lexer by a code block's language.

#include <span>
#include <string_view>

#include "highlight/lexer.h"

namespace tolva::highlight {

// Every built-in lexer.
std::span<const Lexer* const> allLexers();

// The lexer for `language`, first hit wins: exact name, exact alias, the
// lower-cased language against names, then aliases; then the file-name
// patterns of all lexers against "filename." + language and against the
// language itself, the highest priority winning. Null when none matches.
const Lexer* findLexer(std::string_view language);

// The plain-text lexer: one untagged token (aliases "text", "plain",
// "no-highlight").
const Lexer& plainTextLexer();

}  // namespace tolva::highlight

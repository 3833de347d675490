#pragma once
// The built-in lexers and the lookup of a lexer by a code block's language.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "highlight/lexer.h"

namespace tolva::highlight {

// Every built-in lexer.
std::span<const Lexer* const> allLexers();

// The lexer for `language`, first hit wins: exact name, exact alias, the
// lower-cased language against names, then aliases; then the file-name
// patterns of all lexers against "filename." + language and against the
// language itself, the highest priority winning. Null when none matches.
const Lexer* findLexer(std::string_view language);

// findLexer with a memory of the languages asked for so far. A document's
// code blocks use few languages, while the file-name patterns tried for an
// unknown one cost hundreds of matches per block. One per conversion.
class LexerLookup {
 public:
  const Lexer* find(std::string_view language);

 private:
  std::vector<std::pair<std::string, const Lexer*>> known_;
  // The entry of the last answer: blocks in a row mostly share a language.
  std::size_t last_ = 0;
};

// The plain-text lexer: one untagged token (aliases "text", "plain",
// "no-highlight").
const Lexer& plainTextLexer();

}  // namespace tolva::highlight

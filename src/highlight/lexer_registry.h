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
  LexerLookup() = default;
  // Not copied: the last answer's name is a view of an entry.
  LexerLookup(const LexerLookup&) = delete;
  LexerLookup& operator=(const LexerLookup&) = delete;

  const Lexer* find(std::string_view language) {
    // Blocks in a row mostly share a language: the last answer, without a call.
    if (language == lastName_ && !known_.empty()) return lastLexer_;
    return findRemembered(language);
  }

 private:
  const Lexer* findRemembered(std::string_view language);
  void answered(std::size_t entry);

  std::vector<std::pair<std::string, const Lexer*>> known_;
  // The last answer: its name (a view of its entry, set again whenever the
  // entries change) and lexer.
  std::string_view lastName_;
  const Lexer* lastLexer_ = nullptr;
};

// The plain-text lexer: one untagged token (aliases "text", "plain",
// "no-highlight").
const Lexer& plainTextLexer();

}  // namespace tolva::highlight

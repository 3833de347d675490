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

// The language of a fenced block's info string: its text up to the first
// space or tab.
std::string_view codeLanguage(std::string_view info);

// Whether a language name holds a byte that HTML escapes (& < > "): the
// plain form of a block writes such a name escaped.
bool languageNeedsEscaping(std::string_view name);

// findLexer with a memory of the languages asked for so far. A document's
// code blocks use few languages, while the file-name patterns tried for an
// unknown one cost hundreds of matches per block. One per conversion.
class LexerLookup {
 public:
  // What is remembered of a language name: its lexer, and whether the name
  // needs escaping, so that the plain form of a block can write the name
  // without looking it over each time.
  struct Language {
    const Lexer* lexer = nullptr;
    bool nameNeedsEscaping = false;
  };

  Language findLanguage(std::string_view name);

  // What is known of the language of a fenced block's info string, whose
  // language (codeLanguage) `name` is set to; an empty name has no lexer.
  Language findInfoLanguage(std::string_view info, std::string_view& name);

 private:
  std::vector<std::pair<std::string, Language>> known_;
};

// The plain-text lexer: one untagged token (aliases "text", "plain",
// "no-highlight").
const Lexer& plainTextLexer();

}  // namespace tolva::highlight

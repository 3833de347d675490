#pragma once
// The built-in lexers and the lookup of a lexer by a code block's language.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "highlight/lexer.h"
#include "highlight/short_text.h"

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

// findLexer with a memory of the languages asked for so far. A document's
// code blocks use few languages, while the file-name patterns tried for an
// unknown one cost hundreds of matches per block. One per conversion.
class LexerLookup {
 public:
  // What is remembered of a language name: its lexer, and whether the name
  // holds a byte HTML escapes (& < > "), so that the plain form of a block
  // can write the name without looking it over each time.
  struct Language {
    const Lexer* lexer = nullptr;
    bool nameNeedsEscaping = false;
  };

  LexerLookup() = default;
  // Not copied: the last answer's name is a view of an entry.
  LexerLookup(const LexerLookup&) = delete;
  LexerLookup& operator=(const LexerLookup&) = delete;

  const Language& findLanguage(std::string_view name) {
    // Blocks in a row mostly share a language: the last answer, without a call.
    if (sameShortText(name, lastName_) && !known_.empty()) return last_;
    return findRemembered(name);
  }
  const Lexer* find(std::string_view name) { return findLanguage(name).lexer; }

  // What is known of the language of a fenced block's info string, whose
  // language (codeLanguage) `name` is set to; an empty name has no lexer.
  // Blocks in a row mostly carry the same info string: the last one's
  // answer comes without looking for its language again.
  Language findInfoLanguage(std::string_view info, std::string_view& name) {
    if (lastInfoKnown_ && sameShortText(info, lastInfo_)) {
      name = info.substr(0, lastInfoNameSize_);
      return lastInfoAnswer_;
    }
    return findInfoRemembered(info, name);
  }

 private:
  const Language& findRemembered(std::string_view name);
  Language findInfoRemembered(std::string_view info, std::string_view& name);
  void answered(std::size_t entry);

  std::vector<std::pair<std::string, Language>> known_;
  // The last answer: its name (a view of its entry, set again whenever the
  // entries change) and what is known of it.
  std::string_view lastName_;
  Language last_;
  Language unremembered_;  // the answer for a name past what the memory keeps
  // The last info string (a copy: the tree that held it may be gone), the
  // size of its language and the answer for it.
  std::string lastInfo_;
  bool lastInfoKnown_ = false;
  std::size_t lastInfoNameSize_ = 0;
  Language lastInfoAnswer_;
};

// The plain-text lexer: one untagged token (aliases "text", "plain",
// "no-highlight").
const Lexer& plainTextLexer();

}  // namespace tolva::highlight

#pragma once
// Test helpers: tokenise with a named lexer and print tokens readably.

#include <string>
#include <vector>

#include "highlight/lexer_registry.h"

namespace tolva::highlight::testing {

inline std::vector<Token> tokensOf(std::string_view language, std::string_view source) {
  const Lexer* lexer = findLexer(language);
  if (lexer == nullptr) return {};
  return tokenize(*lexer, source).value_or(std::vector<Token>{});
}

inline std::string dump(const std::vector<Token>& tokens) {
  std::string out;
  for (const Token& token : tokens) {
    out += std::string(tokenKindName(token.kind)) + " [" + std::string(token.text) + "]\n";
  }
  return out;
}

}  // namespace tolva::highlight::testing

#include "highlight/lexer.h"

namespace tolva::highlight {

std::optional<std::vector<Token>> tokenize(const Lexer& lexer, std::string_view source) {
  std::vector<Token> tokens;
  tokens.reserve(source.size() / 4 + 1);
  TokenWriter writer(tokens);
  lexer.tokenizeFunction(source, writer);
  // The tokens must tile the source: contiguous, in order, nothing left over.
  const char* expected = source.data();
  for (const Token& token : tokens) {
    if (token.text.data() != expected) return std::nullopt;
    expected += token.text.size();
  }
  if (expected != source.data() + source.size()) return std::nullopt;
  return tokens;
}

}  // namespace tolva::highlight

#include "highlight/lexer.h"

namespace tolva::highlight {

std::optional<std::vector<Token>> tokenize(const Lexer& lexer, std::string_view source) {
  std::vector<Token> tokens;
  tokens.reserve(source.size() / 4 + 1);
  TokenWriter writer(tokens, source);
  lexer.tokenizeFunction(source, writer);
  writer.finish();
  // The tokens must tile the source: contiguous, in order, nothing left over.
  if (!writer.tiled()) return std::nullopt;
  return tokens;
}

}  // namespace tolva::highlight

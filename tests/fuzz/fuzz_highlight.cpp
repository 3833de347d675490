// Every built-in lexer over arbitrary text: the tokens must cover the input
// exactly and in order (their concatenation is the input).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/lexer_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolva::highlight;
  if (size == 0) return 0;
  // The first byte picks the lexer so that each input exercises one of them;
  // the fuzzer soon learns to steer it.
  const auto lexers = allLexers();
  const Lexer* lexer = lexers[data[0] % lexers.size()];
  const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<Token> tokens;
  TokenWriter writer(tokens, source);
  lexer->tokenizeFunction(source, writer);
  writer.finish();
  std::string joined;
  joined.reserve(source.size());
  for (const Token& token : tokens) joined.append(token.text);
  if (joined != source) std::abort();
  return 0;
}

// The plain-text lexer: the whole source as one untagged token.

#include "highlight/lexers/all_lexers.h"

namespace tolva::highlight::lexers {
namespace {

void tokenizePlainText(std::string_view source, TokenWriter& out) {
  out.emit(TokenKind::Text, source);
}

constexpr std::string_view kAliases[] = {"text", "plain", "no-highlight", "txt", "plaintext"};
constexpr std::string_view kFiles[] = {"*.txt"};

}  // namespace

const Lexer& plainTextLexer() {
  static constexpr Lexer kLexer{"plaintext", kAliases, kFiles, -1, tokenizePlainText};
  return kLexer;
}

}  // namespace tolva::highlight::lexers

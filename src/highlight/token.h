#pragma once
// Tokens: pieces of source text with their kind.

#include <string_view>
#include <vector>

#include "highlight/token_kind.h"

namespace tolva::highlight {

// One token. `text` views the source that was tokenised, so tokens are only
// valid while that source lives.
struct Token {
  TokenKind kind;
  std::string_view text;
};

// Appends tokens to a list, merging a token into the previous one when both
// have the same kind and are adjacent in the source. Empty texts are dropped.
class TokenWriter {
 public:
  explicit TokenWriter(std::vector<Token>& tokens) : tokens_(tokens) {}

  void emit(TokenKind kind, std::string_view text) {
    if (text.empty()) return;
    if (!tokens_.empty()) {
      Token& last = tokens_.back();
      if (last.kind == kind && last.text.data() + last.text.size() == text.data()) {
        last.text = std::string_view(last.text.data(), last.text.size() + text.size());
        return;
      }
    }
    tokens_.push_back({kind, text});
  }

 private:
  std::vector<Token>& tokens_;
};

}  // namespace tolva::highlight

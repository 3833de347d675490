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

// Receives tokens one by one, in source order (see TokenWriter).
class TokenSink {
 public:
  virtual ~TokenSink() = default;
  virtual void take(const Token& token) = 0;
};

// What lexers write to: merges a token into the previous one when both have
// the same kind and are adjacent in the source, and drops empty texts. The
// tokens go to a list, or to a sink, which receives each token once the next
// one shows it complete and the last one at finish().
class TokenWriter {
 public:
  explicit TokenWriter(std::vector<Token>& tokens) : tokens_(&tokens) {}
  explicit TokenWriter(TokenSink& sink) : sink_(&sink) {}

  void emit(TokenKind kind, std::string_view text) {
    if (text.empty()) return;
    Token* last = tokens_ != nullptr ? (tokens_->empty() ? nullptr : &tokens_->back())
                                     : (hasPending_ ? &pending_ : nullptr);
    if (last != nullptr && last->kind == kind && last->text.data() + last->text.size() == text.data()) {
      last->text = std::string_view(last->text.data(), last->text.size() + text.size());
      return;
    }
    if (tokens_ != nullptr) {
      tokens_->push_back({kind, text});
      return;
    }
    if (hasPending_) sink_->take(pending_);
    pending_ = {kind, text};
    hasPending_ = true;
  }

  // Hands the last token to the sink; nothing to do for a list.
  void finish() {
    if (sink_ != nullptr && hasPending_) sink_->take(pending_);
    hasPending_ = false;
  }

 private:
  std::vector<Token>* tokens_ = nullptr;
  TokenSink* sink_ = nullptr;
  Token pending_{};
  bool hasPending_ = false;
};

}  // namespace tolva::highlight
